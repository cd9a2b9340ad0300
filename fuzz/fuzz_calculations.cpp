// Arbitrary bytes as a table file: when the calculations accept it (calc::LoadTable), every
// calculation over it gives finite numbers or refuses. Checked at every row and between rows:
// the columns, the energy for a range, the range and exit-energy straggling (composition from
// line 3, else water's), and an ion through a stack of layers of the table.
//
// Few mutations of a file keep it a table, so bytes that are not one are read as changes to a
// good table instead, ten bytes a change (a row, a column, a double put there where the
// reader's rules allow it): that reaches the extreme tables the calculations accept.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calc/columns.h"
#include "calc/composition.h"
#include "calc/energy_for_range.h"
#include "calc/stack.h"
#include "calc/stack_straggling.h"
#include "calc/straggling.h"
#include "calc/table.h"
#include "data/density_line.h"
#include "data/table_reader.h"
#include "fuzz/fuzz_checks.h"
#include "tests/data/table_fixture.h"

namespace {

using namespace alpharange;
using alpharange::fuzz::Fail;

std::string& InputPath() {
    static std::string path;
    return path;
}

// A good table with a density and a composition, read once.
const TableValue& Good() {
    static const TableValue value = [] {
        auto lines = testing::SyntheticTableLines("GOOD", 2);
        lines[2] = "Composition by weight: H 0.111894 O 0.888106";
        lines[3] = "Density 1.0 g/cm3";
        const std::string path = InputPath() + ".good";
        testing::WriteFile(path, testing::JoinLines(lines));
        const TableReadResult read = ReadTableFile(path);
        if (!read.status.ok()) Fail("the good table does not load: " + read.status.error());
        return read.table;
    }();
    return value;
}

// The reader's rules for the rows: energies above 0 and ascending, stopping powers above 0,
// every number finite.
bool ReaderWouldTake(const MaterialTableData& t) {
    for (std::size_t i = 1; i <= static_cast<std::size_t>(TableRows); ++i) {
        if (!(t.Energy[i] > 0) || !std::isfinite(t.Energy[i])) return false;
        if (i > 1 && !(t.Energy[i] > t.Energy[i - 1])) return false;
        for (std::size_t c = 1; c <= 3; ++c) {
            if (!(t.StoppingPower[c][i] > 0) || !std::isfinite(t.StoppingPower[c][i])) return false;
        }
        for (std::size_t c = 1; c <= 2; ++c) {
            if (!std::isfinite(t.Range[c][i])) return false;
        }
    }
    return true;
}

// The good table with the changes the bytes give.
calc::Result<calc::Table> Changed(const std::uint8_t* data, std::size_t size) {
    TableValue value = Good();
    MaterialTableData& t = value.rows;
    for (std::size_t k = 0; k + 10 <= size; k += 10) {
        const std::size_t row = data[k] % TableRows + 1u;
        double x = 0;
        std::memcpy(&x, data + k + 2, sizeof x);
        double* const cells[] = {&t.Energy[row],
                                 &t.StoppingPower[Power::Electronic][row],
                                 &t.StoppingPower[Power::Nuclear][row],
                                 &t.StoppingPower[Power::Total][row],
                                 &t.Range[Ranges::Csda][row],
                                 &t.Range[Ranges::Projected][row]};
        double& cell = *cells[data[k + 1] % 6];
        const double before = cell;
        cell = x;
        if (!ReaderWouldTake(t)) cell = before;
    }
    return calc::Table::FromValue(std::move(value), "changed.qec");
}

void Finite(double v, const std::string& what) {
    if (!std::isfinite(v)) Fail(what + " is not finite: " + std::to_string(v));
}

void FiniteAtLeastZero(double v, const std::string& what) {
    if (!std::isfinite(v) || v < 0)
        Fail(what + " is not finite and at least 0: " + std::to_string(v));
}

// The energies checked: every row's and the geometric mean of every two neighbours.
std::vector<double> Energies(const calc::Table& t) {
    std::vector<double> out;
    const auto& e = t.rows().Energy;
    for (int i = 1; i <= TableRows; ++i) {
        out.push_back(e[i]);
        if (i < TableRows) {
            const double mid = std::sqrt(e[i]) * std::sqrt(e[i + 1]);
            if (mid > e[i] && mid < e[i + 1]) out.push_back(mid);
        }
    }
    return out;
}

void CheckColumnsAndRanges(const calc::Table& t, const std::vector<double>& energies) {
    for (const double e : energies) {
        const calc::Result<calc::Columns> c = calc::ColumnsAt(t, e);
        if (!c) continue;  // refused, with its message
        for (const double v :
             {c->electronic, c->nuclear, c->total, c->csda, c->projected, c->detour})
            Finite(v, "a column at " + std::to_string(e) + " MeV");
        for (const bool projected : {false, true}) {
            if (!t.RangeAscends(projected)) continue;
            const double r = projected ? c->projected : c->csda;
            const calc::Result<double> back = calc::EnergyForRange(t, r, projected);
            if (!back) continue;
            if (!(*back >= t.MinEnergy() && *back <= t.MaxEnergy()))
                Fail("an energy for a range outside the table: " + std::to_string(*back));
        }
    }
}

void CheckStraggling(const calc::Table& t, const std::vector<double>& energies) {
    calc::Result<std::vector<physics::Constituent>> elements =
        calc::MaterialComposition(t, std::nullopt);
    if (!elements) elements = calc::MaterialComposition(t, std::string_view("H2O"));
    if (!elements) Fail("water's composition refused: " + elements.error());
    const calc::Result<calc::Straggling> s = calc::Straggling::Build(t, *elements);
    if (!s) return;
    for (std::size_t k = 0; k < energies.size(); ++k) {
        const double e = energies[k];
        if (e >= t.MinEnergy() || s->LowEnergyTailStated())
            FiniteAtLeastZero(s->RangeVarianceG2PerCm4(e),
                              "the range variance at " + std::to_string(e) + " MeV");
        if (k > 0) {
            FiniteAtLeastZero(s->ExitVarianceMeV2(e, 0, energies[k - 1]),
                              "the exit variance from " + std::to_string(e) + " MeV");
        }
    }
    // through three layers, each a quarter of the largest range, and one of nothing
    const calc::Quantity quarter{t.MaxRange() / 4, calc::units::GramPerCm2};
    const calc::Quantity none{0, calc::units::GramPerCm2};
    std::vector<calc::Layer> layers;
    for (const calc::Quantity& q : {quarter, none, quarter, quarter}) {
        const calc::Result<calc::Layer> l = calc::MakeLayer(t, q);
        if (!l) Fail("a layer of a mass thickness refused: " + l.error());
        layers.push_back(*l);
    }
    calc::StackPass pass(t.MaxEnergy());
    calc::SpreadPass spread;
    for (const calc::Layer& l : layers) {
        const calc::Result<calc::LayerResult> r = pass.Next(l);
        if (!r) Fail("a layer refused below the table's top energy: " + r.error());
        for (const double v : {r->energyIn, r->energyOut, r->deposited, r->stopDepth})
            FiniteAtLeastZero(v, "a layer's energy or stop depth");
        if (r->energyOut > r->energyIn) Fail("a layer gives energy to the ion");
        const calc::LayerSpread sp = spread.Next(*r, &*s);
        FiniteAtLeastZero(sp.energyOutSigma, "a layer's exit energy sigma");
        FiniteAtLeastZero(sp.stopDepthSigma, "a layer's stop depth sigma");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path dir = fuzz::ScratchFolder("calc");
    InputPath() = (dir / "x.qec").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    calc::Result<calc::Table> t = calc::LoadTable(InputPath());
    if (!t) t = Changed(data, size);
    if (!t) return 0;
    if (const auto rho = t->density(); rho && !(*rho >= MinDensity && *rho <= MaxDensity))
        Fail("a table with a density outside the rule accepted");
    const std::vector<double> energies = Energies(*t);
    CheckColumnsAndRanges(*t, energies);
    CheckStraggling(*t, energies);
    return 0;
}
