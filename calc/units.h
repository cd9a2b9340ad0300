// The units of the calculations: energy, thickness (linear or mass thickness) and stopping power.
//
// Every unit converts by one factor to its dimension's base unit: MeV; cm; g/cm2; MeV cm2/g;
// MeV/cm. Crossing between a linear and a mass dimension needs a density (see quantity.h).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/result.h"

namespace alpharange::calc {

// The mass of a helium-4 atom in atomic mass units, by which an energy per nucleon in MeV/u is
// turned into a kinetic energy: E = 4.0026 u x (E/u).
inline constexpr double HeliumMassU = 4.0026;

enum class Dimension { Energy, Length, MassThickness, MassStopping, LinearStopping };

// What a quantity measures. A thickness (or a range) may be given as a length or as a mass
// thickness; a stopping power per mass thickness or per length.
enum class QuantityKind { Energy, Thickness, StoppingPower };

struct Unit {
    std::string_view symbol;  // as printed: "MeV", "um", "mg/cm2", "MeV cm2/g", "keV/um"
    Dimension dimension;
    double toBase;  // a value in this unit times toBase is the value in the base unit

    bool operator==(const Unit&) const = default;
};

// One line of the unit registry, the one list of units: the parser, the windows' unit choices,
// the command's help, the Python module's docstrings and the README's table are all made from
// it (a test holds the README to it).
struct UnitEntry {
    Unit unit;
    QuantityKind kind;
    std::string_view shown;                   // as the windows show it: "µm", "mg/cm²"
    std::array<std::string_view, 2> aliases;  // further spellings it is known by, "" for none
    std::string_view note;                    // what its name does not say, or ""
    bool offered;                             // among the windows' choices of unit
};

// Every unit, by kind (energy, thickness, stopping power), each kind in the order the messages
// and the help list it.
std::span<const UnitEntry> UnitRegistry();

// The registry's line of unit (one of UnitsOf's).
const UnitEntry& EntryOf(const Unit& unit);

// The known units of a kind, in the order the messages list them.
std::span<const Unit> UnitsOf(QuantityKind kind);

// The base unit of a dimension: MeV, cm, g/cm2, MeV cm2/g or MeV/cm.
const Unit& BaseUnit(Dimension dimension);

// "energy", "thickness", "stopping power".
std::string_view KindName(QuantityKind kind);

// "eV, keV, MeV, GeV, MeV/u": the symbols of UnitsOf(kind), for messages.
std::string KnownUnits(QuantityKind kind);

// The symbols of the units of kind, of dimension only when given, but for except, joined by ", "
// and the last two by last: UnitNames(Thickness, Length, " and ") is "nm, um, mm, cm and m".
std::string UnitNames(QuantityKind kind, std::optional<Dimension> only = std::nullopt,
                      std::string_view last = ", ", const Unit* except = nullptr);

// A unit's symbol with its note and factor when it has a note: "MeV/u (per nucleon of
// helium-4, 4.0026 MeV)"; otherwise the symbol alone.
std::string Described(const Unit& unit);

// The spellings FindUnit accepts besides a unit's symbol, shown name and aliases, in a sentence
// for help texts.
std::string_view SpellingRules();

// The windows' choices of unit of kind, as they show them: "keV", "MeV", "MeV/u".
std::vector<std::string_view> UnitChoices(QuantityKind kind);

// The unit of this kind that text names: its symbol, its shown name or an alias. Matching
// ignores letter case, blanks and a "*" or U+00B7 between words; "u", U+00B5 and U+03BC all
// stand for micro, "2", "^2" and U+00B2 for a square. Fails with "unknown energy unit 'MeVv';
// known: eV, keV, MeV, GeV, MeV/u".
Result<Unit> FindUnit(std::string_view text, QuantityKind kind);

// The base units and the common ones, by name.
namespace units {
extern const Unit MeV;
extern const Unit Micrometre;
extern const Unit GramPerCm2;
extern const Unit MeVCm2PerGram;
extern const Unit KeVPerMicrometre;
}  // namespace units

// The length unit for people to read cm (a length in cm) in: nm, um or mm for numbers from 1 to
// under 1000 of them, cm from 1 to 100 cm, m above; um for 0.
Unit ReadableLength(double cm);

// How a unit is written beside a number: as the command prints it ("um") or as the windows and
// the page show it ("µm").
enum class UnitText { Printed, Shown };

// A number for the windows and the page, where a person reads it beside its unit: four significant
// figures as FourFigures gives them, but in plain decimals from 1e-6 on ("0.0004845", where the
// command's columns print 4.845e-04) and whole from 10000 ("10000", not 1.000e+04); the exponent
// form only below 1e-6 and from 100000 on.
std::string ReadableFigures(double value);

// A value in unit for people: four figures and the unit after it ("2.469 cm", "0 um"), as the
// command prints it (FourFigures) or as the windows show it (ReadableFigures).
std::string ValueText(double value, const Unit& unit, UnitText text = UnitText::Printed);

// A length of cm in the unit ReadableLength picks for it, and its spread sigmaCm, when given, in
// the same unit after the number: "2.469 cm ± 0.03143 cm". Every place a person reads a length
// writes it so; files and exports keep full precision in their own units.
std::string ReadableLengthText(double cm, std::optional<double> sigmaCm = std::nullopt,
                               UnitText text = UnitText::Printed);

// The mass thickness unit for people to read g (in g/cm2) in: ug/cm2 below 1 mg/cm2, mg/cm2
// below 1 g/cm2, g/cm2 above; mg/cm2 for 0. And the value with its spread in it, as
// ReadableLengthText writes a length: "0.28 mg/cm2 ± 0.0123 mg/cm2".
Unit ReadableMassThickness(double g);
std::string ReadableMassThicknessText(double g, std::optional<double> sigmaG = std::nullopt,
                                      UnitText text = UnitText::Printed);

}  // namespace alpharange::calc
