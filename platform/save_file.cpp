#include "platform/save_file.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>

namespace platform {
namespace {
SaveFileChooser& Chooser() {
    static SaveFileChooser chooser;
    return chooser;
}
}  // namespace

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter) {
    if (Chooser()) return Chooser()(caption, suggested);
    return QFileDialog::getSaveFileName(parent, caption, QDir::current().filePath(suggested),
                                        filter);
}

void SetSaveFileChooser(SaveFileChooser chooser) { Chooser() = std::move(chooser); }

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("%1: cannot be written: %2")
                    .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("%1: writing failed: %2")
                    .arg(QDir::toNativeSeparators(path), file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

QString FileNameFrom(const QString& text, const QString& fallback) {
    QString name;
    for (const QChar c : text.trimmed()) {
        const bool refused = c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c);
        name += refused ? QLatin1Char('_') : c;
    }
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    return name.isEmpty() ? fallback : name.left(120);
}

}  // namespace platform
