// The file list control: the names of the regular files (and links to regular files) in one
// folder that match a pattern, sorted by name, none selected at first. Click as ListBox.
#pragma once

#include <QString>

#include "platform/list_box.h"

namespace alpharange::platform {

class FileListBox : public ListBox {
    Q_OBJECT
  public:
    explicit FileListBox(QWidget* parent = nullptr);

    // Wildcard pattern such as "*.qe"; applies from the next SetPath.
    void SetPattern(const QString& pattern) { pattern_ = pattern; }
    QString Pattern() const { return pattern_; }

    // Lists folder path (relative to the working directory, or absolute) afresh. A folder that
    // does not exist or cannot be read gives an empty list.
    void SetPath(const QString& path);
    QString Path() const { return path_; }

    // The selected file name, without folder; "" when none is selected.
    QString FileName() const;

  private:
    QString pattern_ = QStringLiteral("*.*");
    QString path_;
};

}  // namespace alpharange::platform
