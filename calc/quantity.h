// A number with its unit, parsed once from text such as "12 um", "1.2 mg/cm2", "5.3 MeV" or
// "2 MeV/u", and its conversions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/result.h"
#include "calc/units.h"
#include "data/read_decimal.h"

namespace alpharange::calc {

struct Quantity {
    double value;  // in unit
    Unit unit;
};

// Parses "<number>[blanks]<unit>" as a quantity of kind. The number is decimal with an optional
// exponent; it must be finite, and above 0 for an energy, at least 0 for a thickness or a stopping
// power. A bare number is an energy in MeV; a bare thickness is refused ("12: give a unit, e.g.
// 12um or 1.2mg/cm2"), as a bare stopping power is. Messages quote at most 40 characters of text.
Result<Quantity> ParseQuantity(std::string_view text, QuantityKind kind);

// A quantity typed in a box with a unit chosen beside it: a number alone is in the chosen unit, a
// number with a unit of its own is read as typed. A refusal quotes what was typed, never the
// chosen unit ("'5.3e': unknown energy unit 'e'; ...").
Result<Quantity> ParseQuantityIn(std::string_view text, QuantityKind kind, const Unit& chosen);

// The advice for a decimal comma, the one rule of every reader of numbers.
using alpharange::DecimalCommaHint;

// Words as a command line splits them, with a unit typed as a word of its own joined to the
// number before it: "12" "um" reads as "12 um", "5.3" "MeV" as "5.3 MeV". A word joins only a
// number alone before it, and only when it is a unit of kind, so names and quantities with their
// unit pass as they are.
std::vector<std::string> JoinUnitWords(std::span<const std::string> words, QuantityKind kind);

// The value in the base unit of its dimension (MeV, cm, g/cm2, MeV cm2/g, MeV/cm).
inline double InBase(const Quantity& q) { return q.value * q.unit.toBase; }

// A thickness or range as a mass thickness in g/cm2. A length needs density (g/cm3); without one
// the message says that the table named by material states none, and densityNote (the table's
// Table::densityNote(): why line 4 gives none) beside it. Fails for a mass thickness that is not
// finite ("1e308 m is too thick: ...").
Result<double> ToMassThickness(const Quantity& q, std::optional<double> density,
                               std::string_view material, std::string_view densityNote = "");

// A mass thickness in g/cm2 expressed in unit (a length or a mass thickness).
Result<double> FromMassThickness(double gPerCm2, const Unit& unit, std::optional<double> density,
                                 std::string_view material, std::string_view densityNote = "");

// A mass stopping power in MeV cm2/g expressed in unit (per mass thickness or per length).
Result<double> FromMassStopping(double mevCm2PerG, const Unit& unit, std::optional<double> density,
                                std::string_view material, std::string_view densityNote = "");

// value in unit (a length or a mass thickness) in g/cm2, density (g/cm3) serving a length: the
// doubles of ToMassThickness, without its checks, for a loop over an array.
inline double MassThicknessOf(double value, const Unit& unit, double density) {
    return unit.dimension == Dimension::Length ? value * unit.toBase * density
                                               : value * unit.toBase;
}

// Every conversion out of the mass unit of a dimension (g/cm2, MeV cm2/g) is one multiplication
// by this factor, so that an array is converted by one factor and gives the very doubles that
// the conversions above give one value at a time, as does every output that converts in a loop
// of its own. A linear unit's factor holds the density (g/cm3).
inline double FromMassFactor(const Unit& unit, double density) {
    switch (unit.dimension) {
        case Dimension::Length:
            return 1 / (density * unit.toBase);
        case Dimension::LinearStopping:
            return density / unit.toBase;
        default:
            return 1 / unit.toBase;
    }
}

// The factor of FromMassThickness (thickness) or FromMassStopping (stopping power) into unit,
// with its refusals: a unit of another kind, or a linear unit without density.
Result<double> FromMassFactor(const Unit& unit, QuantityKind kind, std::optional<double> density,
                              std::string_view material, std::string_view densityNote = "");

// The conversions across a density, for a unit known to be a length or a stopping power per
// length.
inline double LengthOf(double gPerCm2, double density, const Unit& length) {
    return gPerCm2 * FromMassFactor(length, density);
}
inline double LinearStoppingOf(double mevCm2PerG, double density, const Unit& linear) {
    return mevCm2PerG * FromMassFactor(linear, density);
}

// An energy in MeV expressed in unit (an energy unit).
inline double FromMeV(double mev, const Unit& unit) { return mev / unit.toBase; }

// The message for a length asked of a table without density; how says how a front end takes one
// ("give one with --density G_CM3"), densityNote (Table::densityNote()) why line 4 gives none
// when it states one that cannot be read.
std::string NoDensityMessage(std::string_view material, const Unit& unit,
                             std::string_view how = "give one", std::string_view densityNote = "");

}  // namespace alpharange::calc
