#include "platform/picture_widget.h"

#include <QPainter>
#include <QResizeEvent>

#include "platform/accessibility.h"
#include "platform/picture_export.h"

namespace alpharange::platform {

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
    ReadAsPicture(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);  // reachable by Tab, so the menu key opens its menu
    PictureSource source;
    source.image = [this] { return Picture(); };
    source.size = [this] { return PictureSize(); };
    source.draw = [this](QPainter& p) { Draw(p); };
    source.fileName = [this] { return FileName(); };
    source.caption = [this] { return Caption(); };
    source.available = [this] { return HasPicture(); };
    source.moreEntries = [this](QMenu& menu) { AddMenuEntries(menu); };
    source.csv = [this] { return Csv(); };
    AddPictureExportMenu(this, source);
}

QImage PictureWidget::Picture() const {
    const qreal dpr = devicePixelRatioF();
    QImage image(PictureSize() * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    Draw(p);
    return image;
}

void PictureWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Draw(p);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureWidget::resizeEvent(QResizeEvent* event) {
    Resized(event->size());
    QWidget::resizeEvent(event);
}

}  // namespace alpharange::platform
