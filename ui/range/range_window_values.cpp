// The range window's values at the energy typed and the energy for the range typed.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include "calc/columns.h"
#include "calc/energy_for_range.h"
#include "calc/units.h"
#include "ui/range/range_window.h"
#include "ui/range/range_window_text.h"

namespace alpharange {

using range_text::Mark;
using range_text::Q;
using range_text::S;
using range_text::Shown;

void RangeWindow::ShowAt(const calc::Table* table, std::optional<double> energy,
                         const std::string& energyError) {
    std::string error = energyError;
    std::optional<calc::Columns> q;
    if (table && energy) {
        calc::Result<calc::Columns> r = calc::ColumnsAt(*table, *energy);
        if (r) {
            q = *r;
        } else {
            error = r.error();
        }
    }
    Mark(EnergyBox, EnergyMessage, error);
    lastAt_ = q;
    lastAtDensity_.reset();
    lastAtTitle_ = table ? table->title() : std::string();
    const auto set = [this](int row, int column, const QString& text) {
        AtResults->item(row, column)->setText(text);
    };
    if (!q) {
        for (int r = 0; r < AtRows; ++r)
            for (int c = 0; c < 2; ++c) set(r, c, QString());
        return;
    }
    const QString mass = QStringLiteral(" MeV cm²/g"), area = QStringLiteral(" g/cm²");
    set(Electronic, 0, Shown(q->electronic) + mass);
    set(Nuclear, 0, Shown(q->nuclear) + mass);
    set(Total, 0, Shown(q->total) + mass);
    set(Csda, 0, Shown(q->csda) + area);
    set(Projected, 0, Shown(q->projected) + area);
    set(Detour, 0, Shown(q->detour));
    const std::optional<double> density = table->density();
    const bool linear = density.has_value() && DensityUnusable(*table).empty();
    const calc::ColumnsPerLength l =
        linear ? calc::PerLength(*q, *density) : calc::ColumnsPerLength{};
    if (linear) lastAtDensity_ = density;
    const QString perLength = QStringLiteral(" keV/µm");
    set(Electronic, 1, linear ? Shown(l.electronicKeVPerUm) + perLength : QString());
    set(Nuclear, 1, linear ? Shown(l.nuclearKeVPerUm) + perLength : QString());
    set(Total, 1, linear ? Shown(l.totalKeVPerUm) + perLength : QString());
    const auto lengthText = [](double um) {
        return Q(calc::ReadableLengthText(um * 1e-4, std::nullopt, calc::UnitText::Shown));
    };
    set(Csda, 1, linear ? lengthText(l.csdaUm) : QString());
    set(Projected, 1, linear ? lengthText(l.projectedUm) : QString());
    set(Detour, 1, QString());
}

void RangeWindow::ShowInverse(const calc::Table* table) {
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

}  // namespace alpharange
