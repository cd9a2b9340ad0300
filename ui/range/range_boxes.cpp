#include "ui/range/range_boxes.h"

#include "calc/material_word.h"
#include "calc/quantity.h"
#include "calc/table.h"
#include "data/ascii_text.h"
#include "data/quoted_text.h"
#include "data/read_decimal.h"

namespace alpharange {
namespace {

// A box's text with the unit of its unit choice when the text is a bare number.
std::string WithUnit(std::string_view text, std::string_view unit) {
    const std::string_view t = TrimBlanks(text);
    return ReadDecimal(t) ? std::string(t) + " " + std::string(unit) : std::string(t);
}

}  // namespace

calc::Result<double> ReadEnergy(std::string_view text, std::string_view unit) {
    if (TrimBlanks(text).empty()) return calc::Error{"type an energy"};
    const calc::Result<calc::Quantity> q =
        calc::ParseQuantity(WithUnit(text, unit), calc::QuantityKind::Energy);
    if (!q) return calc::Error{q.error()};
    return calc::InBase(*q);
}

calc::Result<calc::Quantity> ReadThicknessQuantity(std::string_view text, std::string_view unit) {
    if (TrimBlanks(text).empty()) return calc::Error{"type a thickness"};
    return calc::ParseQuantity(WithUnit(text, unit), calc::QuantityKind::Thickness);
}

calc::Result<double> ReadThickness(std::string_view text, std::string_view unit,
                                   const calc::Table& table) {
    const calc::Result<calc::Quantity> q = ReadThicknessQuantity(text, unit);
    if (!q) return calc::Error{q.error()};
    return calc::ToMassThickness(*q, table.density(), calc::TableLabel(table), table.densityNote());
}

bool IsLength(std::string_view text, std::string_view unit) {
    const calc::Result<calc::Quantity> q =
        calc::ParseQuantity(WithUnit(text, unit), calc::QuantityKind::Thickness);
    return q && q->unit.dimension == calc::Dimension::Length;
}

calc::Result<double> ReadDensity(std::string_view text) {
    const std::string_view t = TrimBlanks(text);
    if (t.empty()) return calc::Error{"type a density in g/cm3"};
    const calc::Result<double> rho = calc::ReadDensityText(t);
    if (!rho) return calc::Error{"'" + QuotedText(t) + "': " + rho.error()};
    return rho;
}

}  // namespace alpharange
