#include "platform/screen_placement.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace alpharange::platform {
namespace {

// The frame the window manager drew around the window, or none while it has drawn none.
QMargins FrameOf(const QWidget& w) {
    const QRect frame = w.frameGeometry(), client = w.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

void Place(QWidget& w) {
    const QScreen* screen = w.screen();
    if (!screen) return;
    const QRect now = w.geometry();
    const QRect placed =
        PlacedInside(now, FrameOf(w), screen->availableGeometry(), w.minimumSize());
    if (placed == now) return;
    w.setGeometry(placed);
}

// Places the window when it is shown, and again once the window manager has framed it.
class Keeper : public QObject {
  public:
    explicit Keeper(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            Place(*window_);
            QTimer::singleShot(150, this, [this] { Place(*window_); });
        }
        return false;
    }

  private:
    QWidget* window_;
};

int Clamp(int start, int length, int low, int high) {
    // Fits from low to high when it can; otherwise starts at low.
    return std::max(low, std::min(start, high - length));
}

}  // namespace

QRect PlacedInside(const QRect& client, const QMargins& frame, const QRect& available,
                   const QSize& minimum) {
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    const QSize size = client.size().boundedTo(room).expandedTo(minimum);
    const int x = Clamp(client.left() - frame.left(), size.width() + frame.left() + frame.right(),
                        available.left(), available.left() + available.width());
    const int y = Clamp(client.top() - frame.top(), size.height() + frame.top() + frame.bottom(),
                        available.top(), available.top() + available.height());
    return QRect(QPoint(x + frame.left(), y + frame.top()), size);
}

void KeepOnScreen(QWidget* window) { new Keeper(window); }

}  // namespace alpharange::platform
