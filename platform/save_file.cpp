#include "platform/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "data/quoted_text.h"
#include "data/replace_file.h"
#include "platform/message_box.h"

namespace alpharange::platform {
namespace {
SaveFileChooser& Chooser() {
    static SaveFileChooser chooser;
    return chooser;
}

// The folder the next dialog starts in; "" until set or first asked for.
QString& Folder() {
    static QString folder;
    return folder;
}

// Whether path is folder or lies inside it (both compared as the file system resolves them).
bool Inside(const QString& path, const QString& folder) {
    const QString f = QFileInfo(folder).canonicalFilePath();
    if (f.isEmpty()) return false;
    return path == f || path.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

}  // namespace

void SetSaveStartFolder(const QString& startedIn, const QStringList& avoid) {
    const QFileInfo start(startedIn);
    const QString path = start.canonicalFilePath();
    bool usable = !path.isEmpty() && start.isDir() && start.isWritable();
    for (const QString& folder : avoid) usable = usable && !Inside(path, folder);
    if (usable) {
        Folder() = path;
        return;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    Folder() = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString SaveFolder() {
    if (Folder().isEmpty()) Folder() = QDir::currentPath();
    return Folder();
}

void SetSaveFolder(const QString& folder) { Folder() = folder; }

QString WithSuffix(const QString& path, const QStringList& suffixes) {
    if (suffixes.isEmpty() || path.isEmpty()) return path;
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& s : suffixes) {
        if (suffix.compare(s, Qt::CaseInsensitive) == 0) return path;
    }
    return path + QLatin1Char('.') + suffixes.front();
}

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter, const QStringList& suffixes) {
    QString path;
    if (Chooser()) {
        path = Chooser()(caption, suggested);
    } else {
        // The dialog adds the suffix itself to a name without one, so that it asks before
        // replacing the file that name then means.
        QFileDialog dialog(parent, caption, QDir(SaveFolder()).filePath(suggested), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!suffixes.isEmpty()) dialog.setDefaultSuffix(suffixes.front());
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().front();
    }
    path = WithSuffix(path, suffixes);
    if (!path.isEmpty()) Folder() = QFileInfo(path).absolutePath();
    return path;
}

void SetSaveFileChooser(SaveFileChooser chooser) { Chooser() = std::move(chooser); }

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& error) {
    const alpharange::Result<void> written =
        alpharange::WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes.toStdString());
    if (written) return true;
    const std::string& problem = written.error();
    // The core names the file in its local encoding; the window shows it as the user typed it.
    const std::string encoded = QFile::encodeName(path).toStdString();
    const std::string named = QuotedText(encoded, std::string::npos);
    error = QDir::toNativeSeparators(path) +
            QString::fromLocal8Bit(problem.substr(problem.starts_with(named) ? named.size() : 0));
    return false;
}

bool SaveCsv(QWidget* parent, const QString& caption, const QString& name,
             const QByteArray& bytes) {
    const QString path = ChooseSaveFile(
        parent, caption, FileNameFrom(name, QStringLiteral("data")) + QStringLiteral(".csv"),
        QStringLiteral("CSV files (*.csv)"), {QStringLiteral("csv")});
    if (path.isEmpty()) return false;
    QString error;
    if (WriteFileAtomically(path, bytes, error)) return true;
    MsgBox(error);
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
