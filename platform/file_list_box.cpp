#include "platform/file_list_box.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

namespace alpharange::platform {

namespace {
// A regular file, or a link that leads to one. QDir::Files alone also lets through links to
// FIFOs, sockets and devices.
bool IsRegularFile(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

FileListBox::FileListBox(QWidget* parent) : ListBox(parent) {}

void FileListBox::SetPath(const QString& path) {
    path_ = path;
    QDir dir(path);
    const QStringList names =
        dir.entryList(QStringList{pattern_}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    Clear();
    setUpdatesEnabled(false);
    for (const QString& name : names)
        if (IsRegularFile(dir.filePath(name))) AddItem(name);
    setUpdatesEnabled(true);
}

QString FileListBox::FileName() const {
    const int index = ListIndex();
    return index < 0 ? QString() : ListText(index);
}

}  // namespace alpharange::platform
