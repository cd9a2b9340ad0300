#include "ui/range/stop_profile_plot.h"

#include <QPainter>
#include <QResizeEvent>

#include "platform/accessibility.h"
#include "platform/picture_export.h"
#include "ui/range/stop_profile_render.h"

namespace alpharange {

StopProfilePlot::StopProfilePlot(QWidget* parent) : QWidget(parent) {
    platform::ReadAsPicture(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);  // reachable by Tab, so the menu key opens its menu
    model_.width = width();
    model_.height = height();
    platform::PictureSource source;
    source.image = [this] { return Picture(); };
    source.size = [this] { return QSize(model_.width, model_.height); };
    source.draw = [this](QPainter& p) { RenderStopProfile(p, model_); };
    source.fileName = [] { return QStringLiteral("Where ions stop"); };
    source.available = [this] { return model_.message.empty() && !model_.series.empty(); };
    platform::AddPictureExportMenu(this, source);
}

void StopProfilePlot::SetModel(StopProfileModel model) {
    model.width = width();
    model.height = height();
    model_ = std::move(model);
    // What the picture shows, for a screen reader: the message, or the implanted ions' peak.
    QString summary = QString::fromStdString(model_.message);
    if (summary.isEmpty() && !model_.series.empty()) {
        const std::vector<double>& v = model_.series.front().values;
        const auto peak = std::max_element(v.begin(), v.end());
        if (peak != v.end() && *peak > 0) {
            const auto k = static_cast<std::size_t>(peak - v.begin());
            summary = QStringLiteral("Most ions stop at %1 to %2 %3")
                          .arg(QString::number(model_.edges[k], 'g', 4),
                               QString::number(model_.edges[k + 1], 'g', 4),
                               QString::fromStdString(model_.depthUnit));
        }
    }
    setAccessibleDescription(summary);
    update();
}

QImage StopProfilePlot::Picture() const {
    const qreal dpr = devicePixelRatioF();
    QImage image(QSize(model_.width, model_.height) * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    RenderStopProfile(p, model_);
    return image;
}

void StopProfilePlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    RenderStopProfile(p, model_);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void StopProfilePlot::resizeEvent(QResizeEvent* event) {
    model_.width = event->size().width();
    model_.height = event->size().height();
    QWidget::resizeEvent(event);
}

}  // namespace alpharange
