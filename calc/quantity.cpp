// Quantities parsed from text, and their conversions.
#include "calc/quantity.h"

#include <charconv>
#include <cmath>

#include "calc/message_text.h"
#include "data/number_format.h"

namespace alpharange::calc {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
}

// Where the number at the front of s ends: digits, one ".", and an exponent only when digits
// follow it ("5e3" is a number, in "5eV" the "e" begins the unit).
std::size_t NumberEnd(std::string_view s) {
    std::size_t k = 0;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    while (k < s.size() && ((s[k] >= '0' && s[k] <= '9') || s[k] == '.')) ++k;
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        std::size_t j = k + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            k = j;
        }
    }
    return k;
}

const char* KindWord(QuantityKind kind) {
    switch (kind) {
        case QuantityKind::Energy:
            return "an energy";
        case QuantityKind::Thickness:
            return "a thickness";
        default:
            return "a stopping power";
    }
}

}  // namespace

Result<Quantity> ParseQuantity(std::string_view text, QuantityKind kind) {
    const std::string_view s = Trimmed(text);
    const auto quoted = [&] { return Quoted(s); };
    if (s.empty()) {
        const std::string word = KindWord(kind);
        return Error{"empty " + word.substr(word.find(' ') + 1) + ": give a number"};
    }
    const std::size_t end = NumberEnd(s);
    std::string_view number = s.substr(0, end);
    const std::string_view unitText = Trimmed(s.substr(end));
    const bool negative = !number.empty() && number.front() == '-';
    if (!number.empty() && (number.front() == '+' || number.front() == '-'))
        number.remove_prefix(1);
    double value = 0;
    const auto [stop, ec] = ReadDouble(number.data(), number.data() + number.size(), value);
    if (number.empty() || stop != number.data() + number.size() ||
        (ec != std::errc() && ec != std::errc::result_out_of_range) ||
        (!unitText.empty() && IsNumberChar(unitText.front()) && unitText.front() != 'e' &&
         unitText.front() != 'E')) {
        return Error{"'" + quoted() + "' is not " + KindWord(kind) +
                     " (a number and a unit, e.g. " +
                     (kind == QuantityKind::Energy      ? "5.3MeV"
                      : kind == QuantityKind::Thickness ? "12um"
                                                        : "150keV/um") +
                     ")"};
    }
    if (ec == std::errc::result_out_of_range || !std::isfinite(value)) {
        return Error{"'" + quoted() + "': the number is out of range"};
    }
    if (negative && value != 0) value = -value;  // "-0" is 0
    if (unitText.empty()) {
        if (kind == QuantityKind::Thickness)
            return Error{quoted() + ": give a unit, e.g. " + quoted() + "um or 1.2mg/cm2"};
        if (kind == QuantityKind::StoppingPower)
            return Error{quoted() + ": give a unit, e.g. " + quoted() +
                         "keV/um; known: " + KnownUnits(kind)};
    }
    Result<Unit> unit = unitText.empty() ? Result<Unit>(units::MeV) : FindUnit(unitText, kind);
    if (!unit) return Error{"'" + quoted() + "': " + unit.error()};
    if (kind == QuantityKind::Energy ? !(value > 0) : !(value >= 0)) {
        return Error{"'" + quoted() +
                     "': " + (kind == QuantityKind::Energy ? "an energy" : "a value") +
                     " must be " + (kind == QuantityKind::Energy ? "above 0" : "at least 0")};
    }
    // A value that overflows in its base unit ("1e307 GeV") is as good as infinite.
    if (!std::isfinite(value * unit->toBase)) {
        return Error{"'" + quoted() + "': the number is out of range"};
    }
    return Quantity{value, *unit};
}

std::string NoDensityMessage(std::string_view material, const Unit& unit) {
    return std::string(material) + " states no density, which " + std::string(unit.symbol) +
           " needs; give one, or use a mass unit (g/cm2, mg/cm2, ug/cm2)";
}

Result<double> ToMassThickness(const Quantity& q, std::optional<double> density,
                               std::string_view material) {
    if (q.unit.dimension == Dimension::MassThickness) return InBase(q);
    if (q.unit.dimension != Dimension::Length) {
        return Error{"'" + std::string(q.unit.symbol) +
                     "' is not a unit of thickness; known: " + KnownUnits(QuantityKind::Thickness)};
    }
    if (!density) return Error{NoDensityMessage(material, q.unit)};
    return InBase(q) * *density;
}

Result<double> FromMassThickness(double gPerCm2, const Unit& unit, std::optional<double> density,
                                 std::string_view material) {
    if (unit.dimension == Dimension::MassThickness) return gPerCm2 / unit.toBase;
    if (unit.dimension != Dimension::Length) {
        return Error{"'" + std::string(unit.symbol) +
                     "' is not a unit of thickness; known: " + KnownUnits(QuantityKind::Thickness)};
    }
    if (!density) return Error{NoDensityMessage(material, unit)};
    return LengthOf(gPerCm2, *density, unit);
}

Result<double> FromMassStopping(double mevCm2PerG, const Unit& unit, std::optional<double> density,
                                std::string_view material) {
    if (unit.dimension == Dimension::MassStopping) return mevCm2PerG / unit.toBase;
    if (unit.dimension != Dimension::LinearStopping) {
        return Error{"'" + std::string(unit.symbol) + "' is not a unit of stopping power; known: " +
                     KnownUnits(QuantityKind::StoppingPower)};
    }
    if (!density) return Error{NoDensityMessage(material, unit)};
    return LinearStoppingOf(mevCm2PerG, *density, unit);
}

}  // namespace alpharange::calc
