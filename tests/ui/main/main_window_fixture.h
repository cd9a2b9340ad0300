// The main window's test fixture: a temporary working directory holding copies of tables the
// build computes (build/<preset>/tables), and Form1 over it, with message boxes and the
// program's end caught.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace alpharange {
class Form1;
}

namespace alpharange::test {

// The tables the build computes, with its qe and qec folders.
QString BuiltTablesDir();

// Lines of a text file, without line ends.
QStringList ReadLines(const QString& path);

class TablesWorkDir {
  public:
    // Copies the named files of the built qe and qec folders and makes the copy the working
    // directory; the old one comes back on destruction.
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

class MainWindowFixture {
  public:
    // Once per test program: the font substitutes, the yield, and the message box and the
    // program's end caught into messages and ends.
    void SetUpProgram();
    // Per test: a fresh working directory with these tables and an empty table store, then
    // Form1 made (its Load lists the folders), shown and active unless show is false.
    bool Start(const QStringList& elements, const QStringList& compounds, bool show = true) {
        return UseTables(elements, compounds) && OpenMainWindow(show);
    }
    // The two steps of Start, for a test that changes the folders before the window loads.
    bool UseTables(const QStringList& elements, const QStringList& compounds);
    bool OpenMainWindow(bool show = true);
    // Discards the three windows and the working directory.
    void Stop();

    Form1& form() const { return *form_; }
    TablesWorkDir& work() const { return *work_; }
    QStringList messages;
    int ends = 0;

  private:
    std::unique_ptr<TablesWorkDir> work_;
    Form1* form_ = nullptr;
};

}  // namespace alpharange::test
