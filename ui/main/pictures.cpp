#include "ui/main/pictures.h"

#include "ui/main/icons/alpha.xpm"
#include "ui/main/icons/exit.xpm"
#include "ui/main/icons/go.xpm"
#include "ui/main/icons/source.xpm"
#include "ui/main/icons/window_icon.xpm"

namespace alpharange {

QPixmap GoPicture() { return QPixmap(go_xpm); }
QPixmap ExitPicture() { return QPixmap(exit_xpm); }
QPixmap SourcePicture() { return QPixmap(source_xpm); }
QPixmap AlphaPicture() { return QPixmap(alpha_xpm); }
QPixmap WindowIconPicture() { return QPixmap(window_icon_xpm); }

}  // namespace alpharange
