// Setting up a run, as every front end does: the target from tables and thicknesses, what is
// refused and in which words, and the histograms' default bins.
#include "transport/run_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "calc/columns.h"
#include "calc/quantity.h"
#include "tests/calc/built_tables.h"
#include "tests/data/temp_dir.h"
#include "tests/transport/transport_fixture.h"

namespace alpharange::transport {
namespace {

using calc::testing::Built;
using testing::Angles;
using testing::Thickness;

// A copy of water's table whose line 3 states no composition, in a folder of the process's own.
calc::Table BareTable(const std::string& title) {
    const alpharange::testing::TempDir scratch("alpharange-run-setup-");
    const std::filesystem::path bare = scratch / (title + ".qec");
    {
        std::ifstream in(calc::testing::BuiltTable("qec/Water, liquid.qec"));
        std::ofstream out(bare);
        std::string l;
        for (int n = 0; std::getline(in, l); ++n)
            out << (n == 1 ? title : n == 2 ? "no composition here" : l) << "\n";
    }
    return calc::LoadTable(bare.string()).value();
}

TEST(RunSetup, MakesTheLayersInG_cm2FromLengthsAndTheirComposition) {
    const calc::Table& mylar = Built("qec/Mylar (PET).qec");
    const calc::Table& water = Built("qec/Water, liquid.qec");
    const calc::Result<Target> t = MakeTarget({{&mylar, Thickness("12um")}, {&water, std::nullopt}},
                                              Geometry::Stack, 5.3, std::nullopt, Angles());
    ASSERT_TRUE(t) << t.error();
    ASSERT_EQ(t->layers.size(), 2u);
    // 12 um of Mylar at its table's density
    EXPECT_NEAR(t->layers[0].massThickness(), 12e-4 * *mylar.density(), 1e-15);
    EXPECT_TRUE(std::isinf(t->layers[1].massThickness()));
    // water: hydrogen and oxygen, two to one by atoms
    ASSERT_EQ(t->layers[1].elements().size(), 2u);
    const TargetElement& h =
        t->layers[1].elements()[0].z == 1 ? t->layers[1].elements()[0] : t->layers[1].elements()[1];
    EXPECT_NEAR(h.atomFraction, 2.0 / 3, 1e-4);
}

// Layers of one table and thickness share one scheme; another thickness has its own (its flights
// are capped by it), the same as a target of that layer alone.
TEST(RunSetup, RepeatedLayersAreTheLayerMadeAlone) {
    const calc::Table& gold = Built("qe/79-Au.qe");
    const Target stack =
        MakeTarget(
            {{&gold, Thickness("1um")}, {&gold, Thickness("20nm")}, {&gold, Thickness("1um")}},
            Geometry::Stack, 5, std::nullopt, Angles())
            .value();
    for (const char* thickness : {"1um", "20nm"}) {
        SCOPED_TRACE(thickness);
        const Target alone =
            MakeTarget({{&gold, Thickness(thickness)}}, Geometry::Stack, 5, std::nullopt, Angles())
                .value();
        const TargetLayer& a = alone.layers[0];
        for (std::size_t k : thickness == std::string("1um") ? std::vector<std::size_t>{0, 2}
                                                             : std::vector<std::size_t>{1}) {
            const TargetLayer& l = stack.layers[k];
            EXPECT_EQ(l.massThickness(), a.massThickness());
            for (double e : {5.0, 0.5, 0.01})
                EXPECT_EQ(l.FlightAt(e).length, a.FlightAt(e).length) << k << " " << e;
        }
    }
}

TEST(RunSetup, RefusesInTheWordsEveryFrontEndShows) {
    const calc::Table& water = Built("qec/Water, liquid.qec");
    const calc::Table& gold = Built("qe/79-Au.qe");
    const calc::Table bareTable = BareTable("BARE");
    struct Case {
        std::vector<AskedLayer> layers;
        Geometry geometry;
        double energy;
        std::string words;
    } cases[] = {
        {{{&water, std::nullopt}}, Geometry::Stack, 2000, "outside the table"},
        {{{&gold, Thickness("1um")}, {&water, Thickness("0um")}},
         Geometry::Stack,
         5,
         "layer 2: give a thickness above 0"},
        {{{&water, std::nullopt}, {&gold, std::nullopt}},
         Geometry::Stack,
         5,
         "layer 1: only the last layer may be semi-infinite"},
        {{{&water, Thickness("1um")}},
         Geometry::Infinite,
         5,
         "the infinite geometry takes one material, without layers or a thickness"},
        {{{&gold, Thickness("1um")}, {&bareTable, std::nullopt}}, Geometry::Stack, 5, "layer 2: "},
    };
    for (const Case& c : cases) {
        const calc::Result<Target> t =
            MakeTarget(c.layers, c.geometry, c.energy, std::nullopt, Angles());
        ASSERT_FALSE(t) << c.words;
        EXPECT_NE(t.error().find(c.words), std::string::npos) << t.error();
    }
    // a target of more layers than it may hold
    const std::vector<AskedLayer> many(MaxLayers + 1, AskedLayer{&gold, Thickness("1nm")});
    const calc::Result<Target> tooMany =
        MakeTarget(many, Geometry::Stack, 5, std::nullopt, Angles());
    ASSERT_FALSE(tooMany);
    EXPECT_EQ(tooMany.error(),
              "more than 100000 layers: a target is held in memory, at most "
              "100000 layers");
    // the composition given stands in for the one the table lacks
    EXPECT_TRUE(MakeTarget({{&bareTable, std::nullopt}}, Geometry::Stack, 5, "H2O", Angles()));

    EXPECT_EQ(BeamEnergyRefusal(100.0001), "the energy 100.0001 MeV is outside 10 eV to 100 MeV");
    EXPECT_EQ(BeamEnergyRefusal(1e-5), "");
    EXPECT_EQ(CutoffRefusal(6, 5.3), "the cut-off 6e+06 eV is not below the energy 5.3 MeV");
    EXPECT_NE(CutoffRefusal(0, 5.3), "");
    EXPECT_NE(AngleRefusal(90), "");
    EXPECT_NE(AngleRefusal(std::nan("")), "");
    EXPECT_EQ(AngleRefusal(89.9), "");
}

TEST(RunSetup, DepthBinsReachOneAndAHalfRangesPastTheLastFrontOrTheTargetsEnd) {
    const calc::Table& mylar = Built("qec/Mylar (PET).qec");
    const calc::Table& water = Built("qec/Water, liquid.qec");
    const Beam beam{5.3, 0.1, 0};
    const Target foilOnWater = MakeTarget({{&mylar, Thickness("12um")}, {&water, std::nullopt}},
                                          Geometry::Stack, 5.3, std::nullopt, Angles())
                                   .value();
    const double front = foilOnWater.layers[0].massThickness();
    const double range = std::max(calc::RangeAt(mylar, 5.3), calc::RangeAt(water, 5.3));
    const HistogramSettings h = DefaultBins(foilOnWater, beam, 50);
    EXPECT_EQ(h.depth.count, 50);
    EXPECT_DOUBLE_EQ(h.depth.top, front + 1.5 * range);
    EXPECT_DOUBLE_EQ(h.energy.top, (5.3 + 5 * 0.1) * 1.0001);
    // a foil thinner than the range: the bins end at its back face
    const Target foil =
        MakeTarget({{&mylar, Thickness("12um")}}, Geometry::Stack, 5.3, std::nullopt, Angles())
            .value();
    EXPECT_DOUBLE_EQ(DefaultBins(foil, beam, 10).depth.top, foil.layers[0].massThickness());
    EXPECT_DOUBLE_EQ(DefaultBins(foil, beam, 10, 2e-4).depth.top, 2e-4);
}

std::vector<int> Elements(const TargetLayer& layer) {
    std::vector<int> z;
    for (const TargetElement& e : layer.elements()) z.push_back(e.z);
    return z;
}

// One composition serves one table: one material's, in place of its line 3's; in a stack, the
// one table's that states none. Refused where it would serve none or two, or does not read, in
// words that name the front end's option.
TEST(RunSetup, ACompositionServesOneTable) {
    const calc::Table& water = Built("qec/Water, liquid.qec");
    const calc::Table& gold = Built("qe/79-Au.qe");
    const calc::Table bare = BareTable("BARE"), other = BareTable("OTHER");
    const TargetExtras named{{}, "--composition", "--displacement-energy"};
    const auto make = [&](std::vector<AskedLayer> layers, std::optional<std::string_view> text) {
        return MakeTarget(layers, Geometry::Stack, 5, text, Angles(), {}, named);
    };
    const AskedLayer foil{&gold, Thickness("1um")};

    const calc::Result<Target> replaced = make({{&water, std::nullopt}}, "C2H4");
    ASSERT_TRUE(replaced) << replaced.error();
    EXPECT_EQ(Elements(replaced->layers[0]), (std::vector<int>{1, 6}));
    const calc::Result<Target> served = make({foil, {&bare, std::nullopt}}, "H2O");
    ASSERT_TRUE(served) << served.error();
    EXPECT_EQ(Elements(served->layers[0]), (std::vector<int>{79}));
    EXPECT_EQ(Elements(served->layers[1]), (std::vector<int>{1, 8}));
    EXPECT_TRUE(make({{&bare, Thickness("1um")}, foil, {&bare, std::nullopt}}, "H2O"));

    struct Refused {
        std::vector<AskedLayer> layers;
        std::optional<std::string_view> text;
        std::string words;
    } refused[] = {
        {{{&water, std::nullopt}}, "Xx", "--composition 'Xx': "},
        {{foil, {&water, std::nullopt}}, "H2O", "--composition: every layer's table states"},
        {{{&bare, Thickness("1um")}, {&other, std::nullopt}}, "H2O", "both state no composition"},
        {{foil, {&bare, std::nullopt}},
         std::nullopt,
         "states no composition on line 3; give --composition"},
    };
    for (const Refused& r : refused) {
        const calc::Result<Target> t = make(r.layers, r.text);
        ASSERT_FALSE(t) << r.words;
        EXPECT_NE(t.error().find(r.words), std::string::npos) << t.error();
    }
}

// Displacement energies asked for replace the defaults of their elements in every layer, read
// as "Si=15,C=28" or one by one, and make a config of their own (runs of other energies do not
// merge); an element no layer holds is refused.
TEST(RunSetup, DisplacementEnergiesReplaceTheDefaults) {
    const calc::Result<DisplacementEnergies> read = ReadDisplacementEnergies("Si=15, C=28.5");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, (DisplacementEnergies{{6, 28.5}, {14, 15}}));
    for (const char* bad : {"Si", "Xx=3", "Si=0.5", "Si=1e4", "Si=15,Si=16", "Si=abc", "Si=1,5",
                            "Si=1,", "Si=1,5eV"}) {
        const calc::Result<DisplacementEnergies> r = ReadDisplacementEnergies(bad);
        EXPECT_FALSE(r) << bad;
    }
    EXPECT_NE(ReadDisplacementEnergies("Si=0.5").error().find("outside 1 to 1000 eV"),
              std::string::npos);

    const calc::Table& silicon = Built("qe/14-Si.qe");
    const calc::Table& water = Built("qec/Water, liquid.qec");
    const TargetExtras asked{{{14, 30}}, "--composition", "--displacement-energy"};
    const HistorySettings settings;
    const Target byDefault =
        MakeTarget({{&silicon, std::nullopt}}, Geometry::Stack, 5, std::nullopt, Angles()).value();
    const Target given = MakeTarget({{&water, Thickness("1um")}, {&silicon, std::nullopt}},
                                    Geometry::Stack, 5, std::nullopt, Angles(), {}, asked)
                             .value();
    EXPECT_EQ(byDefault.layers[0].elements()[0].recoil.displacementEv, 21);
    EXPECT_EQ(given.layers[1].elements()[0].recoil.displacementEv, 30);
    EXPECT_EQ(given.layers[0].elements()[1].recoil.displacementEv, 25);  // oxygen's default
    const Target same = MakeTarget({{&silicon, std::nullopt}}, Geometry::Stack, 5, std::nullopt,
                                   Angles(), {}, {{{14, 21}}, "", ""})
                            .value();
    EXPECT_EQ(ConfigOf(same, settings), ConfigOf(byDefault, settings));
    const Target other = MakeTarget({{&silicon, std::nullopt}}, Geometry::Stack, 5, std::nullopt,
                                    Angles(), {}, asked)
                             .value();
    EXPECT_NE(ConfigOf(other, settings), ConfigOf(byDefault, settings));
    const calc::Result<Target> iron =
        MakeTarget({{&silicon, std::nullopt}}, Geometry::Stack, 5, std::nullopt, Angles(), {},
                   {{{26, 40}}, "", "--displacement-energy"});
    ASSERT_FALSE(iron);
    EXPECT_EQ(iron.error(), "--displacement-energy: no layer holds Fe");
}

}  // namespace
}  // namespace alpharange::transport
