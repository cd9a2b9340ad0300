// Saving a file the user names: the standard save dialog, and a write that never leaves a
// half-written file behind.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace alpharange::platform {

// The standard save dialog, started in SaveFolder(): the path the user chose, or "" when the
// dialog was cancelled. suggested is the file name offered first; filter is e.g. "CSV files
// (*.csv)". suffixes, when given, are the ones the file may end in ("csv"; "png", "jpg"): a name
// that ends in none of them gets the first added (WithSuffix). The folder of a path chosen
// becomes SaveFolder() for the rest of the session.
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter, const QStringList& suffixes = {});

// path as it is when its suffix is one of suffixes (letter case ignored), else with the first of
// them added: "chart" and "chart.v2" become "chart.png" and "chart.v2.png", "chart.JPG" stays.
QString WithSuffix(const QString& path, const QStringList& suffixes);

// Where save dialogs start until a file is saved: startedIn (the working directory as the
// program found it) unless it is not a writable folder or lies inside one of avoid (the
// program's table views and caches, the installed tables), else the user's documents folder,
// else the home folder. Without a call, the working directory at the first dialog.
void SetSaveStartFolder(const QString& startedIn, const QStringList& avoid);

// The folder the next save dialog starts in, and the folder of a file just chosen to become it.
QString SaveFolder();
void SetSaveFolder(const QString& folder);
// While set, ChooseSaveFile asks the chooser instead of showing a dialog (tests).
using SaveFileChooser = std::function<QString(const QString& caption, const QString& suggested)>;
void SetSaveFileChooser(SaveFileChooser chooser);

// Writes bytes to path as the libraries write every file (WriteFileAtomically in
// data/replace_file.h: an exclusive temporary file renamed over path; only a regular file is
// replaced, a link, a device or a FIFO at path is refused and never written through). On
// failure path is untouched and error says why, naming the file.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& error);

// Asks for a CSV file (caption; name, a title, offered as its file name) and writes bytes to it
// atomically: ".csv" is added to a name without it, and a failure is reported through MsgBox,
// naming the file. Whether it was written.
bool SaveCsv(QWidget* parent, const QString& caption, const QString& name, const QByteArray& bytes);

// A file name made from text (a material's title): characters that no file system takes are
// replaced by "_"; empty text gives fallback.
QString FileNameFrom(const QString& text, const QString& fallback);

}  // namespace alpharange::platform
