#include "ui/range/bragg_plot.h"

#include <QPainter>
#include <QResizeEvent>

#include "platform/accessibility.h"
#include "platform/picture_export.h"
#include "ui/range/bragg_render.h"

namespace alpharange {

BraggPlot::BraggPlot(QWidget* parent) : QWidget(parent) {
    platform::ReadAsPicture(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);  // reachable by Tab, so the menu key opens its menu
    model_.width = width();
    model_.height = height();
    platform::PictureSource source;
    source.image = [this] { return Picture(); };
    source.size = [this] { return QSize(model_.width, model_.height); };
    source.draw = [this](QPainter& p) { Render(p, model_); };
    source.fileName = [this] {
        return model_.layers.empty() ? QStringLiteral("Bragg curve")
                                     : QStringLiteral("Bragg curve, ") +
                                           QString::fromStdString(model_.layers.front().name);
    };
    platform::AddPictureExportMenu(this, source);
}

void BraggPlot::SetModel(BraggPlotModel model) {
    model.width = width();
    model.height = height();
    model_ = std::move(model);
    // What the picture shows, for a screen reader.
    QString summary = QString::fromStdString(model_.message);
    const int peak = PeakIndex(model_);
    if (summary.isEmpty() && peak >= 0) {
        const auto k = static_cast<std::size_t>(peak);
        summary = QStringLiteral("Peak %1 keV/µm at %2 µm")
                      .arg(QString::number(model_.stoppingKeVPerUm[k], 'g', 4),
                           QString::number(model_.depthUm[k], 'g', 4));
        if (model_.stopUm)
            summary +=
                QStringLiteral("; stops at %1 µm").arg(QString::number(*model_.stopUm, 'g', 4));
    }
    setAccessibleDescription(summary);
    update();
}

QImage BraggPlot::Picture() const {
    const qreal dpr = devicePixelRatioF();
    QImage image(QSize(model_.width, model_.height) * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    Render(p, model_);
    return image;
}

void BraggPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Render(p, model_);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void BraggPlot::resizeEvent(QResizeEvent* event) {
    model_.width = event->size().width();
    model_.height = event->size().height();
    QWidget::resizeEvent(event);
}

}  // namespace alpharange
