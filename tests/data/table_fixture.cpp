#include "tests/data/table_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace alpharange::testing {

std::string DataLine(double energy, double electronic, double nuclear, double total, double csda,
                     double projected, double detour, const std::string& sep) {
    const double v[] = {energy, electronic, nuclear, total, csda, projected, detour};
    std::string line;
    for (int k = 0; k < 7; ++k) {
        char field[32];
        std::snprintf(field, sizeof field, "%.3E", v[k]);
        if (k > 0) line += sep;
        line += field;
    }
    return line;
}

std::vector<std::string> SyntheticTableLines(const std::string& title, int variant,
                                             double firstEnergy, double lastEnergy) {
    std::vector<std::string> lines = {
        "Synthetic helium-ion table for tests",
        title,
        "",
        "Density 1.000 g/cm3",
        "",
        "Kinetic   Stopping power (MeV cm2/g)      Range (g/cm2)",
        "energy    Electronic Nuclear   Total      CSDA      Projected",
        "MeV",
        "----------------------------------------------------------",
        "",
    };
    const double span = std::log10(lastEnergy / firstEnergy);
    for (int i = 1; i <= TableRows; ++i) {
        const double e = firstEnergy * std::pow(10.0, span * (i - 1) / (TableRows - 1));
        const double el = (100.0 + 10 * variant) * std::sqrt(e) / (1 + e * e * 1e-3) + 1.0;
        const double nu = (30.0 + variant) / (1 + 200 * e);
        const double csda = 1e-2 * e * (1 + variant * 0.1);
        lines.push_back(DataLine(e, el, nu, el + nu, csda, 0.9 * csda, 0.5 + 0.001 * i));
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, const std::string& eol,
                      bool finalEol) {
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        text += lines[k];
        if (k + 1 < lines.size() || finalEol) text += eol;
    }
    return text;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

ReadStatus LoadFile(const std::string& path, const std::function<void()>& betweenPasses) {
    Module1::MaterialFile = path;
    return LoadMaterialTable(betweenPasses);
}

TableSnapshot TakeSnapshot() {
    return TableSnapshot{Module1::MaterialTable, Module1::MaterialTitle};
}

}  // namespace alpharange::testing
