#include "platform/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "data/replace_file.h"

namespace alpharange::platform {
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
    const std::string problem =
        alpharange::WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes.toStdString());
    if (problem.empty()) return true;
    // The core names the file in its local encoding; the window shows it as the user typed it.
    const std::string named = QFile::encodeName(path).toStdString();
    error = QDir::toNativeSeparators(path) +
            QString::fromLocal8Bit(problem.substr(problem.starts_with(named) ? named.size() : 0));
    return false;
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

}  // namespace alpharange::platform
