// Finding a table by name among the built tables.
#include "calc/table_finder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/calc/built_tables.h"

namespace alpharange::calc {
namespace {

TEST(TableFinder, ListsTheBuiltTables) {
    const auto tables = ListTables(ALPHARANGE_BUILT_TABLES_DIR);
    ASSERT_EQ(tables.size(), 74u);
    EXPECT_EQ(tables.front().stem, "01-H");
    EXPECT_EQ(tables.front().title, "HYDROGEN");
    EXPECT_EQ(tables.back().stem, "Water, liquid");
    EXPECT_EQ(std::count_if(tables.begin(), tables.end(), [](const auto& e) { return e.element; }),
              26);
}

TEST(TableFinder, FindsByTitleFileNameOrUniquePrefix) {
    const auto tables = ListTables(ALPHARANGE_BUILT_TABLES_DIR);
    const std::string dir = ALPHARANGE_BUILT_TABLES_DIR;
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"water", "qec/Water, liquid.qec"},  // the title before its comma
        {"WATER, LIQUID", "qec/Water, liquid.qec"},
        {"water vap", "qec/Water vapor.qec"},  // a unique prefix
        {"Water vapor.qec", "qec/Water vapor.qec"},
        {"fe", "qe/26-Fe.qe"},  // an element's symbol
        {"26-fe", "qe/26-Fe.qe"},
        {"iron", "qe/26-Fe.qe"},
        {"mylar", "qec/Mylar (PET).qec"},
        {"aluminum", "qe/13-Al.qe"},  // exact beats the prefix of ALUMINUM OXIDE
        {"air", "qec/Air, dry.qec"},
    };
    for (const Case& c : cases) {
        const Result<std::string> path = FindTable(c.name, tables);
        ASSERT_TRUE(path) << c.name << ": " << path.error();
        EXPECT_EQ(*path, dir + "/" + c.file) << c.name;
    }
    // a path is taken as it is
    EXPECT_EQ(*FindTable(dir + "/qe/79-Au.qe", tables), dir + "/qe/79-Au.qe");
    EXPECT_EQ(*FindTable("no/such/file.qe", tables), "no/such/file.qe");
}

TEST(TableFinder, NoMatchSuggestsAndSeveralAreListed) {
    const auto tables = ListTables(ALPHARANGE_BUILT_TABLES_DIR);
    const Result<std::string> typo = FindTable("watr", tables);
    ASSERT_FALSE(typo);
    EXPECT_NE(typo.error().find("no table is called 'watr'; nearest: WATER"), std::string::npos)
        << typo.error();
    const Result<std::string> several = FindTable("wat", tables);
    ASSERT_FALSE(several);
    EXPECT_NE(several.error().find("'wat' matches 2 tables: WATER VAPOR; WATER, LIQUID"),
              std::string::npos)
        << several.error();
    const Result<std::string> bone = FindTable("bone", tables);
    ASSERT_FALSE(bone);
    EXPECT_NE(bone.error().find("BONE, COMPACT (ICRU); BONE, CORTICAL (ICRP)"), std::string::npos)
        << bone.error();
    const Result<std::string> none = FindTable("water", {});
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().find("no tables found"), std::string::npos);
}

// A user's own table beside the bundled ones: a whole title or file name beats a short name and a
// beginning, and a user's table never makes a bundled name ambiguous.
TEST(TableFinder, AUsersTableNeverMakesABundledNameAmbiguous) {
    std::vector<TableEntry> tables = ListTables(ALPHARANGE_BUILT_TABLES_DIR, TableOrigin::Bundled);
    const std::string dir = ALPHARANGE_BUILT_TABLES_DIR;
    const auto user = [](const char* stem, const char* title) {
        return TableEntry{std::string("/home/u/tables/qec/") + stem + ".qec", stem, title, false,
                          TableOrigin::User};
    };
    tables.push_back(user("Water", "Water"));
    tables.push_back(user("My water", "WATER, LIQUID"));
    tables.push_back(user("Steel A", "Steel A"));
    tables.push_back(user("Steel B", "Steel B"));
    struct Case {
        const char* name;
        const char* path;  // "" when refused
        const char* said;  // part of the refusal
    };
    const Case cases[] = {
        {"water", "/home/u/tables/qec/Water.qec", ""},   // the user's whole title
        {"WATER, LIQUID", "qec/Water, liquid.qec", ""},  // the bundled one, whose title it is too
        {"my water", "/home/u/tables/qec/My water.qec", ""},  // a file name
        {"water vap", "qec/Water vapor.qec", ""},
        {"air", "qec/Air, dry.qec", ""},
        {"steel", "", "'steel' matches 2 tables: Steel A; Steel B; give more of the name"},
        {"wat", "", "'wat' matches 4 tables: WATER VAPOR (bundled); WATER, LIQUID (bundled); "},
    };
    for (const Case& c : cases) {
        const Result<std::string> path = FindTable(c.name, tables);
        if (c.path[0] == '\0') {
            ASSERT_FALSE(path) << c.name << " gave " << *path;
            EXPECT_NE(path.error().find(c.said), std::string::npos) << path.error();
            continue;
        }
        ASSERT_TRUE(path) << c.name << ": " << path.error();
        EXPECT_EQ(*path, c.path[0] == '/' ? std::string(c.path) : dir + "/" + c.path) << c.name;
    }
}

}  // namespace
}  // namespace alpharange::calc
