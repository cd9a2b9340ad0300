// Driving the main window the way the user does, for the window tests and the soak.
#pragma once

#include <QString>
#include <QStringList>

namespace alpharange::platform {
class ListBox;
class FileListBox;
class TextBox;
}  // namespace alpharange::platform

namespace alpharange {
class Form1;
}

namespace alpharange::test {

// Clicks the entry name of a file list with the mouse. False when the list does not show
// exactly one entry of that name or the click did not select it.
bool ClickFile(platform::FileListBox* list, const QString& name);

// The entries of a list, top to bottom.
QStringList ListEntries(const platform::ListBox* list);

// Presses GO with the mouse.
void ClickGo(Form1& form);

// Types text into the energy box (emptied first) and presses Enter.
void EnterEnergy(platform::TextBox* box, const QString& text);

}  // namespace alpharange::test
