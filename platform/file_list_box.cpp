#include "platform/file_list_box.h"

#include <QDir>
#include <QFileInfo>

namespace alpharange::platform {

FileListBox::FileListBox(QWidget* parent) : ListBox(parent) {}

void FileListBox::SetPath(const QString& path) {
    path_ = path;
    // QDir::Files alone also lets through links to FIFOs, sockets and devices: isFile() keeps the
    // regular files and the links that lead to one, from the one look the listing took at each
    const QFileInfoList entries =
        QDir(path).entryInfoList(QStringList{pattern_}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    Clear();
    setUpdatesEnabled(false);
    for (const QFileInfo& entry : entries)
        if (entry.isFile()) AddItem(entry.fileName());
    setUpdatesEnabled(true);
}

QString FileListBox::FileName() const {
    const int index = ListIndex();
    return index < 0 ? QString() : ListText(index);
}

}  // namespace alpharange::platform
