// The 32 x 32 pictures of the main window, drawn by ui/main/icons/make_icons.py.
#pragma once

#include <QPixmap>

namespace alpharange {

QPixmap GoPicture();          // Command2, GO
QPixmap ExitPicture();        // Command1, bye
QPixmap SourcePicture();      // Command3, the source credit window
QPixmap AlphaPicture();       // Picture1, a helium nucleus
QPixmap WindowIconPicture();  // the window icon

}  // namespace alpharange
