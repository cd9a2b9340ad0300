// A sample, a measured spectrum and a fit's windows as typed: what each reads, what it refuses
// and with which words; a sample made over the workspace's tables, checked against a hand
// computation of its areal density.
#include "ion_beam/sample_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "calc/table_catalogue.h"
#include "ion_beam/counts_text.h"
#include "ion_beam/sample_fit.h"
#include "ion_beam/spectrum.h"
#include "physics/table_header.h"
#include "physics/user_table.h"
#include "tests/calc/built_tables.h"
#include "tests/data/temp_dir.h"
#include "tests/ion_beam/built_workspace.h"
#include "tests/tools/command_run.h"

namespace alpharange::ion_beam {
namespace {

using testing::BuiltTables;

// The kind read from the text decides which field holds the number: a length or mass per area goes
// to quantity with its unit, atoms per area go to tfu. A reader of the result must look at kind
// first.
TEST(SampleText, ThicknessesAndTheirRefusals) {
    using Kind = SampleThickness::Kind;
    struct Case {
        const char* text;
        Kind kind;
        double value;  // tfu, or the quantity's value in its unit
        const char* unit;
    };
    // Blanks around the text and the case of tfu do not matter. The unit 1e15at/cm2 itself starts
    // with a number, so two numbers stand side by side: "2.5e3 1e15 atoms/cm²" must read as 2500
    // of the unit 1e15, not as 2.5e18 of anything.
    for (const Case& c :
         {Case{"12nm", Kind::Quantity, 12, "nm"},
          Case{" 1.5 ug/cm2 ", Kind::Quantity, 1.5, "ug/cm2"},
          Case{"600tfu", Kind::AtomsPerArea, 600, ""}, Case{"600 TFU", Kind::AtomsPerArea, 600, ""},
          Case{"600 1e15at/cm2", Kind::AtomsPerArea, 600, ""},
          Case{"2.5e3 1e15 atoms/cm²", Kind::AtomsPerArea, 2500, ""},
          Case{"substrate", Kind::Substrate, 0, ""}}) {
        // The checks below do not print the text themselves; this trace names the failing row.
        SCOPED_TRACE(c.text);
        const calc::Result<SampleThickness> t = ParseSampleThickness(c.text);
        ASSERT_TRUE(t) << t.error();
        EXPECT_EQ(t->kind, c.kind);
        // A substrate row takes the else branch with value 0, so it also checks that a substrate
        // leaves tfu at zero.
        if (c.kind == Kind::Quantity) {
            EXPECT_EQ(t->quantity.value, c.value);
            EXPECT_EQ(t->quantity.unit.symbol, c.unit);
        } else {
            EXPECT_EQ(t->tfu, c.value);
        }
    }
    struct Refused {
        const char* text;
        const char* says;
    };
    // A bare number is refused rather than given a default unit, and a decimal comma is refused
    // rather than read as 1.5 or 15. Zero is within the parser's range ("at least 0"); it is
    // MakeSample that turns a zero thickness down.
    for (const Refused& c :
         {Refused{"12", "give a unit"}, Refused{"12 furlongs", "tfu or 1e15at/cm2"},
          Refused{"-5tfu", "at least 0"}, Refused{"abc tfu", "not a number"},
          Refused{"1,5tfu", "use a decimal point"}}) {
        const calc::Result<SampleThickness> t = ParseSampleThickness(c.text);
        ASSERT_FALSE(t) << c.text;
        // Matching a fragment leaves the rest of the message free to change while the advice to
        // the user stays pinned.
        EXPECT_NE(t.error().find(c.says), std::string::npos) << c.text << ": " << t.error();
    }
}

TEST(SampleText, WordsAndLinesJoinAUnitToItsNumber) {
    const std::vector<std::string> words{"gold", "600", "tfu", "si", "12", "um", "c", "substrate"};
    const calc::Result<std::vector<SampleEntry>> w = ParseSampleWords(words);
    ASSERT_TRUE(w) << w.error();
    // Eight words give three layers because "600" takes "tfu" and "12" takes "um". Plain pairing
    // would also succeed in number, giving four wrong layers: gold 600, tfu si, 12 um, c
    // substrate.
    ASSERT_EQ(w->size(), 3u);
    EXPECT_EQ((*w)[0].thickness.tfu, 600);
    EXPECT_EQ((*w)[1].material, "si");
    EXPECT_EQ((*w)[1].thickness.quantity.value, 12);
    EXPECT_EQ((*w)[2].thickness.kind, SampleThickness::Kind::Substrate);
    // Gold and 5nm make a full pair, which leaves si alone as the second layer; layers are counted
    // from 1 in messages.
    const calc::Result<std::vector<SampleEntry>> odd =
        ParseSampleWords(std::vector<std::string>{"gold", "5nm", "si"});
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error(), "layer 2: 'si' has no thickness (give MATERIAL THICKNESS pairs)");

    // Comment lines, blank lines and carriage returns yield no entry, so five lines give three.
    // The material's own name may hold a comma and a blank, so neither can mark where the
    // thickness begins.
    const calc::Result<std::vector<SampleEntry>> lines = ParseSampleLines(
        "# a film on glass\r\nwater, liquid 100 nm\r\n\ngold 600 1e15at/cm2\nsilica substrate\n");
    ASSERT_TRUE(lines) << lines.error();
    ASSERT_EQ(lines->size(), 3u);
    EXPECT_EQ((*lines)[0].material, "water, liquid");
    EXPECT_EQ((*lines)[1].material, "gold");
    EXPECT_EQ((*lines)[1].thickness.tfu, 600);
    // The faulty entry is the second one but stands on the third line: skipped lines still count,
    // so the number matches what an editor shows.
    const calc::Result<std::vector<SampleEntry>> bad = ParseSampleLines("gold 5nm\n\nsi 12\n");
    ASSERT_FALSE(bad);
    // rfind with position 0 can match at the start alone, which makes this a test of the message's
    // prefix.
    EXPECT_EQ(bad.error().rfind("line 3: ", 0), 0u) << bad.error();
}

TEST(SampleText, MakesLayersOverTheWorkspace) {
    calc::Workspace tables = BuiltTables();
    const calc::Result<std::vector<SampleEntry>> entries =
        ParseSampleWords(std::vector<std::string>{"gold", "100nm", "silicon", "substrate"});
    ASSERT_TRUE(entries);
    std::vector<std::string> notes;
    // Notes are collected through an optional pointer; the calls further down leave it out and
    // still get their sample or refusal.
    const calc::Result<Sample> sample = MakeSample(tables, *entries, &notes);
    ASSERT_TRUE(sample) << sample.error();
    ASSERT_EQ(sample->layers.size(), 2u);
    // 100 nm at 19.32 g/cm3 over the atomic mass of gold, 196.966570 u (1 u = 1.66053906660e-24 g)
    EXPECT_NEAR(sample->layers[0].arealDensityTfu, 590.698, 1e-3);
    EXPECT_NE(sample->layers[0].straggling, nullptr);
    EXPECT_TRUE(sample->layers[1].substrate);
    EXPECT_TRUE(notes.empty());

    // The error class is checked beside the wording because a caller can tell a mistyped request
    // (Usage) from a readable one that cannot be computed (Refused) by the class alone.
    struct Refused {
        std::vector<std::string> words;
        const char* says;
        ErrorClass kind;
    };
    // In the last row "gold@0 5nm" is a single word, blank included, so the whole of it is the
    // material and the second word is its thickness.
    const Refused cases[] = {
        {{"nosuchthing", "5nm"}, "layer 1 (nosuchthing): ", ErrorClass::Usage},
        {{"silicon", "substrate", "gold", "5nm"},
         "is a substrate but not the last layer",
         ErrorClass::Refused},
        {{"gold", "0nm"}, "layer 1 (gold): its thickness must be", ErrorClass::Refused},
        {{"gold@0 5nm", "5nm"}, "layer 1", ErrorClass::Usage},
    };
    for (const Refused& c : cases) {
        const calc::Result<std::vector<SampleEntry>> e = ParseSampleWords(c.words);
        // Parsing has to succeed here: unknown names, a substrate above another layer and a zero
        // thickness are found by MakeSample, when the entries meet the tables.
        ASSERT_TRUE(e) << c.says;
        const calc::Result<Sample> s = MakeSample(tables, *e);
        ASSERT_FALSE(s) << c.says;
        EXPECT_NE(s.error().find(c.says), std::string::npos) << s.error();
        EXPECT_EQ(s.errorClass(), c.kind) << s.error();
    }
}

TEST(SampleText, ALayerWithoutCompositionIsRefusedUnlessOneIsGiven) {
    const std::filesystem::path dir = alpharange::testing::TestFolder("alpharange_sample_text_");
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the output stream at its end, so the file is complete on disk
        // before the workspace reads it.
        std::ifstream in(calc::testing::BuiltTable("qec/Water, liquid.qec"));
        std::ofstream out(dir / "bare.qec");
        int n = 0;
        // n counts from 0, so the third line of the water table is the one replaced; the other
        // lines are copied as they are, leaving a table that lacks nothing but its composition.
        for (std::string l; std::getline(in, l); ++n)
            out << (n == 2 ? "no composition" : l) << "\n";
    }
    calc::Workspace tables = BuiltTables();
    // The material may be a path to a table file instead of a name. Its thickness starts out
    // default and is filled in on the copy below.
    const std::vector<SampleEntry> entries{{(dir / "bare.qec").string(), {}}};
    std::vector<SampleEntry> layer = entries;
    layer[0].thickness.kind = SampleThickness::Kind::AtomsPerArea;
    layer[0].thickness.tfu = 100;
    const calc::Result<Sample> refused = MakeSample(tables, layer);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("layer 1 ("), std::string::npos) << refused.error();
    EXPECT_NE(refused.error().find("composition"), std::string::npos) << refused.error();
    // Same workspace, same layer: the composition set here is the one thing that differs from the
    // refused call, so it alone accounts for the success.
    tables.SetComposition("H2O");
    const calc::Result<Sample> given = MakeSample(tables, layer);
    ASSERT_TRUE(given) << given.error();
    ASSERT_EQ(given->layers[0].elements.size(), 2u);
    // by weight with the formula's masses, by atoms with the isotopes': the same to 1e-6
    EXPECT_NEAR(given->layers[0].elements[0].atomFraction, 2.0 / 3, 1e-6);
    std::filesystem::remove_all(dir);
}

// A table the model computed from a composition leans on the estimate of an element without a
// table of its own (hafnium; nickel alone likewise): the sample's notes say so once for that
// element, with the expected error the model states; a published table's fit (gold) and the
// oxygen of a table from a composition, whose curves are their own tables', get none.
TEST(SampleText, NotesAnElementWithoutATableOfItsOwn) {
    alpharange::testing::TempDir dir("ion_beam_notes-");
    // Both folders must exist before the tables are written or copied into them.
    std::filesystem::create_directories(dir / "qec");
    std::filesystem::create_directories(dir / "qe");
    struct Made {
        const char* formula;
        double density;
        const char* title;
        const char* file;
    };
    // The compound goes under qec and the element under qe, named by atomic number and symbol like
    // the gold table copied in beside it.
    for (const Made& m : {Made{"HfO2", 9.68, "Hafnium oxide", "qec/hfo2.qec"},
                          Made{"Ni", 8.9, "Nickel", "qe/28-Ni.qe"}}) {
        physics::UserTableRequest request;
        request.description.formula = m.formula;
        request.description.density = m.density;
        request.description.title = m.title;
        // With this destination the table is written to request.file, where the catalogue can find
        // it; the formula test further down leaves it unset and takes the rows from the outcome in
        // memory.
        request.destination = physics::TableDestination::File;
        request.file = dir.File(m.file);
        const physics::UserTableOutcome made = physics::MakeUserTable(request);
        ASSERT_TRUE(made.made) << made.made.error();
    }
    // Gold is the control: its table is a built one and not made here, so layer 1 must stay
    // without a note.
    std::filesystem::copy_file(calc::testing::BuiltTable("qe/79-Au.qe"), dir / "qe/79-Au.qe");
    calc::TableCatalogue catalogue;
    // The folder is listed after the three tables are in place, and the workspace then owns that
    // list.
    catalogue.tables = calc::ListTables(dir.path());
    calc::Workspace tables(std::move(catalogue));
    // The oxide is found by its title, typed here in another case than the one it was made with.
    const auto entries = ParseSampleWords(
        std::vector<std::string>{"gold", "10nm", "hafnium oxide", "20nm", "nickel", "substrate"});
    ASSERT_TRUE(entries) << entries.error();
    std::vector<std::string> notes;
    ASSERT_TRUE(MakeSample(tables, *entries, &notes));
    // The error text is fetched from the model, so the notes are held to whatever the model states
    // now instead of to a copied figure.
    const std::string expected = physics::ElementExpectedErrorText();
    // Two notes for three layers, in layer order: hafnium once for layer 2, nickel for layer 3,
    // and none for the oxide's oxygen.
    ASSERT_EQ(notes.size(), 2u) << ::testing::PrintToString(notes);
    EXPECT_TRUE(
        notes[0].starts_with("layer 2 (hafnium oxide): Hf has no table of its own; its "
                             "stopping curve is estimated from its own physics"))
        << notes[0];
    EXPECT_TRUE(notes[1].starts_with("layer 3 (nickel): Ni has no table of its own")) << notes[1];
    for (const std::string& n : notes) EXPECT_TRUE(n.ends_with("; " + expected)) << n;
    // The suffix check takes its text from the model, so it cannot tell whether that text says
    // anything useful; this line does.
    EXPECT_NE(expected.find("of total stopping: "), std::string::npos) << expected;
}

// A material that names no table but is a formula with its density is the model's table of it,
// row for row the one alpharange-tables writes; a formula without its density is refused saying
// how to give one, and a word that is no formula keeps the refusal of a name.
TEST(SampleText, AFormulaWithItsDensityIsTheModelsTable) {
    calc::Workspace tables = BuiltTables();
    std::vector<std::string> notes;
    const calc::Result<Sample> s = MakeSample(
        tables,
        ParseSampleWords(std::vector<std::string>{"HfO2@9.68", "20nm", "silicon", "substrate"})
            .value(),
        &notes);
    ASSERT_TRUE(s) << s.error();
    // The same formula, density and title are given to the model directly, as the reference for
    // the table MakeSample made on its own.
    physics::UserTableRequest request;
    request.description.formula = "HfO2";
    request.description.density = 9.68;
    request.description.title = "HfO2";
    const physics::UserTableOutcome made = physics::MakeUserTable(request);
    ASSERT_TRUE(made.made) << made.made.error();
    const SampleLayer& hafnia = s->layers[0];
    EXPECT_EQ(hafnia.name, "HfO2");
    // Exact equality, without a tolerance: both sides should come from one and the same
    // computation.
    EXPECT_EQ(hafnia.table->rows().StoppingPower, made.made->table.rows.StoppingPower);
    EXPECT_EQ(hafnia.table->density(), 9.68);
    ASSERT_EQ(hafnia.elements.size(), 2u);
    EXPECT_NEAR(hafnia.elements[0].atomFraction + hafnia.elements[1].atomFraction, 1, 1e-12);
    ASSERT_FALSE(notes.empty());
    EXPECT_TRUE(notes[0].starts_with("layer 1 (HfO2@9.68): Hf has no table of its own"))
        << notes[0];
    // asked again, the workspace's table: the same one, not made anew
    const calc::Result<Sample> again =
        MakeSample(tables, ParseSampleWords(std::vector<std::string>{"HfO2@9.68", "20nm"}).value());
    ASSERT_TRUE(again);
    // Pointers are compared, not rows, so an equal table computed a second time would fail here.
    EXPECT_EQ(again->layers[0].table, hafnia.table);

    const calc::Result<Sample> bare =
        MakeSample(tables, ParseSampleWords(std::vector<std::string>{"HfO2", "20nm"}).value());
    ASSERT_FALSE(bare);
    EXPECT_TRUE(bare.error().starts_with("layer 1 (HfO2): ")) << bare.error();
    EXPECT_TRUE(bare.error().ends_with("; as a formula, give its density: HfO2@G_CM3"))
        << bare.error();
    // Qq is no element, so a density after it does not make it a formula, and advice about
    // formulas would mislead. The refusal is that of an unknown name.
    const calc::Result<Sample> neither =
        MakeSample(tables, ParseSampleWords(std::vector<std::string>{"Qq2@3", "20nm"}).value());
    ASSERT_FALSE(neither);
    EXPECT_EQ(neither.error().find("formula"), std::string::npos) << neither.error();
    EXPECT_EQ(neither.errorClass(), ErrorClass::Usage);
}

// One column holds the counts in channel order; two columns hold the channel and its counts, with
// the channel column serving as a check on the order.
TEST(CountsText, ReadsOneOrTwoColumnsAndNamesTheBadLine) {
    struct Case {
        const char* text;
        std::vector<double> counts;
    };
    // A comma separates columns and is never a decimal sign here: "0,5" is channel 0 with 5
    // counts. Blanks and tabs separate as well, and the last line may lack its newline.
    for (const Case& c : {Case{"1\n2\n3", {1, 2, 3}}, Case{"0,5\r\n1,6\r\n", {5, 6}},
                          Case{"# counts\n\n 4 \n\t0\n", {4, 0}}, Case{"0 7\n1\t8\n", {7, 8}}}) {
        const calc::Result<std::vector<double>> n = ParseCounts(c.text);
        ASSERT_TRUE(n) << c.text << ": " << n.error();
        EXPECT_EQ(*n, c.counts) << c.text;
    }
    struct Refused {
        const char* text;
        const char* says;
    };
    // Channels must run 0, 1, 2 without a gap, so "2 3" after "0 1" is refused where 1 was due.
    // The first data line settles the number of columns for the rest, and a text with no counts is
    // an error, not an empty spectrum.
    for (const Refused& c : {Refused{"1\nabc\n", "line 2: 'abc': not a number"},
                             Refused{"1\n-2\n", "line 2: '-2': counts must be whole"},
                             Refused{"1.5\n", "line 1: '1.5': counts must be whole"},
                             Refused{"0 1\n2 3\n", "line 2: channel '2' where 1 was expected"},
                             Refused{"1\n2 3\n", "line 2: has 2 columns"},
                             Refused{"1 2 3\n", "line 1: give one count a line"},
                             Refused{"# nothing\n", "no counts"}}) {
        const calc::Result<std::vector<double>> n = ParseCounts(c.text);
        ASSERT_FALSE(n) << c.text;
        EXPECT_NE(n.error().find(c.says), std::string::npos) << n.error();
    }
}

TEST(SampleFit, WindowsAndTheCalibrationInverted) {
    const calc::Result<ChannelWindow> w = ParseChannelWindow("300:500");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->first, 300);
    EXPECT_EQ(w->last, 500);
    // Equal bounds count as an empty window, so the upper bound lies outside it: 300:500 spans 200
    // channels.
    EXPECT_NE(ParseChannelWindow("5:5").error().find("empty"), std::string::npos);
    EXPECT_EQ(ParseChannelWindow("a:5").errorClass(), ErrorClass::Usage);
    EXPECT_FALSE(ParseChannelWindow("-1:5"));
    // One calibration is linear and one has a quadratic term. The linear one matters because the
    // usual root formula would divide by its zero coefficient. Fractional channels show that the
    // inverse is not rounded to a whole channel.
    for (const Calibration& c : {Calibration{20, 1.9, 0}, Calibration{50, 2, 1e-4}}) {
        for (const double ch : {0.0, 1.5, 922.49}) {
            EXPECT_NEAR(ChannelAt(c, c.EnergyKeV(ch)), ch, 1e-9) << c.quadraticKeV;
        }
    }
}

// The sample itself is made without complaint, since it knows nothing of the beam; the energy
// meets the table's range in Simulate, which names the layer concerned.
TEST(SampleFit, AnEnergyOutsideTheTablesIsRefused) {
    calc::Workspace tables = BuiltTables();
    const calc::Result<Sample> s =
        MakeSample(tables, ParseSampleWords(std::vector<std::string>{"gold", "10nm"}).value());
    ASSERT_TRUE(s);
    Experiment e;
    e.energyMeV = 5000;
    const calc::Result<Spectrum> out = Simulate(s->layers, e);
    ASSERT_FALSE(out);
    EXPECT_NE(out.error().find("layer 1 (gold): 5000 MeV is outside the table"), std::string::npos)
        << out.error();
}

}  // namespace
}  // namespace alpharange::ion_beam

namespace alpharange::ion_beam {
namespace {

// A layer far thicker than the ions' range is a substrate: cut where its signal ends, however
// thick it is said to be.
TEST(SampleFit, ALayerThickerThanTheRangeIsASubstrate) {
    calc::Workspace tables = BuiltTables();
    // One default setup serves both spectra, so the thickness is the only thing that can set them
    // apart.
    const Experiment e;
    const calc::Result<Spectrum> substrate = Simulate(
        MakeSample(tables, ParseSampleWords(std::vector<std::string>{"gold", "substrate"}).value())
            .value()
            .layers,
        e);
    ASSERT_TRUE(substrate);
    // The second value is chosen by size: in atoms/cm2 it would be 1e300 x 1e15 = 1e315, past the
    // largest double (about 1.8e308), while the first still fits.
    for (const char* thickness : {"1e30tfu", "1e300tfu"}) {
        const calc::Result<Spectrum> thick = Simulate(
            MakeSample(tables,
                       ParseSampleWords(std::vector<std::string>{"gold", thickness}).value())
                .value()
                .layers,
            e);
        ASSERT_TRUE(thick);
        double a = 0, b = 0;
        // The substrate's channels are indexed by the thick layer's count, which relies on both
        // spectra having the same channels from the shared setup.
        for (std::size_t c = 0; c < thick->total.size(); ++c) {
            a += thick->total[c];
            b += substrate->total[c];
        }
        // Guards the ratio below: two spectra with next to no counts could agree without showing
        // anything.
        EXPECT_GT(b, 1e5);
        EXPECT_NEAR(a / b, 1, 1e-9) << thickness;
    }
}

}  // namespace
}  // namespace alpharange::ion_beam
