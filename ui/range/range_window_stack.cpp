// The range window's stack: each layer's energies and stop, the summary with its notes, and the
// Bragg curve with the beam's beside it.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <algorithm>

#include "calc/beam_curve.h"
#include "calc/columns.h"
#include "calc/layer_tables.h"
#include "calc/message_text.h"
#include "calc/straggling_regime.h"
#include "calc/units.h"
#include "data/number_format.h"
#include "platform/cell_mark.h"
#include "ui/range/bragg_plot.h"
#include "ui/range/range_window.h"
#include "ui/range/range_window_text.h"

namespace alpharange {

using range_text::Mark;
using range_text::Q;
using range_text::S;
using range_text::Shown;

namespace {

// The chosen material's own layer, when no layers are given, is this many times the ion's CSDA
// range thick: the ion then stops inside it, and the Bragg curve ends at the stop rather than at
// a back face it might just reach by the rounding of its last step.
constexpr double kOwnLayerRanges = 1.02;

}  // namespace

void RangeWindow::SetOutputs(int row, const calc::LayerResult* r, const QString& stop,
                             std::optional<double> sigmaOut) {
    const auto set = [this, row](int c, const QString& text) {
        QTableWidgetItem* item = StackTable->item(row, c);
        if (!item) StackTable->setItem(row, c, item = OutputItem(QString()));
        item->setText(text);
    };
    const bool shown = r && r->reached;
    set(EnergyInColumn, shown ? Shown(r->energyIn) : QString());
    QString out = shown ? Shown(r->energyOut) : QString();
    if (shown && sigmaOut) out += QStringLiteral(" ± ") + Shown(*sigmaOut);
    set(EnergyOutColumn, out);
    set(DepositedColumn, shown ? Shown(r->deposited) : QString());
    set(StopColumn, r && !r->reached ? QStringLiteral("not reached") : stop);
}

std::string RangeWindow::Described(double energyMeV) const {
    // the numbers as typed (up to six figures), not rounded to four
    std::string text = FormatShown(energyMeV) + " MeV";
    const int rows = StackTable->rowCount();
    if (rows == 0)
        return text + " in " +
               S(MaterialList->currentItem() ? MaterialList->currentItem()->text() : QString());
    text += " through ";
    for (int row = 0; row < rows; ++row) {
        const auto cell = [&](int c) {
            const QTableWidgetItem* item = StackTable->item(row, c);
            return item ? S(item->text().trimmed()) : std::string();
        };
        const calc::Result<calc::Quantity> q =
            ReadThicknessQuantity(cell(ThicknessColumn), cell(UnitColumn));
        text += (row > 0 ? ", " : "") + cell(MaterialColumn) + " " +
                (q ? FormatShown(q->value) + " " + std::string(calc::EntryOf(q->unit).shown)
                   : cell(ThicknessColumn) + " " + cell(UnitColumn));
    }
    return text;
}

void RangeWindow::ShowStack(const calc::Table* table, std::optional<double> energy,
                            const std::string& energyError) {
    updating_ = true;
    std::vector<calc::Layer> layers;
    std::string error;
    const int rows = StackTable->rowCount();
    for (int row = 0; row < rows; ++row) {
        QTableWidgetItem* m = StackTable->item(row, MaterialColumn);
        QTableWidgetItem* t = StackTable->item(row, ThicknessColumn);
        QTableWidgetItem* u = StackTable->item(row, UnitColumn);
        if (!m || !t || !u) continue;
        std::string why;
        const auto lt = TableAt(S(m->data(Qt::UserRole).toString()));
        if (!lt) {
            why = lt.error();
        } else {
            const calc::Table& layerTable = (*lt)->table;
            const calc::Result<double> g = ReadThickness(S(t->text()), S(u->text()), layerTable);
            if (g) {
                layers.push_back(calc::Layer{&layerTable, *g});
            } else {
                why = g.error();
            }
        }
        platform::MarkCell(t, Q(why));
        if (!why.empty() && error.empty()) error = "layer " + std::to_string(row + 1) + ": " + why;
    }
    // Without layers the curve is the chosen material's own, thick enough to stop the ion.
    const bool ownMaterial = rows == 0 && table;
    if (ownMaterial && energy) {
        if (*energy >= table->MinEnergy() && *energy <= table->MaxEnergy()) {
            layers.push_back(calc::Layer{table, calc::RangeAt(*table, *energy) * kOwnLayerRanges});
        } else if (error.empty()) {
            error = calc::EnergyOutsideMessage(*table, *energy);
        }
    }
    // A layer of the chosen material takes the density of its box: none while that is refused.
    if (error.empty() && table && !DensityUnusable(*table).empty() &&
        std::any_of(layers.begin(), layers.end(),
                    [table](const calc::Layer& l) { return l.table == table; }))
        error = DensityUnusable(*table);

    std::optional<calc::EvaluatedStack> outcome;
    if (error.empty() && energy && !layers.empty()) {
        calc::Result<calc::EvaluatedStack> r = calc::EvaluateOver(*tables_, *energy, layers);
        if (r) {
            outcome = std::move(r).value();
        } else {
            error = r.error();
        }
    }
    const auto um = [](double cm) { return cm / calc::units::Micrometre.toBase; };

    QString summary;
    if (!error.empty()) {
        summary = Q(error);
    } else if (outcome && outcome->summary.stopsIn) {
        const std::size_t n = *outcome->summary.stopsIn;
        const calc::Table& t = *layers[n - 1].table;
        summary = ownMaterial ? QStringLiteral("In %1 alone").arg(Q(t.title()))
                              : QStringLiteral("Stops in layer %1 (%2)").arg(n).arg(Q(t.title()));
        if (const std::optional<double> cm = outcome->summary.stopCm)
            summary +=
                QStringLiteral(" at %1 depth")
                    .arg(Q(calc::ReadableLengthText(*cm, std::nullopt, calc::UnitText::Shown)));
        summary += QStringLiteral(".");
    } else if (outcome) {
        summary =
            QStringLiteral("Leaves the stack with %1 MeV.").arg(Shown(outcome->summary.exitEnergy));
    }
    if (outcome)
        summary += QStringLiteral(
            " Residual range in each material's CSDA range; ± one standard deviation of "
            "energy-loss straggling (Bohr, Lindhard-Scharff); path-length effects are not "
            "included.");
    if (outcome && outcome->summary.noStragglingFrom)
        summary += QStringLiteral(" No straggling from ") +
                   Q("layer " + std::to_string(*outcome->summary.noStragglingFrom) + ": " +
                     outcome->summary.noStragglingWhy) +
                   QStringLiteral(".");
    // Where the spread shown is not a Gaussian's, the same notes as the command's.
    for (std::size_t k = 0; outcome && k < outcome->layers.size(); ++k) {
        const calc::LayerOutcome& o = outcome->layers[k];
        if (o.regime && o.regime->regime != calc::StragglingRegime::Gaussian)
            summary += QStringLiteral(" ") + Q(calc::RegimeNote(*o.regime, o.number));
        if (o.pass.stopped && o.stopDepthSigmaCm && !outcome->summary.rangeTailNote.empty())
            summary += QStringLiteral(" ") + Q(outcome->summary.rangeTailNote);
    }
    if (!restoreNote_.isEmpty()) summary = restoreNote_ + QStringLiteral(" ") + summary;
    StackMessage->setText(summary);
    lastStack_ = outcome && !ownMaterial ? outcome : std::nullopt;
    for (int row = 0; row < rows; ++row) {
        const auto k = static_cast<std::size_t>(row);
        const calc::LayerOutcome* o =
            outcome && k < outcome->layers.size() && !ownMaterial ? &outcome->layers[k] : nullptr;
        QString stop;
        if (o && o->pass.stopped) {
            if (o->stopDepthCm) {
                stop = QStringLiteral("at ") +
                       Q(calc::ReadableLengthText(*o->stopDepthCm, o->stopDepthSigmaCm,
                                                  calc::UnitText::Shown));
            } else {
                stop = QStringLiteral("at ") +
                       Q(calc::ReadableMassThicknessText(o->pass.stopDepth, o->stopDepthSigma,
                                                         calc::UnitText::Shown));
            }
        }
        SetOutputs(row, error.empty() && o ? &o->pass : nullptr, stop,
                   o ? o->energyOutSigma : std::nullopt);
    }
    updating_ = false;

    BraggPlotModel model;
    if (outcome && energy) {
        model = BraggModelOf(layers, *outcome);
        if (BeamStraggling->isChecked() && outcome->summary.stopsIn) {
            const std::optional<double> sigmaCm =
                outcome->layers[*outcome->summary.stopsIn - 1].stopDepthSigmaCm;
            const std::optional<double> sigma =
                sigmaCm ? std::optional(um(*sigmaCm)) : std::nullopt;
            if (sigma && !model.depthUm.empty()) {
                // The single ion's curve falls to 0 at its end; the beam's runs on past it.
                std::vector<double> depth = model.depthUm, value = model.stoppingKeVPerUm;
                const double end = depth.back();
                depth.push_back(end);
                value.push_back(0.0);
                for (int k = 1; k <= 50; ++k) {
                    depth.push_back(end + 5.0 * *sigma * k / 50);
                    value.push_back(0.0);
                }
                // Convolved from the front of the layer where the ion stops.
                const double front = model.layers.empty() ? 0.0 : model.layers.back().startUm;
                // (at a boundary the depth comes twice: the second sample is the new material's)
                auto from = static_cast<std::size_t>(
                    std::lower_bound(depth.begin(), depth.end(), front) - depth.begin());
                if (from + 1 < depth.size() && depth[from + 1] == depth[from]) ++from;
                model.beamKeVPerUm = calc::ConvolveWithRangeSpread(depth, value, *sigma, from);
                model.beamDepthUm = std::move(depth);
                model.beamSigmaUm = *sigma;
            }
        }
    } else {
        if (!error.empty()) {
            model.message = error;
        } else if (!energy && !EnergyBox->text().trimmed().isEmpty()) {
            model.message = energyError;
        } else {
            model.message = energy ? "Add a layer to see the Bragg curve."
                                   : "Type an energy to see the Bragg curve.";
        }
    }
    if (energy) model.title = "Bragg curve: " + Described(*energy);
    model.logDepth = LogDepth->isChecked();
    model.logStopping = LogStopping->isChecked();
    BraggCurve->SetModel(std::move(model));
}

}  // namespace alpharange
