// A temporary working directory holding copies of some real table files, for the window tests.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace alpharange::test {

// The reference table folder, "" when it is not there (the tests then skip).
QString ReferenceDir();

// Lines of a reference table file, without line ends.
QStringList ReadLines(const QString& path);

class TablesWorkDir {
  public:
    // Copies the named files of the reference qe and qec folders and makes the copy the
    // working directory; the old one comes back on destruction.
    TablesWorkDir(const QStringList& elements, const QStringList& compounds);
    ~TablesWorkDir();
    bool ok() const { return ok_; }
    QString path() const { return dir_.path(); }
    // Writes a file of the given lines (LF ends) under the working directory.
    void Write(const QString& relativePath, const QStringList& lines) const;

  private:
    QTemporaryDir dir_;
    QString previous_;
    bool ok_ = false;
};

}  // namespace alpharange::test
