// Opening the range and energy loss window from anywhere in the program (Ctrl+L, the row list's
// context menu). The window is created on first use and then kept with its own state; closing it
// hides it.
#pragma once

namespace alpharange {

// Shows the window and brings it to the front. A table loaded by GO since the window was last
// opened is chosen in it; otherwise what the user chose there stays.
void ShowRangeWindow();

}  // namespace alpharange
