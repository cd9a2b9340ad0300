// Opening a file the user names: the standard open dialog, started where save dialogs start.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace alpharange::platform {

// The path the user chose in the standard open dialog, started in SaveFolder(), or "" when it was
// cancelled. filter is e.g. "Spectra (*.txt *.csv);;All files (*)".
QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filter);

// While set, ChooseOpenFile asks the chooser instead of showing a dialog (tests).
using OpenFileChooser = std::function<QString(const QString& caption)>;
void SetOpenFileChooser(OpenFileChooser chooser);

}  // namespace alpharange::platform
