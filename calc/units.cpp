// The unit registry, and the lookups and lists made from it.
#include "calc/units.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "calc/message_text.h"
#include "data/ascii_text.h"
#include "data/number_format.h"

namespace alpharange::calc {
namespace {

using D = Dimension;
using K = QuantityKind;

// Each kind's units together, in the order the messages list them: the plain ones from the
// smallest, then those derived from them (MeV/u).
constexpr UnitEntry registry[] = {
    {{"eV", D::Energy, 1e-6}, K::Energy, "eV", {}, "", false},
    {{"keV", D::Energy, 1e-3}, K::Energy, "keV", {}, "", true},
    {{"MeV", D::Energy, 1}, K::Energy, "MeV", {}, "", true},
    {{"GeV", D::Energy, 1e3}, K::Energy, "GeV", {}, "", false},
    {{"MeV/u", D::Energy, HeliumMassU}, K::Energy, "MeV/u", {}, "per nucleon of helium-4", true},
    {{"nm", D::Length, 1e-7}, K::Thickness, "nm", {}, "", true},
    {{"um", D::Length, 1e-4}, K::Thickness, "\u00b5m", {}, "", true},
    {{"mm", D::Length, 1e-1}, K::Thickness, "mm", {}, "", true},
    {{"cm", D::Length, 1}, K::Thickness, "cm", {}, "", true},
    {{"m", D::Length, 1e2}, K::Thickness, "m", {}, "", true},
    {{"ug/cm2", D::MassThickness, 1e-6}, K::Thickness, "\u00b5g/cm\u00b2", {}, "", true},
    {{"mg/cm2", D::MassThickness, 1e-3}, K::Thickness, "mg/cm\u00b2", {}, "", true},
    {{"g/cm2", D::MassThickness, 1}, K::Thickness, "g/cm\u00b2", {}, "", true},
    {{"MeV cm2/g", D::MassStopping, 1},
     K::StoppingPower,
     "MeV cm\u00b2/g",
     {"MeV cm2 g-1"},
     "",
     false},
    {{"MeV/(mg/cm2)", D::MassStopping, 1e3},
     K::StoppingPower,
     "MeV/(mg/cm\u00b2)",
     {"MeV/mg/cm2", "MeV/(mg cm-2)"},
     "",
     false},
    {{"keV/um", D::LinearStopping, 10}, K::StoppingPower, "keV/\u00b5m", {}, "", false},
    {{"MeV/cm", D::LinearStopping, 1}, K::StoppingPower, "MeV/cm", {}, "", false},
};

// A unit's name reduced to what matching compares: lower case, no blanks, no "*" or middle dot,
// micro as "u", a square as "2".
std::string Reduced(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto b = static_cast<unsigned char>(text[k]);
        const auto next = k + 1 < text.size() ? static_cast<unsigned char>(text[k + 1]) : 0;
        if (b == ' ' || b == '\t' || b == '*') continue;
        if (b == 0xC2 && next == 0xB7) {  // U+00B7 middle dot
            ++k;
            continue;
        }
        if ((b == 0xC2 && next == 0xB5) || (b == 0xCE && next == 0xBC)) {  // micro sign, mu
            out += 'u';
            ++k;
            continue;
        }
        if (b == 0xC2 && next == 0xB2) {  // superscript two
            out += '2';
            ++k;
            continue;
        }
        if (b == '^' && next == '2') continue;  // "cm^2": the 2 follows
        out += AsciiLower(static_cast<char>(b));
    }
    return out;
}

// The units of each kind, as UnitsOf gives them.
const std::array<std::vector<Unit>, 3>& ByKind() {
    static const std::array<std::vector<Unit>, 3> all = [] {
        std::array<std::vector<Unit>, 3> kinds;
        for (const UnitEntry& e : registry)
            kinds[static_cast<std::size_t>(e.kind)].push_back(e.unit);
        return kinds;
    }();
    return all;
}

// Every name of each line of the registry (symbol, shown name, aliases), reduced once.
const std::vector<std::vector<std::string>>& ReducedNames() {
    static const std::vector<std::vector<std::string>> all = [] {
        std::vector<std::vector<std::string>> names;
        for (const UnitEntry& e : registry) {
            std::vector<std::string> n{Reduced(e.unit.symbol), Reduced(e.shown)};
            for (std::string_view a : e.aliases)
                if (!a.empty()) n.push_back(Reduced(a));
            names.push_back(std::move(n));
        }
        return names;
    }();
    return all;
}

constexpr Unit Named(std::string_view symbol) {
    for (const UnitEntry& e : registry)
        if (e.unit.symbol == symbol) return e.unit;
    std::abort();  // a symbol of this file's own
}

}  // namespace

namespace units {
constinit const Unit MeV = Named("MeV");
constinit const Unit Micrometre = Named("um");
constinit const Unit GramPerCm2 = Named("g/cm2");
constinit const Unit MeVCm2PerGram = Named("MeV cm2/g");
constinit const Unit KeVPerMicrometre = Named("keV/um");
}  // namespace units

std::span<const UnitEntry> UnitRegistry() { return registry; }

const UnitEntry& EntryOf(const Unit& unit) {
    for (const UnitEntry& e : registry)
        if (e.unit == unit) return e;
    std::abort();  // every Unit is a copy of one of the registry's
}

std::span<const Unit> UnitsOf(QuantityKind kind) {
    return ByKind()[static_cast<std::size_t>(kind)];
}

const Unit& BaseUnit(Dimension dimension) {
    for (const UnitEntry& e : registry)
        if (e.unit.dimension == dimension && e.unit.toBase == 1) return e.unit;
    std::abort();  // every dimension has its base unit in the registry
}

std::string_view KindName(QuantityKind kind) {
    switch (kind) {
        case QuantityKind::Energy:
            return "energy";
        case QuantityKind::Thickness:
            return "thickness";
        default:
            return "stopping power";
    }
}

std::string KnownUnits(QuantityKind kind) { return UnitNames(kind); }

std::string UnitNames(QuantityKind kind, std::optional<Dimension> only, std::string_view last,
                      const Unit* except) {
    std::vector<std::string_view> names;
    for (const Unit& u : UnitsOf(kind))
        if ((!only || u.dimension == *only) && !(except && u == *except)) names.push_back(u.symbol);
    std::string out;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0) out += k + 1 == names.size() ? last : std::string_view(", ");
        out += names[k];
    }
    return out;
}

std::string Described(const Unit& unit) {
    const UnitEntry& e = EntryOf(unit);
    if (e.note.empty()) return std::string(unit.symbol);
    return std::string(unit.symbol) + " (" + std::string(e.note) + ", " +
           FormatShortest(unit.toBase) + " " + std::string(BaseUnit(unit.dimension).symbol) + ")";
}

std::string_view SpellingRules() {
    return "Letter case and blanks do not matter; micro may be written u, \u00b5 or \u03bc, a "
           "square 2, ^2 or \u00b2.";
}

std::vector<std::string_view> UnitChoices(QuantityKind kind) {
    std::vector<std::string_view> shown;
    for (const UnitEntry& e : registry)
        if (e.kind == kind && e.offered) shown.push_back(e.shown);
    return shown;
}

Result<Unit> FindUnit(std::string_view text, QuantityKind kind) {
    const std::string reduced = Reduced(text);
    const std::vector<std::vector<std::string>>& names = ReducedNames();
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (registry[k].kind != kind) continue;
        for (const std::string& n : names[k])
            if (n == reduced) return registry[k].unit;
    }
    return Error{"unknown " + std::string(KindName(kind)) + " unit '" + Quoted(text) +
                 "'; known: " + KnownUnits(kind)};
}

Unit ReadableLength(double cm) {
    static constexpr std::array<Unit, 5> lengths{Named("nm"), Named("um"), Named("mm"), Named("cm"),
                                                 Named("m")};
    const double a = std::abs(cm);
    const std::size_t k = a == 0 ? 1 : a < 1e-4 ? 0 : a < 0.1 ? 1 : a < 1 ? 2 : a < 100 ? 3 : 4;
    return lengths[k];
}

std::string ReadableFigures(double value) {
    const double a = std::abs(value);
    char buffer[40];
    if (a >= 1e4 && a < 1e5) {  // whole, where four figures would need an exponent
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    if (!(a >= 1e-6 && a < 1e-3)) return value == 0 ? std::string("0") : FourFigures(value);
    // "%.*f" with as many decimals as four significant figures need at this magnitude
    const int decimals = 3 - static_cast<int>(std::floor(std::log10(a)));
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    // rounding up to the next decade (0.00099996) gives a fifth figure: one decimal fewer
    if (std::string_view(buffer).find_first_of("123456789") + 4 < std::strlen(buffer))
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals - 1, value);
    return buffer;
}

std::string ValueText(double value, const Unit& unit, UnitText text) {
    const bool shown = text == UnitText::Shown;
    const std::string_view symbol = shown ? EntryOf(unit).shown : unit.symbol;
    const std::string number = value == 0 ? std::string("0")
                               : shown    ? ReadableFigures(value)
                                          : FourFigures(value);
    return number + " " + std::string(symbol);
}

std::string ReadableLengthText(double cm, std::optional<double> sigmaCm, UnitText text) {
    const Unit unit = ReadableLength(cm);
    std::string out = ValueText(cm / unit.toBase, unit, text);
    if (sigmaCm) out += " \u00b1 " + ValueText(*sigmaCm / unit.toBase, unit, text);
    return out;
}

Unit ReadableMassThickness(double g) {
    static constexpr std::array<Unit, 3> masses{Named("ug/cm2"), Named("mg/cm2"), Named("g/cm2")};
    const double a = std::abs(g);
    return masses[a == 0 ? 1 : a < 1e-3 ? 0 : a < 1 ? 1 : 2];
}

std::string ReadableMassThicknessText(double g, std::optional<double> sigmaG, UnitText text) {
    const Unit unit = ReadableMassThickness(g);
    std::string out = ValueText(g / unit.toBase, unit, text);
    if (sigmaG) out += " \u00b1 " + ValueText(*sigmaG / unit.toBase, unit, text);
    return out;
}

}  // namespace alpharange::calc
