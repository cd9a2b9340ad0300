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
// the message says that the table named by material states none.
Result<double> ToMassThickness(const Quantity& q, std::optional<double> density,
                               std::string_view material);

// A mass thickness in g/cm2 expressed in unit (a length or a mass thickness).
Result<double> FromMassThickness(double gPerCm2, const Unit& unit, std::optional<double> density,
                                 std::string_view material);

// A mass stopping power in MeV cm2/g expressed in unit (per mass thickness or per length).
Result<double> FromMassStopping(double mevCm2PerG, const Unit& unit, std::optional<double> density,
                                std::string_view material);

// The conversions across a density, for a unit known to be a length or a stopping power per
// length: FromMassThickness and FromMassStopping give these very doubles, and so does every
// output that converts in a loop of its own.
inline double LengthOf(double gPerCm2, double density, const Unit& length) {
    return gPerCm2 / density / length.toBase;
}
inline double LinearStoppingOf(double mevCm2PerG, double density, const Unit& linear) {
    return mevCm2PerG * density / linear.toBase;
}

// An energy in MeV expressed in unit (an energy unit).
inline double FromMeV(double mev, const Unit& unit) { return mev / unit.toBase; }

// The message for a length asked of a table without density; how says how a front end takes one
// ("give one with --density G_CM3").
std::string NoDensityMessage(std::string_view material, const Unit& unit,
                             std::string_view how = "give one");

}  // namespace alpharange::calc
