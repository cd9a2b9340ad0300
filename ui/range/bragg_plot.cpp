#include "ui/range/bragg_plot.h"

#include <QPainter>

#include "calc/layer_tables.h"
#include "calc/message_text.h"
#include "calc/units.h"
#include "data/csv_field.h"
#include "data/number_format.h"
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

std::string BraggCsv(const BraggPlotModel& m) {
    if (!m.message.empty() || m.depthUm.empty() || m.layers.empty()) return {};
    std::string csv = "# " + m.title +
                      "\ndepth_um,depth_g_cm2,stopping_keV_um,stopping_MeV_cm2_g,layer,material\n";
    std::size_t layer = 0;
    double front = 0;  // g/cm2 before the layer
    for (std::size_t k = 0; k < m.depthUm.size(); ++k) {
        const double d = m.depthUm[k];
        // past the layer's back face, or its second sample there (the next material's)
        while (layer + 1 < m.layers.size() &&
               (d > m.layers[layer].endUm ||
                (k > 0 && d == m.depthUm[k - 1] && d == m.layers[layer].endUm))) {
            front +=
                (m.layers[layer].endUm - m.layers[layer].startUm) * 1e-4 * m.layers[layer].density;
            ++layer;
        }
        const calc::BraggLayerSpan& l = m.layers[layer];
        const double rho = l.density;
        csv += FormatShortest(d) + "," + FormatShortest(front + (d - l.startUm) * 1e-4 * rho) +
               "," + FormatShortest(m.stoppingKeVPerUm[k]) + "," +
               FormatShortest(m.stoppingKeVPerUm[k] * 10 / rho) + "," + std::to_string(layer + 1) +
               "," + CsvField(l.name) + "\n";
    }
    if (!m.beamDepthUm.empty()) {
        csv += "\n# the beam's curve, its ranges spread by " + FormatShortest(m.beamSigmaUm) +
               " um (one standard deviation)\nbeam_depth_um,beam_stopping_keV_um\n";
        for (std::size_t k = 0; k < m.beamDepthUm.size() && k < m.beamKeVPerUm.size(); ++k)
            csv +=
                FormatShortest(m.beamDepthUm[k]) + "," + FormatShortest(m.beamKeVPerUm[k]) + "\n";
    }
    return csv;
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

QString BraggPlot::Caption() const {
    return model_.title.empty() ? FileName() : QString::fromStdString(model_.title);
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
        summary =
            QStringLiteral("Peak %1 keV/µm at %2")
                .arg(QString::fromStdString(calc::ReadableFigures(model_.stoppingKeVPerUm[k])),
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
