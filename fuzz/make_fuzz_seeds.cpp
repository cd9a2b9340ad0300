// Writes the seed corpora of the fuzz targets into the folder given, one subfolder per
// target, from small synthetic fixtures. Usage: make_fuzz_seeds FOLDER
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/data/table_fixture.h"

namespace fs = std::filesystem;
using namespace alpharange::testing;

namespace {

void Write(const fs::path& dir, const std::string& name, const std::string& bytes) {
    fs::create_directories(dir);
    WriteFile((dir / name).string(), bytes);
}

std::string WithLine(std::vector<std::string> lines, int n, const std::string& text) {
    lines[n - 1] = text;
    return JoinLines(lines);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];

    const fs::path tables = root / "table_reader";
    const auto lines = SyntheticTableLines("SEED MATTER");
    Write(tables, "crlf.qe", JoinLines(lines, "\r\n"));
    Write(tables, "lf.qe", JoinLines(lines, "\n"));
    Write(tables, "cr-no-final.qe", JoinLines(lines, "\r", false));
    Write(tables, "bom.qe", "\xEF\xBB\xBF" + JoinLines(SyntheticTableLines("T\xC3\xADtulo")));
    Write(tables, "latin1-title.qe", JoinLines(SyntheticTableLines("FER \xE0 REPASSER")));
    Write(tables, "low-start.qe", JoinLines(SyntheticTableLines("LOW", 1, 0.01, 1e4)));
    auto commas = lines;
    for (int i = 1; i <= 122; ++i) {
        std::string& l = commas[9 + i];
        for (std::size_t p = l.find(' '); p != std::string::npos; p = l.find(' ', p + 3))
            l.replace(p, 1, " , ");
    }
    Write(tables, "commas.qe", JoinLines(commas));
    Write(tables, "six-fields.qe", WithLine(lines, 57, "1 2 3 4 5 6"));
    Write(tables, "not-a-number.qe", WithLine(lines, 11, "abc 1 2 3 4 5 6"));
    Write(tables, "descending.qe", WithLine(lines, 40, lines[10]));
    auto shortTable = lines;
    shortTable.resize(131);
    Write(tables, "131-lines.qe", JoinLines(shortTable));
    Write(tables, "two-lines.qe", "first\r\nsecond\r\n");

    const fs::path numbers = root / "parse_number";
    const char* texts[] = {"1.000E-03", "0.5MeV",      "1,5",     "2 0",   "1.5D-2",
                           "-.5",       "1e+",         ".",       "1e999", "4.9e-324",
                           "+3",        "\t1\t.\t5\n", "0.00012", "9.9996"};
    int k = 0;
    for (const char* t : texts) Write(numbers, "n" + std::to_string(k++), t);

    const fs::path doubles = root / "format_round_trip";
    const double values[] = {1,
                             0.001,
                             10000,
                             192.44,
                             9.9996,
                             0.00012,
                             1.0005,
                             1.0625,
                             -1.2345,
                             1e100,
                             5e-324,
                             1.7976931348623157e308,
                             2.2250738585072014e-308};
    k = 0;
    for (double v : values) {
        std::string bytes(sizeof v, '\0');
        std::memcpy(bytes.data(), &v, sizeof v);
        Write(doubles, "d" + std::to_string(k++), bytes);
    }
    const fs::path quantities = root / "quantity";
    k = 0;
    for (const char* t : {"5.3 MeV", "2 MeV/u", "12um", "12 \xC2\xB5m", "1.2 mg/cm2",
                          "7 ug/cm\xC2\xB2", "150 keV/um", "0.9 MeV/(mg/cm2)", "900 MeV cm2/g",
                          "-5 MeV", "1e400 GeV", "12", "5eV", "nan"})
        Write(quantities, "q" + std::to_string(k++), t);
    const fs::path layerLists = root / "layer_list";
    using namespace std::string_literals;
    Write(layerLists, "two",
          "mylar\0"
          "12um\0"
          "air\0"
          "3cm"s);
    Write(layerLists, "odd",
          "mylar\0"
          "12um\0"
          "air"s);
    Write(layerLists, "bare",
          "water\0"
          "12"s);
    const fs::path mcOptions = root / "mc_options";
    Write(mcOptions, "run",
          "water\0"
          "5.3\0"
          "--ions\0"
          "100\0"
          "--seed\0"
          "1\0"
          "--cutoff\0"
          "10eV"s);
    Write(mcOptions, "stack",
          "water\0"
          "5.3\0"
          "mylar\0"
          "12um\0"
          "--ions=10\0"
          "--seed=2\0"
          "--geometry\0"
          "stack\0"
          "--angle\0"
          "30\0"
          "--thickness\0"
          "1mm"s);
    Write(mcOptions, "record", "alpharange-mc-record-1|61|7|stack|1|0+10,20+5|0|0.5|tally1"s);
    const fs::path compositions = root / "composition";
    k = 0;
    for (const char* t :
         {"Composition by weight: H 0.111894 O 0.888106", "Composition by weight: Au 1.000000",
          "Composition by weight: H 0.5 H 0.5", "Composition by weight: Xx 1", "H2O", "Ca(OH)2",
          "H:0.111894,O:0.888106", "U:1", "Composition by weight: H 1e-300 U 1"})
        Write(compositions, "c" + std::to_string(k++), t);

    // tables the calculations take: the seed tables above, one with a density and a composition
    const fs::path calculations = root / "calculations";
    Write(calculations, "plain.qec", JoinLines(lines));
    auto stated = SyntheticTableLines("STATED", 2);
    stated[2] = "Composition by weight: H 0.111894 O 0.888106";
    stated[3] = "Density 1.0 g/cm3";
    Write(calculations, "stated.qec", JoinLines(stated));
    Write(calculations, "low-start.qec", JoinLines(SyntheticTableLines("LOW", 1, 0.01, 1e4)));

    // the first byte: bit 0 weight fractions, bit 1 a gas
    const fs::path materials = root / "user_material";
    k = 0;
    for (const std::string& t : {"\x00"
                                 "H2O"s,
                                 "\x01"
                                 "H:0.111894,O:0.888106"s,
                                 "\x02"
                                 "CO2"s,
                                 "\x00"
                                 "Ca(OH)2"s,
                                 "\x00"
                                 "C8H8.5"s,
                                 "\x01"
                                 "U:1"s,
                                 "\x00"
                                 "((H2O)2(CO)3)4"s})
        Write(materials, "m" + std::to_string(k++), t);

    // the first byte: how often the rest is repeated (one more than it)
    const fs::path streams = root / "line_stream";
    Write(streams, "energies",
          "\x85"
          "5\n6 MeV\r\n# comment\n\n2 MeV/u\r");
    Write(streams, "layers",
          "\x50"
          "mylar 12um\nwater, liquid 1 nm\r\nair@0.0012 3 cm\n");
    Write(streams, "bom",
          "\x00"
          "\xEF\xBB\xBF"
          "5\n"s);
    return 0;
}
