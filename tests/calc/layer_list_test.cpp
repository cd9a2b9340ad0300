// A stack as typed: pairs of words on the command line, or one layer a line in a file.
#include "calc/layer_list.h"

#include <gtest/gtest.h>

namespace alpharange::calc {
namespace {

TEST(LayerList, PairsOfMaterialAndThickness) {
    const std::string_view words[] = {"mylar", "12um", "air@0.0009", "3 cm", "gold", "1.2mg/cm2"};
    const Result<std::vector<LayerEntry>> layers = ParseLayerList(words);
    ASSERT_TRUE(layers) << layers.error();
    ASSERT_EQ(layers->size(), 3u);
    EXPECT_EQ((*layers)[1].material, "air@0.0009");
    EXPECT_NEAR(InBase((*layers)[1].thickness), 3, 1e-15);
    EXPECT_EQ((*layers)[2].thickness.unit.dimension, Dimension::MassThickness);

    struct Case {
        std::vector<std::string_view> words;
        const char* message;
    };
    const Case refused[] = {
        {{}, "no layers"},
        {{"mylar", "12um", "air"}, "layer 2: 'air' has no thickness"},
        {{"mylar", "12"}, "layer 1: 12: give a unit, e.g. 12um or 1.2mg/cm2"},
        {{"mylar", "12um", "", "1um"}, "layer 2: the material name is empty"},
        {{"mylar", "-1um"}, "layer 1: '-1um': a value must be at least 0"},
        {{"mylar", "5 MeV"}, "unknown thickness unit 'MeV'"},
    };
    for (const Case& c : refused) {
        const Result<std::vector<LayerEntry>> r = ParseLayerList(c.words);
        ASSERT_FALSE(r) << c.message;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
    }
}

TEST(LayerList, OneLayerALine) {
    struct Case {
        const char* line;
        const char* material;
        double cm;  // or g/cm2
    };
    const Case cases[] = {
        {"mylar 12um", "mylar", 12e-4},
        {"  mylar   12 um  ", "mylar", 12e-4},
        {"water, liquid 5um", "water, liquid", 5e-4},
        {"Water, liquid\t2 mm", "Water, liquid", 0.2},
        {"qec/Air, dry.qec@0.0009 3cm", "qec/Air, dry.qec@0.0009", 3},
        {"gold 1.2 mg/cm2", "gold", 1.2e-3},
    };
    for (const Case& c : cases) {
        const Result<LayerEntry> l = ParseLayerLine(c.line);
        ASSERT_TRUE(l) << c.line << ": " << l.error();
        EXPECT_EQ(l->material, c.material) << c.line;
        EXPECT_NEAR(InBase(l->thickness), c.cm, 1e-15) << c.line;
    }
    for (const char* bad : {"", "mylar", "12um", "mylar 12", "mylar twelve um"}) {
        const Result<LayerEntry> l = ParseLayerLine(bad);
        EXPECT_FALSE(l) << bad;
    }
}

}  // namespace
}  // namespace alpharange::calc
