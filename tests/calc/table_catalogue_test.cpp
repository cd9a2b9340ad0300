// The table catalogue: which folders are searched in which order, the merge of the user's tables
// with the bundled ones, and what a miss says; then the command over a user's own table.
#include "calc/table_catalogue.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/calc/built_tables.h"
#include "tests/data/temp_dir.h"

namespace alpharange::calc {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The built table at relative copied to to, with title as its line 2 when given.
void CopyTable(const std::string& relative, const fs::path& to, const std::string& title = "") {
    std::string text = Slurp(testing::BuiltTable(relative));
    if (!title.empty()) {
        const std::size_t start = text.find('\n') + 1;
        const std::size_t end = text.find_first_of("\r\n", start);
        text.replace(start, end - start, title);
    }
    fs::create_directories(to.parent_path());
    std::ofstream(to, std::ios::binary) << text;
}

class TableCatalogueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CopyTable("qe/26-Fe.qe", root_ / "bundled/qe/26-Fe.qe");
        CopyTable("qec/Air, dry.qec", root_ / "bundled/qec/Air, dry.qec");
        CopyTable("qec/Water, liquid.qec", root_ / "bundled/qec/Water, liquid.qec");
        CopyTable("qec/Water, liquid.qec", root_ / "user/qec/Water, liquid.qec", "MY WATER");
        CopyTable("qec/Water, liquid.qec", root_ / "user/qec/Water ice.qec", "WATER ICE");
        CopyTable("qec/Polyethylene.qec", root_ / "here/qec/Polyethylene.qec");
        CopyTable("qe/79-Au.qe", root_ / "named/qe/79-Au.qe");
        fs::create_directories(root_ / "empty");
    }
    std::string At(const char* relative) const { return (root_ / relative).string(); }
    alpharange::testing::TempDir scratch_{"alpharange-catalogue-"};
    const fs::path root_ = scratch_.path();
};

// Each case: the places, then every table listed (file name -> where it comes from) and what the
// description of the search says.
TEST_F(TableCatalogueTest, TheFirstPlaceThatAppliesGivesTheTables) {
    struct Case {
        const char* name;
        const char* explicitFolder;  // "" none
        const char* working;
        bool installed;  // the bundled set exists
        std::map<std::string, TableOrigin> expected;
        const char* said;  // in Description()
    };
    using O = TableOrigin;
    const Case cases[] = {
        {"user's tables merged over the bundled ones",
         "",
         "empty",
         true,
         {{"26-Fe.qe", O::Bundled},
          {"Air, dry.qec", O::Bundled},
          {"Water ice.qec", O::User},
          {"Water, liquid.qec", O::User}},
         "and qe and qec of the bundled tables"},
        {"the working directory's own replace them, with the user's beside them",
         "",
         "here",
         true,
         {{"Polyethylene.qec", O::Folder},
          {"Water ice.qec", O::User},
          {"Water, liquid.qec", O::User}},
         "and qe and qec of the working directory '"},
        {"an explicit folder comes first",
         "named",
         "here",
         true,
         {{"79-Au.qe", O::Folder}},
         "the bundled tables were left out: --tables names the folder"},
        {"nothing installed",
         "",
         "empty",
         false,
         {{"Water ice.qec", O::User}, {"Water, liquid.qec", O::User}},
         "the bundled tables were left out: none is installed (no folder"},
    };
    for (const Case& c : cases) {
        TablesPlaces places;
        if (*c.explicitFolder) places.explicitFolder = At(c.explicitFolder);
        places.explicitFrom = "--tables";
        places.workingFolder = At(c.working);
        places.userFolder = At("user");
        places.bundledCandidates = {At("installed"), c.installed ? At("bundled") : At("built")};
        const TableCatalogue catalogue = CatalogueOf(places);
        std::map<std::string, TableOrigin> listed;
        for (const TableEntry& e : catalogue.tables)
            listed[fs::path(e.path).filename().string()] = e.origin;
        EXPECT_EQ(listed, c.expected) << c.name;
        EXPECT_NE(catalogue.Description().find(c.said), std::string::npos)
            << c.name << ": " << catalogue.Description();
        // qe first, as every list shows them
        const bool elements = listed.count("26-Fe.qe") + listed.count("79-Au.qe") > 0;
        ASSERT_FALSE(catalogue.tables.empty());
        EXPECT_EQ(catalogue.tables.front().element, elements) << c.name;
    }
}

TEST_F(TableCatalogueTest, FindsTheUsersTableByTitleAndNamesTheFoldersOnAMiss) {
    TablesPlaces places;
    places.workingFolder = At("empty");
    places.userFolder = At("user");
    places.bundledCandidates = {At("bundled")};
    const TableCatalogue merged = CatalogueOf(places);
    EXPECT_EQ(FindTable("water ice", merged).value(), At("user/qec/Water ice.qec"));
    EXPECT_EQ(FindTable("my water", merged).value(), At("user/qec/Water, liquid.qec"));
    EXPECT_EQ(FindTable("iron", merged).value(), At("bundled/qe/26-Fe.qe"));
    const auto listed = ListMaterials(merged);
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed.front().density, 7.874);  // iron's line 4

    // started in a folder of tables, the user's own are still found beside them
    places.workingFolder = At("here");
    const TableCatalogue here = CatalogueOf(places);
    EXPECT_EQ(FindTable("water ice", here).value(), At("user/qec/Water ice.qec"));
    EXPECT_EQ(FindTable("polyethylene", here).value(), At("here/qec/Polyethylene.qec"));
    const Result<std::string> miss = FindTable("iron", here);
    ASSERT_FALSE(miss);
    EXPECT_NE(miss.error().find("searched qe and qec of the user's table folder '" + At("user") +
                                "' and qe and qec of the working directory '" + At("here") +
                                "'; the bundled tables were left out"),
              std::string::npos)
        << miss.error();
    // one folder asked for is that folder alone
    places.explicitFolder = At("named");
    const TableCatalogue named = CatalogueOf(places);
    EXPECT_FALSE(FindTable("water ice", named));
    EXPECT_EQ(named.SingleFolder(), At("named"));
}

// The command, started away from any tables, with a table made by alpharange-tables in the user's
// folder; then from a folder with a qe of its own.
TEST_F(TableCatalogueTest, TheCommandFindsTheUsersOwnTable) {
    const auto run = [&](const std::string& where, const std::string& tool,
                         const std::string& args) {
        const std::string command = "cd '" + At(where.c_str()) +
                                    "' && env -u ALPHARANGE_TABLES XDG_DATA_HOME='" + At("data") +
                                    "' '" + tool + "' " + args + " >'" + At("out.txt") + "' 2>'" +
                                    At("err.txt") + "'";
        const int status = std::system(command.c_str());
        return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                         Slurp(At("out.txt")) + Slurp(At("err.txt"))};
    };
    auto made =
        run("empty", ALPHARANGE_TABLES_TOOL, "--formula H2O --density 0.917 --title 'WATER ICE'");
    ASSERT_EQ(made.first, 0) << made.second;
    ASSERT_TRUE(fs::exists(At("data/alpharange/tables/qec/Water ice.qec")));

    const auto at = run("empty", ALPHARANGE_CALC_TOOL, "at 'water ice' 5 --csv");
    EXPECT_EQ(at.first, 0) << at.second;
    EXPECT_NE(at.second.find(",0.917,"), std::string::npos) << at.second;  // the ice's density
    const auto listed = run("empty", ALPHARANGE_CALC_TOOL, "materials");
    EXPECT_EQ(listed.first, 0) << listed.second;
    EXPECT_NE(listed.second.find("WATER ICE"), std::string::npos);
    EXPECT_EQ(std::count(listed.second.begin(), listed.second.end(), '\n'), 2 + 75)
        << listed.second;  // the search, the heading, 74 bundled tables and the user's

    // started from a folder with a qe of its own (as the program is started inside the bundled
    // tables), the user's table is still there; the bundled ones are not
    fs::create_directories(root_ / "shadow/qe");
    const auto shadowed = run("shadow", ALPHARANGE_CALC_TOOL, "at water 5");
    EXPECT_EQ(shadowed.first, 0) << shadowed.second;
    EXPECT_NE(shadowed.second.find("WATER ICE"), std::string::npos) << shadowed.second;
    const auto missing = run("shadow", ALPHARANGE_CALC_TOOL, "at gold 5");
    EXPECT_EQ(missing.first, 2);
    EXPECT_NE(missing.second.find("and qe and qec of the working directory '" + At("shadow") +
                                  "'; the bundled tables were left out"),
              std::string::npos)
        << missing.second;
    // --tables replaces the working directory's folders; one without qe or qec is refused
    EXPECT_EQ(run("shadow", ALPHARANGE_CALC_TOOL, "at gold 5 --tables '" + At("named") + "'").first,
              0);
    const auto refused =
        run("shadow", ALPHARANGE_CALC_TOOL, "at gold 5 --tables '" + At("empty") + "'");
    EXPECT_EQ(refused.first, 2);
    EXPECT_NE(refused.second.find("no folder qe or qec there"), std::string::npos)
        << refused.second;
}

}  // namespace
}  // namespace alpharange::calc
