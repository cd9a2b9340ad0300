// Opening a file the user names: the standard open dialog, started where save dialogs start.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace alpharange::platform {

// The standard open dialog, started in SaveFolder() (platform/save_file.h): the path the user
// chose, or "" when the dialog was cancelled. filter is e.g. "Layers files (*.txt)". The folder of
// a path chosen becomes SaveFolder() for the rest of the session.
QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filter);

// While set, ChooseOpenFile asks the chooser instead of showing a dialog (tests).
using OpenFileChooser = std::function<QString(const QString& caption)>;
void SetOpenFileChooser(OpenFileChooser chooser);

}  // namespace alpharange::platform
