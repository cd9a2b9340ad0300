// A table file's composition line (line 3) and a composition typed by the user, on arbitrary text:
// never a fault; a composition accepted has elements 1 to 92, each once, with weights in (0, 1]
// adding up to 1; and the straggling built from it over a synthetic table gives finite variances
// that grow with energy.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "calc/composition.h"
#include "calc/straggling.h"
#include "calc/table.h"
#include "fuzz/fuzz_checks.h"
#include "tests/data/table_fixture.h"

namespace {

using namespace alpharange;
using alpharange::fuzz::Fail;

// A synthetic table, written once and loaded.
const calc::Table& Synthetic() {
    static const calc::Table table = [] {
        const std::string path = (fuzz::ScratchFolder("composition") / "synthetic.qec").string();
        testing::WriteFile(path, testing::JoinLines(testing::SyntheticTableLines()));
        calc::Result<calc::Table> t = calc::LoadTable(path);
        if (!t) Fail("the synthetic table does not load: " + t.error());
        return std::move(t).value();
    }();
    return table;
}

void CheckComposition(const std::vector<physics::Constituent>& composition) {
    if (composition.empty()) Fail("an empty composition accepted");
    std::set<int> seen;
    double sum = 0;
    for (const auto& c : composition) {
        if (c.z < 1 || c.z > 92) Fail("an atomic number out of 1 to 92");
        if (!seen.insert(c.z).second) Fail("an element twice");
        if (!(c.weight > 0 && c.weight <= 1)) Fail("a weight out of (0, 1]");
        sum += c.weight;
    }
    if (std::abs(sum - 1) > 1e-9) Fail("weights that do not add up to 1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TableValue value;
    value.header[3] = std::string(text);
    const auto stated = calc::CompositionFromHeader(value);
    if (stated && stated->error().find_first_of("\r\n") != std::string::npos)
        Fail("a refusal that is not one line: " + stated->error());
    const physics::CompositionResult typed = calc::CompositionFromText(text);

    for (const auto* composition :
         {stated && *stated ? &stated->value() : nullptr, typed ? &typed.value() : nullptr}) {
        if (!composition) continue;
        CheckComposition(*composition);
        const calc::Result<calc::Straggling> s = calc::Straggling::Build(Synthetic(), *composition);
        if (!s) Fail("a valid composition refused: " + s.error());
        double previous = 0;
        for (const double e : {0.001, 0.01, 0.1, 1.0, 10.0, 100.0, 1000.0}) {
            const double v = s->RangeVarianceG2PerCm4(e);
            if (!std::isfinite(v) || v < previous) Fail("a range variance not finite or falling");
            previous = v;
        }
        const double exit = s->ExitVarianceMeV2(5.0, 0.0, 4.0);
        if (!(exit > 0) || !std::isfinite(exit)) Fail("an exit variance not above 0");
    }
    return 0;
}
