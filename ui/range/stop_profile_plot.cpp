#include "ui/range/stop_profile_plot.h"

#include <QPainter>

#include "ui/range/stop_profile_render.h"

namespace alpharange {

StopProfilePlot::StopProfilePlot(QWidget* parent) : platform::PictureWidget(parent) {
    model_.width = width();
    model_.height = height();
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

void StopProfilePlot::Draw(QPainter& p) const { RenderStopProfile(p, model_); }

void StopProfilePlot::Resized(QSize size) {
    model_.width = size.width();
    model_.height = size.height();
}

}  // namespace alpharange
