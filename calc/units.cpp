// The known units and their names.
#include "calc/units.h"

#include <array>
#include <cmath>
#include <vector>

#include "calc/message_text.h"

namespace alpharange::calc {
namespace {

constexpr std::array<Unit, 5> energyUnits{{
    {"eV", Dimension::Energy, 1e-6},
    {"keV", Dimension::Energy, 1e-3},
    {"MeV", Dimension::Energy, 1},
    {"GeV", Dimension::Energy, 1e3},
    {"MeV/u", Dimension::Energy, HeliumMassU},
}};

constexpr std::array<Unit, 8> thicknessUnits{{
    {"nm", Dimension::Length, 1e-7},
    {"um", Dimension::Length, 1e-4},
    {"mm", Dimension::Length, 1e-1},
    {"cm", Dimension::Length, 1},
    {"m", Dimension::Length, 1e2},
    {"ug/cm2", Dimension::MassThickness, 1e-6},
    {"mg/cm2", Dimension::MassThickness, 1e-3},
    {"g/cm2", Dimension::MassThickness, 1},
}};

constexpr std::array<Unit, 4> stoppingUnits{{
    {"MeV cm2/g", Dimension::MassStopping, 1},
    {"MeV/(mg/cm2)", Dimension::MassStopping, 1e3},
    {"keV/um", Dimension::LinearStopping, 10},
    {"MeV/cm", Dimension::LinearStopping, 1},
}};

const char* KindName(QuantityKind kind) {
    switch (kind) {
        case QuantityKind::Energy:
            return "energy";
        case QuantityKind::Thickness:
            return "thickness";
        default:
            return "stopping power";
    }
}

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
        out += (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : static_cast<char>(b);
    }
    return out;
}

}  // namespace

namespace units {
const Unit MeV = energyUnits[2];
const Unit Micrometre = thicknessUnits[1];
const Unit GramPerCm2 = thicknessUnits[7];
const Unit MeVCm2PerGram = stoppingUnits[0];
const Unit KeVPerMicrometre = stoppingUnits[2];
}  // namespace units

std::span<const Unit> UnitsOf(QuantityKind kind) {
    switch (kind) {
        case QuantityKind::Energy:
            return energyUnits;
        case QuantityKind::Thickness:
            return thicknessUnits;
        default:
            return stoppingUnits;
    }
}

std::string KnownUnits(QuantityKind kind) {
    std::string out;
    for (const Unit& u : UnitsOf(kind)) {
        if (!out.empty()) out += ", ";
        out += u.symbol;
    }
    return out;
}

Result<Unit> FindUnit(std::string_view text, QuantityKind kind) {
    const std::string reduced = Reduced(text);
    // the known symbols reduced once
    static const std::array<std::vector<std::string>, 3> symbols = [] {
        std::array<std::vector<std::string>, 3> all;
        for (int k = 0; k < 3; ++k) {
            for (const Unit& u : UnitsOf(static_cast<QuantityKind>(k)))
                all[static_cast<std::size_t>(k)].push_back(Reduced(u.symbol));
        }
        return all;
    }();
    const std::span<const Unit> known = UnitsOf(kind);
    const std::vector<std::string>& names = symbols[static_cast<std::size_t>(kind)];
    for (std::size_t k = 0; k < known.size(); ++k) {
        if (names[k] == reduced) return known[k];
    }
    // "MeV/mg/cm2" and "MeV/(mg cm-2)" are common spellings of one of them
    if (kind == QuantityKind::StoppingPower &&
        (reduced == "mev/mg/cm2" || reduced == "mev/(mgcm-2)"))
        return stoppingUnits[1];
    if (kind == QuantityKind::StoppingPower && (reduced == "mevcm2g-1")) return stoppingUnits[0];
    return Error{"unknown " + std::string(KindName(kind)) + " unit '" + Quoted(text) +
                 "'; known: " + KnownUnits(kind)};
}

Unit ReadableLength(double cm) {
    const double a = std::abs(cm);
    const std::size_t k = a == 0 ? 1 : a < 1e-4 ? 0 : a < 0.1 ? 1 : a < 1 ? 2 : a < 100 ? 3 : 4;
    return thicknessUnits[k];  // nm, um, mm, cm, m
}

bool IsLinear(const Unit& unit) {
    return unit.dimension == Dimension::Length || unit.dimension == Dimension::LinearStopping;
}

}  // namespace alpharange::calc
