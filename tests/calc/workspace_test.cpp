// The tables a front end works with: each read once per name and density, a density that makes a
// table of its own, forgetting, and the straggling of a table that states its composition, one
// that states none, and one given a composition.
#include "calc/workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/calc/built_tables.h"
#include "tests/data/table_fixture.h"

namespace alpharange::calc {
namespace {

namespace fs = std::filesystem;

// A tables folder of its own: water as built, and "BARE WATER", water whose line 3 states no
// composition.
class WorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder_.File("qec"));
        fs::copy_file(testing::BuiltTable("qec/Water, liquid.qec"), Water());
        Rewrite(Bare(), [](int line, const std::string& text) {
            return line == 2   ? std::string("no composition here")
                   : line == 1 ? std::string("BARE WATER")
                               : text;
        });
    }

    std::string Water() const { return folder_.File("qec/Water, liquid.qec"); }
    std::string Bare() const { return folder_.File("qec/Bare.qec"); }

    // Writes the water table to path with each line (from 0) as edit makes it.
    template <typename Edit>
    void Rewrite(const std::string& path, Edit edit) const {
        std::ifstream in(testing::BuiltTable("qec/Water, liquid.qec"));
        std::ostringstream out;
        std::string l;
        for (int n = 0; std::getline(in, l); ++n) out << edit(n, l) << "\n";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << out.str();
    }

    Workspace Over() const {
        TableCatalogue catalogue;
        catalogue.tables = ListTables(folder_.path());
        return Workspace(std::move(catalogue));
    }

    alpharange::testing::TempDir folder_;
};

TEST_F(WorkspaceTest, ReadsATableOncePerNameAndDensity) {
    Workspace w = Over();
    const Result<const Table*> first = w.Load("water", std::nullopt);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ((*first)->title(), "WATER, LIQUID");
    // the file changed on disk is not read again: the table asked for again is the one held
    Rewrite(Water(), [](int line, const std::string& text) {
        return line == 1 ? std::string("CHANGED") : text;
    });
    EXPECT_EQ(*w.Load("water", std::nullopt), *first);
    EXPECT_EQ((*w.Load("water", std::nullopt))->title(), "WATER, LIQUID");
    EXPECT_EQ(w.LoadedCount(), 1u);

    // a density makes a table of its own, with that density and the same rows; the first keeps
    // the file's
    const Result<const Table*> dense = w.Load("water", 2.5);
    ASSERT_TRUE(dense) << dense.error();
    EXPECT_NE(*dense, *first);
    EXPECT_EQ((*dense)->density(), 2.5);
    EXPECT_EQ((*first)->density(), 1.0);
    EXPECT_EQ((*dense)->rows().Range[Ranges::Csda][60], (*first)->rows().Range[Ranges::Csda][60]);
    EXPECT_EQ(*w.Load("water", 2.5), *dense);
    EXPECT_EQ(w.LoadedCount(), 2u);
}

TEST_F(WorkspaceTest, ForgettingReadsTheFilesAgainAndKeepsWhatIsHeld) {
    Workspace w = Over();
    const Result<std::shared_ptr<const LoadedTable>> held = w.Open("water", std::nullopt);
    ASSERT_TRUE(held) << held.error();
    Rewrite(Water(), [](int line, const std::string& text) {
        return line == 1 ? std::string("CHANGED") : text;
    });
    w.ForgetLoaded();
    EXPECT_EQ(w.LoadedCount(), 0u);
    EXPECT_EQ((*w.Load(Water(), std::nullopt))->title(), "CHANGED");
    // what was held before stays whole
    EXPECT_EQ((*held)->table.title(), "WATER, LIQUID");
    EXPECT_TRUE((*held)->straggling.Of((*held)->table));
}

TEST(Workspace, ForgetListsTheCatalogueAgain) {
    alpharange::testing::TempDir folder;
    fs::create_directories(folder.File("qec"));
    TablesPlaces places;
    places.explicitFolder = folder.path();
    places.explicitFrom = "--tables";
    Workspace w(places);
    EXPECT_TRUE(w.Catalogue().tables.empty());
    EXPECT_FALSE(w.Load("water", std::nullopt));
    fs::copy_file(testing::BuiltTable("qec/Water, liquid.qec"),
                  folder.File("qec/Water, liquid.qec"));
    EXPECT_TRUE(w.Catalogue().tables.empty());
    w.Forget();
    ASSERT_EQ(w.Catalogue().tables.size(), 1u);
    EXPECT_TRUE(w.Load("water", std::nullopt));
}

TEST_F(WorkspaceTest, TellsWhichStepRefused) {
    Workspace w = Over();
    const struct {
        const char* name;
        std::optional<double> density;
        OpenStep step;
        const char* words;
    } cases[] = {
        {"watr", std::nullopt, OpenStep::Find, "no table is called 'watr'"},
        {"/no/such/table.qec", std::nullopt, OpenStep::Read, "/no/such/table.qec"},
        {"water", 0.0, OpenStep::Density, "above 0"},
        {"water", 1e101, OpenStep::Density, "1e100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenStep step{};
        const auto opened = w.Open(c.name, c.density, &step);
        ASSERT_FALSE(opened);
        EXPECT_EQ(step, c.step);
        EXPECT_NE(opened.error().find(c.words), std::string::npos) << opened.error();
    }
    EXPECT_EQ(w.LoadedCount(), 0u);
}

TEST_F(WorkspaceTest, StragglingFromLineThreeOrFromTheCompositionGiven) {
    Workspace w = Over();
    const Table& water = **w.Load("water", std::nullopt);
    const Table& bare = **w.Load("bare", std::nullopt);
    // the table's own, built once
    const Result<const Straggling*> own = w.StragglingOf(water);
    ASSERT_TRUE(own) << own.error();
    EXPECT_EQ(*w.StragglingOf(water), *own);
    // a table that states none has none, and says so
    const Result<const Straggling*> none = w.StragglingOf(bare);
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().find("composition"), std::string::npos) << none.error();

    // given a composition, the table that states none takes it; water keeps its own line 3
    // unless the composition overrides it
    w.SetComposition("H2O");
    const Result<const Straggling*> given = w.StragglingOf(bare);
    ASSERT_TRUE(given) << given.error();
    EXPECT_EQ(*w.StragglingOf(water), *own);
    const double e = 5.3;
    // water by formula and water by its line 3: the same elements to the weights' figures
    EXPECT_NEAR((*given)->RangeVarianceG2PerCm4(e), (*own)->RangeVarianceG2PerCm4(e),
                1e-4 * (*own)->RangeVarianceG2PerCm4(e));
    w.SetComposition("Au");
    const Result<const Straggling*> gold = w.StragglingOf(water, true);
    ASSERT_TRUE(gold) << gold.error();
    EXPECT_NE(*gold, *own);
    EXPECT_GT(std::abs((*gold)->RangeVarianceG2PerCm4(e) / (*own)->RangeVarianceG2PerCm4(e) - 1),
              0.1);
}

}  // namespace
}  // namespace alpharange::calc
