// What assistive tools read, where Qt's own reading is not what a sighted user reads.
//
// Once installed (every control made by MakeControl, and every window of the program, installs
// it), a screen reader finds:
// - each top-level window of the program as a frame, a tool window as a dialog (Qt reads a plain
//   widget window as a filler);
// - a combo box named by the name its window gives it, its current choice as its value (Qt on
//   Linux reads the current choice as the name);
// - a picture box, or a widget made to read as a picture, as a picture (an image);
// - a result label's shown text as its description (ResultLabel);
// - a label that is one part of a caption split over several labels left out (Label::ReadAs).
#pragma once

class QLineEdit;
class QWidget;

namespace alpharange::platform {

// Installs the readings above; calling it again does nothing.
void InstallAccessibility();

// Makes a widget that shows a picture (a plot, a chart) read as a picture, named and described
// by its window. Called before the widget is first read.
void ReadAsPicture(QWidget* widget);

// Shows the box's clear button, named "Clear" for the screen reader and in its tooltip.
void EnableClearButton(QLineEdit* box);

}  // namespace alpharange::platform
