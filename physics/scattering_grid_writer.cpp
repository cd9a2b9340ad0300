// alpharange-scattering-grid FILE: writes the C++ source of the stored scattering grids
// (physics/scattering_grid_data.h); with --angles, that of the scattering angle's grid
// (physics/angle_grid.h). The values as hexadecimal floating literals, so that they read back bit
// for bit. Written aside and renamed into place.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "data/quoted_text.h"
#include "physics/angle_grid.h"
#include "physics/elements.h"
#include "physics/nuclear_scattering_grid.h"

namespace {

using namespace alpharange::physics;

#ifndef ALPHARANGE_VERSION
#define ALPHARANGE_VERSION "0"
#endif

constexpr const char* kHelp = R"(usage: alpharange-scattering-grid [--angles] FILE

A step of the build: computes the reduced nuclear stopping and transport cross
sections of the universal potential on their grid of reduced energies and
writes them as C++ source to FILE (written aside as FILE.part, then renamed),
so that the program need not compute them when it starts.

Options:
  --angles   write the centre-of-mass scattering angle's grid over the reduced
             energy and impact parameter instead (for the transport Monte Carlo)
  --help     this text
  --version  the version

Exit codes: 0 written; 1 FILE could not be written; 2 bad usage.

example: alpharange-scattering-grid build/scattering_grid_data.cpp
)";

void WriteValues(std::FILE* f, const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf(f, "%a,%s", values[i], i % 4 == 3 ? "\n" : " ");
    std::fprintf(f, "\n");
}

void WriteScatteringGrids(std::FILE* f) {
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
}

void WriteAngleGrid(std::FILE* f) {
    std::fprintf(f,
                 "// Written by alpharange-scattering-grid --angles: ln theta of the universal "
                 "potential on the\n// grid of physics/angle_grid.h. Do not edit.\n"
                 "#include \"physics/angle_grid.h\"\n\n"
                 "namespace alpharange::physics {\nnamespace {\n\n"
                 "const float kLnAngles[AngleGridEps * AngleGridV] = {\n");
    const std::vector<float> values = ComputeLnAngleGrid();
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf(f, "%af,%s", static_cast<double>(values[i]), i % 6 == 5 ? "\n" : " ");
    std::fprintf(f,
                 "\n};\n\n}  // namespace\n\n"
                 "std::span<const float> StoredLnAngleGrid() { return kLnAngles; }\n\n"
                 "}  // namespace alpharange::physics\n");
}

}  // namespace

int main(int argc, char** argv) {
    const bool angles = argc > 1 && std::string_view(argv[1]) == "--angles";
    if (angles) {
        --argc;
        ++argv;
    }
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::fputs(kHelp, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (first == "--version") {
        std::printf("alpharange-scattering-grid %s\n", ALPHARANGE_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (first.size() > 1 && first[0] == '-') {
        std::fprintf(stderr,
                     "alpharange-scattering-grid: unknown option '%s' (alpharange-scattering-grid "
                     "--help lists the options)\n",
                     alpharange::QuotedText(argv[1]).c_str());
        return 2;
    }
    if (argc != 2) {
        std::fprintf(stderr,
                     "alpharange-scattering-grid: give one FILE (alpharange-scattering-grid "
                     "--help explains it)\n");
        return 2;
    }
    const std::string path = argv[1], aside = path + ".part";
    std::FILE* f = std::fopen(aside.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "alpharange-scattering-grid: cannot write %s\n",
                     alpharange::QuotedText(aside, 200).c_str());
        return 1;
    }
    if (angles)
        WriteAngleGrid(f);
    else
        WriteScatteringGrids(f);
    const bool ok = std::fflush(f) == 0 && !std::ferror(f);
    if (std::fclose(f) != 0 || !ok || std::rename(aside.c_str(), path.c_str()) != 0) {
        std::remove(aside.c_str());
        std::fprintf(stderr, "alpharange-scattering-grid: cannot write %s\n",
                     alpharange::QuotedText(path, 200).c_str());
        return 1;
    }
    return 0;
}
