#include "platform/file_list_box.h"

#include <QDir>

namespace platform {

FileListBox::FileListBox(QWidget* parent) : ListBox(parent) {}

void FileListBox::SetPath(const QString& path) {
    path_ = path;
    QDir dir(path);
    // QDir::Files keeps links only when they lead to a regular file.
    const QStringList names = dir.entryList(QStringList{pattern_},
                                            QDir::Files, QDir::Name | QDir::IgnoreCase);
    Clear();
    setUpdatesEnabled(false);
    for (const QString& name : names) AddItem(name);
    setUpdatesEnabled(true);
}

QString FileListBox::FileName() const {
    const int index = ListIndex();
    return index < 0 ? QString() : ListText(index);
}

}  // namespace platform
