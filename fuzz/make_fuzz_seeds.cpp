// Writes the seed corpora of the fuzz targets into the folder given, one subfolder per
// target, from small synthetic fixtures. Usage: make_fuzz_seeds FOLDER
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/data/table_fixture.h"
#include "transport/run_record.h"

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

// The JSON of a small run of ions first to first + count - 1, as alpharange-mc --json carries its
// record: two bins a histogram, the ions stopped but one, which is backscattered.
std::string RunJson(std::uint64_t first, std::uint64_t count, std::uint64_t seed, bool partial) {
    using namespace alpharange::transport;
    RunRecord r;
    r.config =
        "energy 5 spread 0 angle 0 cutoff 5e-06 straggling 0 geometry stack layer inf "
        "WATER, LIQUID 1:0.6666 8:0.3334";
    r.seed = seed;
    r.density = 1.0;
    r.slices = {{first, count}};
    r.partial = partial;
    r.seconds = 0.25;
    r.tally = Tally(HistogramSettings{Bins{2, 1e-3}, Bins{2, 5}, Bins{2, 90}});
    Tally& t = r.tally;
    t.ions = count;
    t.backscattered = 1;
    t.stopped = count - 1;
    for (std::uint64_t k = 0; k + 1 < count; ++k) {
        const double depth = 2e-4 * static_cast<double>(k + 1);
        t.depth1.Add(depth);
        t.depth2.Add(depth * depth);
        t.depth3.Add(depth * depth * depth);
        t.depth4.Add(depth * depth * depth * depth);
        t.lateral2.Add(depth * depth / 4);
        t.path1.Add(1.2 * depth);
        t.path2.Add(1.44 * depth * depth);
        t.implanted.Add(depth);
        t.electronicDepth.Add(depth, 4.5);
        t.nuclearDepth.Add(depth, 0.01);
    }
    t.incident.Add(5.0 * static_cast<double>(count));
    t.electronic.Add(4.5 * static_cast<double>(count));
    t.backscatteredEnergy.Add(0.5);
    t.backscatteredEnergyBins.Add(0.5);
    t.backscatteredAngleBins.Add(60);
    return "{\"ions\": " + std::to_string(count) + ", \"record\": \"" + WriteRecord(r) + "\"}\n";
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
    Write(mcOptions, "record", "alpharange-mc-record-2|61|7|stack|1|0+10,20+5|0|0.5|tally1"s);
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

    // the JSON files of runs, split at NUL bytes: two slices that merge, an overlap, another
    // seed, an interrupted run
    const fs::path runs = root / "merge_records";
    const std::string a = RunJson(0, 3, 1, false), b = RunJson(3, 4, 1, false);
    Write(runs, "two", a + '\0' + b);
    Write(runs, "three", a + '\0' + b + '\0' + RunJson(7, 2, 1, false));
    Write(runs, "overlap", a + '\0' + RunJson(2, 3, 1, false));
    Write(runs, "seeds", a + '\0' + RunJson(3, 3, 2, false));
    Write(runs, "partial", RunJson(0, 3, 1, true) + '\0' + b);

    // a link's state, split at NUL bytes: material, energy, unit, range, projected, layers
    const fs::path links = root / "url_state";
    Write(links, "water",
          "water\0"
          "5.3\0"
          "MeV\0"
          "40um\0"
          "projected\0"
          "mylar:12um,air@0.0012:3cm"s);
    Write(links, "iron",
          "fe\0"
          "2\0"
          "MeV/u\0"
          "1mg/cm2\0"
          "\0"
          "water:1mm,iron@7.9:1um"s);
    Write(links, "bare",
          "mylar\0"
          "5.3MeV\0"
          "\0"
          "12\0"
          "\0"
          "water:10um,mylar:5,:1um"s);

    // alpharange-mc's layer files
    const fs::path layerFiles = root / "mc_layers";
    Write(layerFiles, "good", "mylar 12um\nwater, liquid 1 mm\r\n# a comment\n\nbare 1um\r");
    Write(layerFiles, "no-unit", "mylar 12\n");
    Write(layerFiles, "density", "water@2 3 um\nmylar@1e-300 1 nm\n");
    return 0;
}
