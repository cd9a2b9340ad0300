// Quantities parsed from text, and their conversions.
#include "calc/quantity.h"

#include <cmath>

#include "calc/message_text.h"
#include "data/ascii_text.h"
#include "data/read_decimal.h"

namespace alpharange::calc {
namespace {

// "an energy", "a thickness", "a stopping power".
std::string KindWord(QuantityKind kind) {
    return (kind == QuantityKind::Energy ? "an " : "a ") + std::string(KindName(kind));
}

}  // namespace

Result<Quantity> ParseQuantity(std::string_view text, QuantityKind kind) {
    const std::string_view s = TrimBlanks(text);
    const auto quoted = [&] { return Quoted(s); };
    if (s.empty()) {
        const std::string word = KindWord(kind);
        return Error{"empty " + word.substr(word.find(' ') + 1) + ": give a number"};
    }
    const Result<DecimalRead> number =
        ReadDecimal(s, DecimalReadOptions{.scan = {}, .end = DecimalEnd::Unit});
    if (!number && number.error() == NotANumber) {
        return Error{"'" + quoted() + "' is not " + KindWord(kind) +
                     " (a number and a unit, e.g. " +
                     (kind == QuantityKind::Energy      ? "5.3MeV"
                      : kind == QuantityKind::Thickness ? "12um"
                                                        : "150keV/um") +
                     ")"};
    }
    if (!number) return Error{"'" + quoted() + "': " + number.error()};
    const double value = number->value == 0 ? 0.0 : number->value;  // "-0" is 0
    const std::string_view unitText = TrimBlanks(s.substr(number->length));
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

Result<Quantity> ParseQuantityIn(std::string_view text, QuantityKind kind, const Unit& chosen) {
    const std::string_view s = TrimBlanks(text);
    if (s.empty() || ScanDecimal(s, DecimalOptions{}).length != s.size())
        return ParseQuantity(text, kind);
    const std::string combined = std::string(s) + " " + std::string(chosen.symbol);
    Result<Quantity> q = ParseQuantity(combined, kind);
    if (q) return q;
    // the refusal of the number ("must be above 0", "out of range") quotes it as typed
    const std::string asCombined = "'" + Quoted(combined) + "'";
    if (q.error().starts_with(asCombined))
        return Error{"'" + Quoted(s) + "'" + q.error().substr(asCombined.size())};
    return q;
}

std::vector<std::string> JoinUnitWords(std::span<const std::string> words, QuantityKind kind) {
    const auto numberAlone = [](std::string_view w) {
        const std::string_view t = TrimBlanks(w);
        return !t.empty() && ScanDecimal(t, DecimalOptions{}).length == t.size();
    };
    std::vector<std::string> joined;
    joined.reserve(words.size());
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (k + 1 < words.size() && numberAlone(words[k]) && FindUnit(words[k + 1], kind)) {
            joined.push_back(words[k] + " " + words[k + 1]);
            ++k;
        } else {
            joined.push_back(words[k]);
        }
    }
    return joined;
}

std::string NoDensityMessage(std::string_view material, const Unit& unit, std::string_view how,
                             std::string_view densityNote) {
    const std::string note = densityNote.empty() ? "" : " (" + std::string(densityNote) + ")";
    return std::string(material) + " states no density" + note + ", which " +
           std::string(unit.symbol) + " needs; " + std::string(how) + ", or use a mass unit (" +
           (unit.dimension == Dimension::LinearStopping
                ? UnitNames(QuantityKind::StoppingPower, Dimension::MassStopping)
                : UnitNames(QuantityKind::Thickness, Dimension::MassThickness)) +
           ")";
}

Result<double> ToMassThickness(const Quantity& q, std::optional<double> density,
                               std::string_view material, std::string_view densityNote) {
    double mass = 0;
    if (q.unit.dimension == Dimension::MassThickness) {
        mass = MassThicknessOf(q.value, q.unit, 1);
    } else if (q.unit.dimension != Dimension::Length) {
        return Error{"'" + std::string(q.unit.symbol) +
                     "' is not a unit of thickness; known: " + KnownUnits(QuantityKind::Thickness)};
    } else if (!density) {
        return Error{NoDensityMessage(material, q.unit, "give one", densityNote)};
    } else {
        mass = MassThicknessOf(q.value, q.unit, *density);
    }
    if (!std::isfinite(mass)) {
        return Error{Shown(q.value) + " " + std::string(q.unit.symbol) +
                     " is too thick: as a mass thickness it is not a finite number of g/cm2"};
    }
    return mass;
}

Result<double> FromMassFactor(const Unit& unit, QuantityKind kind, std::optional<double> density,
                              std::string_view material, std::string_view densityNote) {
    const bool thickness = kind == QuantityKind::Thickness;
    const Dimension mass = thickness ? Dimension::MassThickness : Dimension::MassStopping;
    const Dimension linear = thickness ? Dimension::Length : Dimension::LinearStopping;
    if (unit.dimension == mass) return FromMassFactor(unit, 1);
    if (unit.dimension != linear) {
        return Error{"'" + std::string(unit.symbol) + "' is not a unit of " +
                     std::string(KindName(kind)) + "; known: " + KnownUnits(kind)};
    }
    if (!density) return Error{NoDensityMessage(material, unit, "give one", densityNote)};
    return FromMassFactor(unit, *density);
}

Result<double> FromMassThickness(double gPerCm2, const Unit& unit, std::optional<double> density,
                                 std::string_view material, std::string_view densityNote) {
    const Result<double> factor =
        FromMassFactor(unit, QuantityKind::Thickness, density, material, densityNote);
    if (!factor) return factor;
    return gPerCm2 * *factor;
}

Result<double> FromMassStopping(double mevCm2PerG, const Unit& unit, std::optional<double> density,
                                std::string_view material, std::string_view densityNote) {
    const Result<double> factor =
        FromMassFactor(unit, QuantityKind::StoppingPower, density, material, densityNote);
    if (!factor) return factor;
    return mevCm2PerG * *factor;
}

}  // namespace alpharange::calc
