// A temporary working directory with copies of some of the tables the build computes, for the
// tests of copy, export and the range window (they never need the published tables).
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QLineEdit;
class QWidget;

namespace alpharange::test {

class BuiltTablesDir {
  public:
    // Copies the named files of the build's qe and qec folders and makes the copy the working
    // directory; the old one comes back on destruction.
    BuiltTablesDir(const QStringList& elements, const QStringList& compounds);
    ~BuiltTablesDir();
    bool ok() const { return ok_; }
    QString path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
    QString previous_;
    bool ok_ = false;
};

// The data fields of a table file's data lines (lines 11 to 132), each line's fields split at
// blanks or a comma, as the file writes them.
QList<QStringList> DataFields(const QString& path);

// A right click at pos of widget through its window, as the window system delivers it (the
// press raises the context menu event).
void RightClick(QWidget* widget, QPoint pos);

// Text typed into box as a user types it: the focus taken, the whole text selected, then the keys.
void TypeInto(QLineEdit* box, const QString& text);

// The hooks a window test sets once: the fonts, the yield, message boxes collected into
// messages, an end of the program that ends nothing, and save dialogs answered with saveTo.
void InstallWindowTestHooks(QStringList& messages, QString& saveTo);

// What program writes to standard output when run with args in the working directory (a
// command-line tool the window is held to); empty when it fails or takes over 20 s.
QByteArray CommandOutput(const QString& program, const QStringList& args);

// Lines of text without their line ends (a last empty line dropped).
QStringList Lines(const QString& text);

}  // namespace alpharange::test
