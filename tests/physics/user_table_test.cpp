// A user's table as every front end makes it: what is written reads back as it was described, at
// the limits of what a table file can state, and what a reader would refuse is never written.
#include "physics/user_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "data/density_line.h"
#include "data/table_file.h"
#include "data/table_reader.h"
#include "physics/composition_line.h"
#include "tests/data/table_fixture.h"

using namespace alpharange;
using namespace alpharange::physics;

namespace {

// Every element from H to U once.
std::string EveryElement() {
    return "HHeLiBeBCNOFNeNaMgAlSiPSClArKCaScTiVCrMnFeCoNiCuZnGaGeAsSeBrKrRbSrYZrNbMoTcRuRhPdAgCd"
           "InSnSbTeIXeCsBaLaCePrNdPmSmEuGdTbDyHoErTmYbLuHfTaWReOsIrPtAuHgTlPbBiPoAtRnFrRaAcThPaU";
}

}  // namespace

TEST(UserTable, WhatIsWrittenReadsBackAtTheLimitsOfATableFile) {
    const alpharange::testing::TempDir dir;
    struct Case {
        std::string title;
        double density;
        std::string formula;
        std::string refusal;  // "" when the table is written
    };
    const Case cases[] = {
        // line 2 is the title alone: the longest line a reader takes, and one byte more
        {std::string(MaxLineBytes, 'A'), 1, "H2O", ""},
        {std::string(MaxLineBytes + 1, 'A'), 1, "H2O", "not written: line 2: longer than 65536"},
        {"Eau \u00e9 \u6c34 \U0001F600", 1, "H2O", ""},
        {"tab\tand escape\x1B", 1, "H2O", ""},
        {std::string("nul\0inside", 10), 1, "H2O", ""},
        {"Latin-1 \xE9t\xE9", 1, "H2O", "the title is not valid UTF-8"},
        {"T", MinDensity, "H2O", ""},
        {"T", MaxDensity, "H2O", ""},
        {"T", 1.23456789, "H2O", ""},
        {"T", 9.9e-101, "H2O", "must be a number from 1e-100 to 1e100"},
        {"T", 1, EveryElement(), ""},
        // hydrogen is 4e-9 of the weight: line 3 would state it as 0.000000
        {"T", 1, "HU1000000", "not written: line 3: the fraction of H is not a number in (0, 1]"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir.File("t" + std::to_string(n++) + ".qec");
        const std::string shown = c.title.substr(0, 20) + " " + c.formula.substr(0, 20);
        UserTableRequest request;
        request.description.formula = c.formula;
        request.description.density = c.density;
        request.description.title = c.title;
        request.destination = TableDestination::File;
        request.file = path;
        const UserTableOutcome made = MakeUserTable(request);
        if (!c.refusal.empty()) {
            ASSERT_FALSE(made.made) << shown;
            EXPECT_EQ(made.refusedAt, UserTableStep::Description) << shown;
            EXPECT_NE(made.made.error().find(c.refusal), std::string::npos)
                << shown << ": " << made.made.error().substr(0, 200);
            EXPECT_FALSE(std::filesystem::exists(path)) << shown;
            continue;
        }
        ASSERT_TRUE(made.made) << shown << ": " << made.made.error().substr(0, 200);
        const TableReadResult read = ReadTableFile(path);
        ASSERT_TRUE(read.status) << shown << ": " << read.status.error().substr(0, 200);
        // the table in memory is the file's
        EXPECT_TRUE(read.table == made.made->table) << shown;
        const Material& m = made.made->described.material;
        EXPECT_EQ(read.table.title, m.title) << shown;
        const std::optional<double> density = ReadDensityLine(read.table.header[DensityLine]);
        ASSERT_TRUE(density) << shown;
        EXPECT_NEAR(*density / c.density, 1, 5e-6) << shown;
        const std::optional<CompositionResult> stated =
            ReadCompositionLine(read.table.header[CompositionLine]);
        ASSERT_TRUE(stated && *stated) << shown;
        ASSERT_EQ((*stated)->size(), m.composition.size()) << shown;
        for (std::size_t k = 0; k < m.composition.size(); ++k) {
            EXPECT_EQ((**stated)[k].z, m.composition[k].z) << shown;
            EXPECT_NEAR((**stated)[k].weight, m.composition[k].weight, 1e-6) << shown;
        }
    }
}

TEST(UserTable, EachStepRefusesWithItsOwnStepAndLeavesWhatWasThere) {
    const alpharange::testing::TempDir dir;
    const std::string kept = dir.File("kept.qec");
    alpharange::testing::WriteFile(kept, "my notes");
    UserTableRequest request;
    request.description.formula = "H2O";
    request.description.density = 1;
    request.description.title = "Water";
    request.destination = TableDestination::File;
    request.file = kept;
    request.replaceHint = "give --force";
    UserTableOutcome made = MakeUserTable(request);
    EXPECT_EQ(made.refusedAt, UserTableStep::Destination);
    EXPECT_EQ(made.made.error(), kept + ": exists and is left alone; give --force to replace it");
    request.replace = true;
    made = MakeUserTable(request);
    ASSERT_TRUE(made.made) << made.made.error();
    EXPECT_EQ(made.made->path, kept);
    EXPECT_EQ(ReadTableFile(kept).table, made.made->table);

    request.description.formula = "Xx";
    EXPECT_EQ(MakeUserTable(request).refusedAt, UserTableStep::Description);
    request.description.formula = "H2O";
    request.destination = TableDestination::Memory;
    made = MakeUserTable(request);
    ASSERT_TRUE(made.made);
    EXPECT_EQ(made.made->path, "");
    EXPECT_EQ(made.made->table.title, "WATER");
}
