#include "platform/screen_placement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace alpharange::platform {
namespace {

// A title bar and borders as window managers draw them, at most.
constexpr QMargins UsualFrame(8, 32, 8, 8);

// The frame the window manager drew around the window, or none while it has drawn none.
QMargins FrameOf(const QWidget& w) {
    const QRect frame = w.frameGeometry(), client = w.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

// design is the size a window of fixed size was given (empty for one the user may resize): it
// is kept where the screen has room for it, and made as large as the room allows elsewhere.
void Place(QWidget& w, bool onlyWhenLarger, QSize design) {
    const QScreen* screen = w.screen();
    if (!screen) return;
    QRect now = w.geometry();
    if (!design.isEmpty()) now.setSize(design);
    const QRect available = screen->availableGeometry();
    const QMargins frame = FrameOf(w);
    // Until the window manager has framed the window, it leaves room for a usual frame, so that
    // the window lies on the screen even if the frame comes too late to place it again.
    const bool unframed = frame.isNull() && !(w.windowFlags() & Qt::FramelessWindowHint);
    const QMargins around = unframed ? UsualFrame : frame;
    if (onlyWhenLarger && now.width() + around.left() + around.right() <= available.width() &&
        now.height() + around.top() + around.bottom() <= available.height())
        return;
    const QRect placed =
        PlacedInside(now, around, available, design.isEmpty() ? w.minimumSize() : QSize());
    if (!design.isEmpty() && placed.size() != w.size()) w.setFixedSize(placed.size());
    if (placed != w.geometry()) w.setGeometry(placed);
}

// Places the window when it is shown, and again as the window manager frames it and moves it
// in the moments after (the frame's size is known only then); later moves are the user's.
class Keeper : public QObject {
  public:
    Keeper(QWidget* window, bool onlyWhenLarger)
        : QObject(window), window_(window), onlyWhenLarger_(onlyWhenLarger) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        if (event->type() == QEvent::Show) {
            // a window of fixed size keeps the size it was made with as the one it wants
            if (design_.isEmpty() && window_->minimumSize() == window_->maximumSize())
                design_ = window_->size();
            shown_.start();
            Place(*window_, onlyWhenLarger_, design_);
            for (const int ms : {150, 600, 1500})
                QTimer::singleShot(ms, this, [this] { Place(*window_, onlyWhenLarger_, design_); });
        } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
                   shown_.isValid() && shown_.elapsed() < SettlingMs) {
            QTimer::singleShot(0, this, [this] { Place(*window_, onlyWhenLarger_, design_); });
        }
        return false;
    }

  private:
    static constexpr qint64 SettlingMs = 3000;
    QWidget* window_;
    bool onlyWhenLarger_;
    QSize design_;
    QElapsedTimer shown_;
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

void KeepOnScreen(QWidget* window) { new Keeper(window, false); }

void KeepOnScreenWhenLarger(QWidget* window) { new Keeper(window, true); }

}  // namespace alpharange::platform
