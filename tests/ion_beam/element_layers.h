// Layers of one element from the built tables, for the spectrum tests: the table, its straggling
// and the element's natural isotopes.
#pragma once

#include "calc/straggling.h"
#include "ion_beam/sample.h"
#include "tests/calc/built_tables.h"

namespace alpharange::ion_beam::testing {

struct ElementLayer {
    const calc::Table& table;
    calc::Straggling straggling;
    explicit ElementLayer(const char* file, int z)
        : table(calc::testing::Built(file)),
          straggling(calc::Straggling::Build(table, {{z, 1.0}}).value()) {}
    SampleLayer Layer(double tfu, bool substrate = false) const {
        SampleLayer l;
        l.name = table.title();
        l.table = &table;
        l.straggling = &straggling;
        l.elements = ElementsFromWeights({{Z(), 1.0}});
        l.arealDensityTfu = tfu;
        l.substrate = substrate;
        return l;
    }
    int Z() const { return table.title() == "GOLD" ? 79 : 14; }
};

inline const ElementLayer& Gold() {
    static const ElementLayer gold("qe/79-Au.qe", 79);
    return gold;
}
inline const ElementLayer& Silicon() {
    static const ElementLayer silicon("qe/14-Si.qe", 14);
    return silicon;
}

}  // namespace alpharange::ion_beam::testing
