// Layers as typed, one "MATERIAL[@G_CM3] THICKNESS" a line, made over a workspace's tables: what
// is left out, the density after '@', and each refusal named by its layer.
#include "calc/layer_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/calc/built_tables.h"

namespace alpharange::calc {
namespace {

Workspace BuiltTables() {
    TableCatalogue catalogue;
    catalogue.tables = ListTables(ALPHARANGE_BUILT_TABLES_DIR);
    return Workspace(std::move(catalogue));
}

TEST(LayerTables, ReadsOneLayerALineOverTheWorkspace) {
    Workspace tables = BuiltTables();
    const Result<std::vector<Layer>> layers = LayersOfLines(
        tables,
        "mylar 12um\n\n  # a window\n\tair@0.0024 3 mm\r\nwater, liquid 1.5mg/cm2\nmylar 1um");
    ASSERT_TRUE(layers) << layers.error();
    ASSERT_EQ(layers->size(), 4u);
    const Table& mylar = *(*layers)[0].table;
    EXPECT_EQ(mylar.title(), "POLYETHYLENE TEREPHTHALATE (MYLAR)");
    EXPECT_DOUBLE_EQ((*layers)[0].massThickness, 12e-4 * *mylar.density());
    // the density after '@' is the air's there
    EXPECT_EQ((*layers)[1].table->density(), 0.0024);
    EXPECT_DOUBLE_EQ((*layers)[1].massThickness, 0.3 * 0.0024);
    EXPECT_DOUBLE_EQ((*layers)[2].massThickness, 1.5e-3);
    // one table a material and density, however many layers name it
    EXPECT_EQ((*layers)[3].table, &mylar);
    EXPECT_EQ(tables.LoadedCount(), 3u);
}

// A layer typed in boxes of its own: the density box reads a density alone, and each refusal is in
// the words of the box it concerns (a density never reads as part of a file name).
TEST(LayerTables, BoxesOfALayer) {
    Workspace tables = BuiltTables();
    const Result<Layer> air = LayerOfBoxes(tables, {"air", " 0.0009 ", "3cm"});
    ASSERT_TRUE(air) << air.error();
    EXPECT_EQ(air->table->density(), 0.0009);
    EXPECT_DOUBLE_EQ(air->massThickness, 3 * 0.0009);
    const Result<Layer> water = LayerOfBoxes(tables, {"Water, liquid", "", "12um"});
    ASSERT_TRUE(water) << water.error();
    EXPECT_DOUBLE_EQ(water->massThickness, 12e-4);
    const struct {
        LayerBoxes boxes;
        std::string message;  // the whole refusal, or its start
    } cases[] = {
        {{"air", "0.0009 g/cm3", "3cm"},
         "density '0.0009 g/cm3': give the density in g/cm3, a number above 0"},
        {{"air", "0,0009", "3cm"}, "density '0,0009': use a decimal point: 0.0009"},
        {{"air", "-1", "3cm"}, "density '-1': give the density in g/cm3, a number above 0"},
        {{"air", "", "12"}, "12: give a unit, e.g. 12um or 1.2mg/cm2"},
        {{"airr", "0.0009", "3cm"}, "no table is called 'airr'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Result<Layer> layer = LayerOfBoxes(tables, c.boxes);
        ASSERT_FALSE(layer);
        EXPECT_EQ(layer.error().substr(0, c.message.size()), c.message) << layer.error();
    }
}

TEST(LayerTables, RefusalsNameTheLayer) {
    // a table without density, for a length
    Workspace tables = BuiltTables();
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "no layers (one MATERIAL THICKNESS a line)"},
        {"# only a remark\n\n", "no layers (one MATERIAL THICKNESS a line)"},
        {"mylar 12um\nwatr 1um", "layer 2: no table is called 'watr'"},
        {"mylar 12", "layer 1: 12: give a unit"},
        {"mylar\n", "layer 1: 'mylar' has no material or no thickness"},
        {"mylar 1um\n\nair@0 1um", "layer 2: 'air@0': "},
        {"air@1e101 1um", "layer 1: density 1e+101 g/cm3: must be a number from 1e-100 to 1e100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<std::vector<Layer>> layers = LayersOfLines(tables, c.text);
        ASSERT_FALSE(layers);
        EXPECT_EQ(layers.error().substr(0, c.message.size()), c.message) << layers.error();
    }
}

}  // namespace
}  // namespace alpharange::calc
