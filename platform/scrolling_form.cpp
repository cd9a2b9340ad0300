#include "platform/scrolling_form.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace alpharange::platform {

QWidget* MakeScrollingSurface(QWidget* form, QSize formSize) {
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(form);
    scroll->setObjectName(QStringLiteral("FormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setFocusPolicy(Qt::NoFocus);  // the controls take the focus, not the area
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll);

    auto* surface = new QWidget;
    surface->setObjectName(QStringLiteral("FormSurface"));
    surface->setFixedSize(formSize);
    surface->setAutoFillBackground(false);  // the form's own background shows through
    scroll->setWidget(surface);

    // The whole control, not only its text cursor (as the area's own ensureWidgetVisible has a
    // line edit), comes into view, however it took the focus; one larger than the window shows
    // its top left.
    QObject::connect(
        qApp, &QApplication::focusChanged, scroll, [scroll, surface](QWidget*, QWidget* now) {
            if (!now || !surface->isAncestorOf(now)) return;
            const QRect r(now->mapTo(surface, QPoint(0, 0)), now->size());
            const QSize room = scroll->viewport()->size();
            constexpr int Margin = 8;
            const bool wide = r.width() + 2 * Margin > room.width();
            const bool tall = r.height() + 2 * Margin > room.height();
            scroll->ensureVisible(wide ? r.left() : r.center().x(), tall ? r.top() : r.center().y(),
                                  wide ? Margin : r.width() / 2 + Margin,
                                  tall ? Margin : r.height() / 2 + Margin);
        });
    return surface;
}

}  // namespace alpharange::platform
