// Opening the backscattering spectrum window from anywhere in the program (the range window, the
// main window's row list). The window is created on first use and then kept with its own state;
// closing it hides it.
#pragma once

namespace alpharange {

// Shows the window and brings it to the front.
void ShowRbsWindow();

}  // namespace alpharange
