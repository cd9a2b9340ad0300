// Copy and export from the main window's row list, and the way to the range window:
// List1's context menu ("Copy row", "Copy table", "Save table as CSV…", "Range and energy
// loss…"), Ctrl+C on List1 (the selected row), and Ctrl+L in the window.
#pragma once

namespace alpharange {

class Form1;

void AddTableExport(Form1& form);

}  // namespace alpharange
