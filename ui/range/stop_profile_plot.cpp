#include "ui/range/stop_profile_plot.h"

#include <QPainter>
#include <cmath>

#include "calc/message_text.h"
#include "calc/units.h"
#include "ui/range/stop_profile_render.h"

namespace alpharange {

StopProfilePlot::StopProfilePlot(QWidget* parent) : platform::PictureWidget(parent) {
    model_.width = width();
    model_.height = height();
}

namespace {

// What a plot without counts in its first series says.
std::string NothingCounted(const StopProfileModel& m) {
    return m.axisTitle == "Depth" ? "No ion stops in the depths shown"
                                  : "No ion leaves " + m.series.front().name;
}

// A value on the model's axis as the command writes it: a length in the unit its size asks for,
// else four figures and the axis's unit.
std::string AxisText(const StopProfileModel& m, double v) {
    if (m.depthUnit == "µm")
        return calc::ReadableLengthText(v * 1e-4, std::nullopt, calc::UnitText::Shown);
    if (m.depthUnit == "g/cm²")
        return calc::ReadableMassThicknessText(v, std::nullopt, calc::UnitText::Shown);
    return calc::ReadableFigures(v) + (m.depthUnit == "°" ? "" : " ") + m.depthUnit;
}

}  // namespace

QString StopProfilePlot::Caption() const {
    return model_.title.empty() ? FileName() : QString::fromStdString(model_.title);
}

void StopProfilePlot::SetModel(StopProfileModel model) {
    model.width = width();
    model.height = height();
    model_ = std::move(model);
    // What the picture shows, for a screen reader: the message, or where the first series peaks
    // (the implanted ions, the backscattered ions) and the layers.
    std::string summary = model_.message;
    if (summary.empty() && !model_.series.empty()) {
        const StopProfileSeries& first = model_.series.front();
        const std::vector<double>& v = first.values;
        const auto peak = std::max_element(v.begin(), v.end());
        if (peak != v.end() && *peak > 0) {
            const auto k = static_cast<std::size_t>(peak - v.begin());
            summary = (model_.layers.empty() && model_.axisTitle != "Depth"
                           ? "Most " + first.name + " ions leave at "
                           : std::string("Most ions stop at ")) +
                      AxisText(model_, model_.edges[k]) + " to " +
                      AxisText(model_, model_.edges[k + 1]);
        } else {
            summary = NothingCounted(model_);
        }
        for (std::size_t l = 0; l < model_.layers.size(); ++l) {
            const StopProfileLayer& layer = model_.layers[l];
            summary += (l == 0 ? "; layers: " : "; ") + layer.name + " from " +
                       AxisText(model_, layer.start) +
                       (std::isfinite(layer.end) ? " to " + AxisText(model_, layer.end) : " on");
        }
    }
    setAccessibleDescription(QString::fromStdString(summary));
    update();
}

void StopProfilePlot::Draw(QPainter& p) const { RenderStopProfile(p, model_); }

void StopProfilePlot::Resized(QSize size) {
    model_.width = size.width();
    model_.height = size.height();
}

}  // namespace alpharange
