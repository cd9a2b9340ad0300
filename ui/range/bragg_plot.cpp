#include "ui/range/bragg_plot.h"

#include <QPainter>

#include "calc/layer_tables.h"
#include "calc/message_text.h"
#include "calc/units.h"
#include "ui/range/bragg_render.h"

namespace alpharange {

BraggPlotModel BraggModelOf(const std::vector<calc::Layer>& layers,
                            const calc::EvaluatedStack& outcome) {
    BraggPlotModel m;
    if (layers.empty()) {
        m.message = "Add a layer to see the Bragg curve.";
        return m;
    }
    calc::Result<calc::BraggCurve> curve = calc::BraggCurveOf(layers, outcome);
    if (!curve) {
        m.message = curve.error();
        return m;
    }
    m.depthUm = std::move(curve->depthUm);
    m.stoppingKeVPerUm = std::move(curve->stoppingKeVPerUm);
    m.layers = std::move(curve->layers);
    m.stopUm = curve->stopUm;
    return m;
}

BraggPlot::BraggPlot(QWidget* parent) : platform::PictureWidget(parent) {
    model_.width = width();
    model_.height = height();
}

QString BraggPlot::FileName() const {
    return model_.layers.empty() ? QStringLiteral("Bragg curve")
                                 : QStringLiteral("Bragg curve, ") +
                                       QString::fromStdString(model_.layers.front().name);
}

void BraggPlot::SetModel(BraggPlotModel model) {
    model.width = width();
    model.height = height();
    model_ = std::move(model);
    // What the picture shows, for a screen reader.
    QString summary = QString::fromStdString(model_.message);
    const int peak = PeakIndex(model_);
    if (summary.isEmpty() && peak >= 0) {
        // the lengths as the command writes them: the unit by magnitude, after every number
        const auto length = [](double um) {
            return QString::fromStdString(
                calc::ReadableLengthText(um * 1e-4, std::nullopt, calc::UnitText::Shown));
        };
        const auto k = static_cast<std::size_t>(peak);
        summary = QStringLiteral("Peak %1 keV/µm at %2")
                      .arg(QString::fromStdString(calc::FourFigures(model_.stoppingKeVPerUm[k])),
                           length(model_.depthUm[k]));
        if (model_.stopUm) summary += QStringLiteral("; stops at %1").arg(length(*model_.stopUm));
    }
    setAccessibleDescription(summary);
    update();
}

void BraggPlot::Draw(QPainter& p) const { Render(p, model_); }

void BraggPlot::Resized(QSize size) {
    model_.width = size.width();
    model_.height = size.height();
}

}  // namespace alpharange
