// A material a user describes, from arbitrary text: the first byte chooses a formula or weight
// fractions and the phase, the rest is the composition. Never a fault; a description accepted
// gives a table or says why the model gives none, and the table written is one the calculations
// accept, with finite values, stating the composition it was made from on line 3.
//
// Formulas nested deeper than 32 parentheses are left out: the formula parser recurses once per
// parenthesis, and its limit on nesting is not in this tree yet.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "calc/table.h"
#include "fuzz/fuzz_checks.h"
#include "physics/material_description.h"
#include "physics/user_table.h"
#include "tests/data/table_fixture.h"

namespace {

using namespace alpharange;
using alpharange::fuzz::Fail;

std::string& TablePath() {
    static std::string path;
    return path;
}

int Nesting(std::string_view text) {
    int depth = 0, deepest = 0;
    for (const char c : text) {
        if (c == '(') deepest = std::max(deepest, ++depth);
        if (c == ')' && depth > 0) --depth;
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path dir = fuzz::ScratchFolder("user");
    TablePath() = (dir / "user.qec").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (Nesting(text) > 32) return 0;
    physics::MaterialDescription d;
    (data[0] & 1 ? d.fractions : d.formula) = std::string(text);
    d.gas = (data[0] & 2) != 0;
    d.density = d.gas ? 0.0012 : 1.0;
    d.title = "FUZZED MATTER";
    const physics::MaterialResult m = physics::MaterialFromDescription(d);
    if (!m) {
        if (m.error().find_first_of("\r\n") != std::string::npos)
            Fail("a refusal that is not one line: " + m.error());
        return 0;
    }
    double sum = 0;
    for (const auto& c : m->material.composition) {
        if (c.z < 1 || c.z > 92 || !(c.weight > 0) || !(c.weight <= 1))
            Fail("an element or weight out of its domain accepted");
        sum += c.weight;
    }
    if (std::abs(sum - 1) > 1e-9) Fail("weights that do not add up to 1");
    const physics::UserTable table = physics::ComputeUserTable(*m);
    if (!table.text) return 0;
    testing::WriteFile(TablePath(), *table.text);
    const calc::Result<calc::Table> read = calc::LoadTable(TablePath());
    if (!read) Fail("a user table the calculations refuse: " + read.error());
    for (int i = 1; i <= TableRows; ++i) {
        for (int c = 1; c <= 3; ++c) {
            if (!std::isfinite(read->rows().StoppingPower[c][i]))
                Fail("a stopping power not finite");
        }
    }
    if (!read->value().header[3].starts_with("Composition by weight: "))
        Fail("a user table without its composition on line 3");
    return 0;
}
