// alpharange-scattering-grid FILE: writes the C++ source of the stored scattering grids
// (physics/scattering_grid_data.h), the values as hexadecimal floating literals so that they
// read back bit for bit. Written aside and renamed into place.
#include <cstdio>
#include <string>
#include <vector>

#include "physics/elements.h"
#include "physics/nuclear_scattering_grid.h"

namespace {

using namespace alpharange::physics;

void WriteValues(std::FILE* f, const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf(f, "%a,%s", values[i], i % 4 == 3 ? "\n" : " ");
    std::fprintf(f, "\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: alpharange-scattering-grid FILE\n");
        return 2;
    }
    const std::string path = argv[1], aside = path + ".part";
    std::FILE* f = std::fopen(aside.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "alpharange-scattering-grid: cannot write %s\n", aside.c_str());
        return 1;
    }
    std::fprintf(f,
                 "// Written by alpharange-scattering-grid: the reduced nuclear stopping and "
                 "transport cross\n// sections of the universal potential on the reduced-energy "
                 "grid of\n// physics/nuclear_scattering_grid.h. Do not edit.\n"
                 "#include \"physics/nuclear_scattering_grid.h\"\n"
                 "#include \"physics/scattering_grid_data.h\"\n\n"
                 "namespace alpharange::physics {\nnamespace {\n\n"
                 "const double kLnStopping[ScatteringGridSize] = {\n");
    WriteValues(f, ComputeLnNuclearStoppingGrid());
    std::fprintf(f, "};\n\n");
    for (int z = 1; z <= MaxAtomicNumber; ++z) {
        std::fprintf(f, "const double kLnTransport%d[ScatteringGridSize] = {\n", z);
        WriteValues(f, ComputeLnTransportGrid(TransportMassRatio(z)));
        std::fprintf(f, "};\n\n");
    }
    std::fprintf(f, "const StoredTransportGrid kTransport[] = {\n");
    for (int z = 1; z <= MaxAtomicNumber; ++z)
        std::fprintf(f, "    {%a, kLnTransport%d},  // %s\n", TransportMassRatio(z), z,
                     std::string(Element(z).symbol).c_str());
    std::fprintf(f,
                 "};\n\n}  // namespace\n\n"
                 "std::span<const double> StoredLnNuclearStoppingGrid() { return kLnStopping; }\n"
                 "std::span<const StoredTransportGrid> StoredTransportGrids() { return kTransport; "
                 "}\n\n}  // namespace alpharange::physics\n");
    const bool ok = std::fflush(f) == 0 && !std::ferror(f);
    if (std::fclose(f) != 0 || !ok || std::rename(aside.c_str(), path.c_str()) != 0) {
        std::remove(aside.c_str());
        std::fprintf(stderr, "alpharange-scattering-grid: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
