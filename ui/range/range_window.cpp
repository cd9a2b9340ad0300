// The range window at work: the material and its density, the layers, and every value brought
// up to date from the boxes.
#include "ui/range/range_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <algorithm>

#include "calc/beam_curve.h"
#include "calc/columns.h"
#include "calc/composition.h"
#include "calc/energy_for_range.h"
#include "calc/message_text.h"
#include "calc/stack_straggling.h"
#include "calc/straggling_regime.h"
#include "calc/units.h"
#include "platform/cell_mark.h"
#include "ui/range/bragg_plot.h"
#include "ui/range/stop_view.h"

namespace alpharange {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
QString Shown(double v) { return Q(calc::FourFigures(v)); }

// A box marked bad (a light red background) with the message beside it, or good again.
void Mark(QLineEdit* box, platform::ResultLabel* message, const std::string& error) {
    const bool bad = !error.empty();
    box->setStyleSheet(bad ? QStringLiteral("QLineEdit { background: #ffd8d8; }") : QString());
    box->setProperty("invalid", bad);
    box->setAccessibleDescription(Q(error));
    message->setText(Q(error));
}

}  // namespace

void RangeWindow::FilterMaterials(const QString& text) {
    const QString wanted = text.trimmed();
    for (int i = 0; i < MaterialList->count(); ++i) {
        QListWidgetItem* item = MaterialList->item(i);
        item->setHidden(!wanted.isEmpty() && !item->text().contains(wanted, Qt::CaseInsensitive) &&
                        !item->toolTip().contains(wanted, Qt::CaseInsensitive));
    }
}

bool RangeWindow::ChooseMaterial(const std::string& path) {
    for (int i = 0; i < MaterialList->count(); ++i)
        if (MaterialList->item(i)->data(Qt::UserRole).toString() == Q(path)) {
            MaterialList->item(i)->setHidden(false);
            MaterialList->setCurrentRow(i);
            MaterialList->scrollToItem(MaterialList->item(i));
            return true;
        }
    return false;
}

std::string RangeWindow::ChosenMaterial() const {
    const QListWidgetItem* item = MaterialList->currentItem();
    return item ? S(item->data(Qt::UserRole).toString()) : std::string();
}

calc::Table* RangeWindow::ChosenTable(std::string& error) {
    const std::string path = ChosenMaterial();
    if (path.empty()) {
        error = "choose a material";
        return nullptr;
    }
    calc::Result<calc::Table*> t = shelf_.Get(path);
    if (!t) {
        error = t.error();
        return nullptr;
    }
    return *t;
}

void RangeWindow::MaterialChosen() {
    std::string error;
    calc::Table* table = ChosenTable(error);
    densityError_.clear();
    if (table && table->density()) {
        DensityBox->setText(Q(calc::FourFigures(*table->density())));
        Mark(DensityBox, DensityMessage, "");
    } else {
        DensityBox->clear();
        const std::string none = table && !table->densityNote().empty()
                                     ? table->densityNote() + "; type a density for lengths"
                                     : "the table states no density; type one for lengths";
        Mark(DensityBox, DensityMessage, table ? none : error);
    }
    Recompute();
}

void RangeWindow::DensityEdited() {
    std::string error;
    calc::Table* table = ChosenTable(error);
    if (!table) return;
    // Refused, the table keeps its last density, but nothing is shown from it (see
    // DensityUnusable).
    const calc::Result<double> d = ReadDensity(S(DensityBox->text()));
    const calc::Result<double> set = d ? table->SetDensity(*d) : d;
    densityError_ = set.error();
    Mark(DensityBox, DensityMessage, densityError_);
    Recompute();
}

std::string RangeWindow::DensityUnusable(const calc::Table& table) const {
    if (densityError_.empty()) return {};
    return "the density of " + table.title() + " cannot be used: " + densityError_;
}

void RangeWindow::AppendLayer(const std::string& path, const QString& thickness,
                              const QString& unit) {
    calc::Result<calc::Table*> t = shelf_.Get(path);
    updating_ = true;
    const int row = StackTable->rowCount();
    StackTable->insertRow(row);
    auto* material = new QTableWidgetItem(t ? Q((*t)->title()) : Q(path));
    material->setData(Qt::UserRole, Q(path));
    StackTable->setItem(row, MaterialColumn, material);
    StackTable->setItem(row, ThicknessColumn, new QTableWidgetItem(thickness));
    auto* u = new QTableWidgetItem(unit);
    u->setData(Qt::UserRole, unit);
    StackTable->setItem(row, UnitColumn, u);
    for (int c = EnergyInColumn; c < ColumnCount; ++c)
        StackTable->setItem(row, c, OutputItem(QString()));
    StackTable->setCurrentCell(row, ThicknessColumn);
    updating_ = false;
    Recompute();
}

void RangeWindow::RemoveCurrentLayer() {
    const int row = StackTable->currentRow();
    if (row < 0) return;
    StackTable->removeRow(row);
    if (StackTable->rowCount() > 0)
        StackTable->setCurrentCell(std::min(row, StackTable->rowCount() - 1), ThicknessColumn);
    Recompute();
}

void RangeWindow::MoveCurrentLayer(int by) {
    const int row = StackTable->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= StackTable->rowCount()) return;
    updating_ = true;
    for (int c = 0; c < ColumnCount; ++c) {
        QTableWidgetItem* a = StackTable->takeItem(row, c);
        QTableWidgetItem* b = StackTable->takeItem(to, c);
        StackTable->setItem(row, c, b);
        StackTable->setItem(to, c, a);
    }
    StackTable->setCurrentCell(to, StackTable->currentColumn());
    updating_ = false;
    Recompute();
}

bool RangeWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the table's own keys: while a cell is edited, its editor has the keys.
    if (watched == StackTable && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            RemoveCurrentLayer();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RangeWindow::Recompute() {
    std::string tableError;
    calc::Table* table = ChosenTable(tableError);
    std::optional<double> energy;
    std::string energyError;
    const calc::Result<double> e = ReadEnergy(S(EnergyBox->text()), S(EnergyUnit->currentText()));
    if (e) {
        energy = *e;
    } else {
        energyError = e.error();
    }
    ShowAt(table, energy, energyError);
    if (!table) EnergyMessage->setText(Q(tableError));
    ShowInverse(table);
    ShowStack(table, energy, energyError);
    StopIons->InputsChanged();
    emit Recomputed();
}

void RangeWindow::ShowAt(calc::Table* table, std::optional<double> energy,
                         const std::string& energyError) {
    std::string error = energyError;
    std::optional<QuantitiesAt> q;
    if (table && energy) {
        calc::Result<QuantitiesAt> r = QuantitiesAtEnergy(*table, *energy);
        if (r) {
            q = *r;
        } else {
            error = r.error();
        }
    }
    Mark(EnergyBox, EnergyMessage, error);
    const auto set = [this](int row, int column, const QString& text) {
        AtResults->item(row, column)->setText(text);
    };
    if (!q) {
        for (int r = 0; r < AtRows; ++r)
            for (int c = 0; c < 2; ++c) set(r, c, QString());
        return;
    }
    const QString mass = QStringLiteral(" MeV cm²/g"), area = QStringLiteral(" g/cm²");
    set(Electronic, 0, Shown(q->mass.electronic) + mass);
    set(Nuclear, 0, Shown(q->mass.nuclear) + mass);
    set(Total, 0, Shown(q->mass.total) + mass);
    set(Csda, 0, Shown(q->mass.csda) + area);
    set(Projected, 0, Shown(q->mass.projected) + area);
    set(Detour, 0, Shown(q->mass.detour));
    const bool linear = q->density.has_value() && DensityUnusable(*table).empty();
    const QString perLength = QStringLiteral(" keV/µm"), length = QStringLiteral(" µm");
    set(Electronic, 1, linear ? Shown(q->electronicKeVPerUm) + perLength : QString());
    set(Nuclear, 1, linear ? Shown(q->nuclearKeVPerUm) + perLength : QString());
    set(Total, 1, linear ? Shown(q->totalKeVPerUm) + perLength : QString());
    set(Csda, 1, linear ? Shown(q->csdaUm) + length : QString());
    set(Projected, 1, linear ? Shown(q->projectedUm) + length : QString());
    set(Detour, 1, QString());
}

void RangeWindow::ShowInverse(calc::Table* table) {
    RangeEnergy->clear();
    if (RangeBox->text().trimmed().isEmpty()) {
        Mark(RangeBox, RangeMessage, "");
        return;
    }
    if (!table) {
        Mark(RangeBox, RangeMessage, "");
        RangeMessage->setText(QStringLiteral("choose a material"));
        return;
    }
    const std::string range = S(RangeBox->text()), rangeUnit = S(RangeUnit->currentText());
    if (const std::string why = DensityUnusable(*table);
        !why.empty() && IsLength(range, rangeUnit)) {
        Mark(RangeBox, RangeMessage, "");
        RangeMessage->setText(Q(why));
        return;
    }
    const calc::Result<double> r = ReadThickness(range, rangeUnit, *table);
    if (!r) {
        Mark(RangeBox, RangeMessage, r.error());
        return;
    }
    const calc::Result<double> e = calc::EnergyForRange(*table, *r, ProjectedRange->isChecked());
    if (!e) {
        Mark(RangeBox, RangeMessage, e.error());
        return;
    }
    Mark(RangeBox, RangeMessage, "");
    // In the unit of the energy box, and in MeV.
    const calc::Result<calc::Unit> unit =
        calc::FindUnit(S(EnergyUnit->currentText()), calc::QuantityKind::Energy);
    QString text = Shown(*e) + QStringLiteral(" MeV");
    if (unit && unit->symbol != "MeV")
        text += QStringLiteral(" (%1 %2)")
                    .arg(Shown(calc::FromMeV(*e, *unit)), EnergyUnit->currentText());
    RangeEnergy->setText(text);
}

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

void RangeWindow::ShowStack(calc::Table* table, std::optional<double> energy,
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
        calc::Result<calc::Table*> lt = shelf_.Get(S(m->data(Qt::UserRole).toString()));
        if (!lt) {
            why = lt.error();
        } else {
            const calc::Result<double> g = ReadThickness(S(t->text()), S(u->text()), **lt);
            if (g) {
                layers.push_back(calc::Layer{*lt, *g});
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
            layers.push_back(calc::Layer{table, calc::RangeAt(*table, *energy) * 1.02});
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
        calc::Result<calc::EvaluatedStack> r = PassThrough(*energy, layers, shelf_);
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
            summary += um(*cm) < 1e4 ? QStringLiteral(" at %1 µm depth").arg(Shown(um(*cm)))
                                     : QStringLiteral(" at %1 mm depth").arg(Shown(um(*cm) / 1e3));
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
    StackMessage->setText(summary);
    for (int row = 0; row < rows; ++row) {
        const auto k = static_cast<std::size_t>(row);
        const calc::LayerOutcome* o =
            outcome && k < outcome->layers.size() && !ownMaterial ? &outcome->layers[k] : nullptr;
        QString stop;
        if (o && o->pass.stopped) {
            stop = o->stopDepthCm ? QStringLiteral("at %1 µm").arg(Shown(um(*o->stopDepthCm)))
                                  : QStringLiteral("at %1 g/cm²").arg(Shown(o->pass.stopDepth));
            if (o->stopDepthSigmaCm)
                stop += QStringLiteral(" ± %1").arg(Shown(um(*o->stopDepthSigmaCm)));
        }
        SetOutputs(row, error.empty() && o ? &o->pass : nullptr, stop,
                   o ? o->energyOutSigma : std::nullopt);
    }
    updating_ = false;

    BraggPlotModel model;
    if (outcome && energy) {
        model = BraggCurveOf(layers, *outcome);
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
    model.logDepth = LogDepth->isChecked();
    model.logStopping = LogStopping->isChecked();
    BraggCurve->SetModel(std::move(model));
}

}  // namespace alpharange
