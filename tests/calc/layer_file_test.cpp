// The layers file as the range window writes it and every reader reads it: written entries read
// back bit for bit with their lines, and a material that would not read back refused.
#include "calc/layer_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/units.h"

namespace alpharange::calc {
namespace {

TEST(LayerFile, WrittenLayersReadBackExactlyWithTheirLines) {
    const Unit um = FindUnit("um", QuantityKind::Thickness).value();
    const Unit mg = FindUnit("mg/cm2", QuantityKind::Thickness).value();
    const std::vector<LayerEntry> entries = {
        {"POLYETHYLENE TEREPHTHALATE (MYLAR)", {0.1 + 0.2, um}},  // no short decimal
        {"water, liquid@1.1", {1.5, mg}},
        {"air 5", {std::nextafter(3.0, 4.0), um}},  // a name ending in a number
    };
    const Result<std::string> text = LayerFileText(entries, "two\nremark lines");
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(text->substr(0, 21), "# two\n# remark lines\n");
    LayerFile file;
    file.OpenText(*text, "kept.txt");
    std::vector<LayerEntry> back;
    std::vector<std::int64_t> lines;
    ASSERT_EQ(file.ReadAll(back, 10, "too many", &lines), "");
    ASSERT_EQ(back.size(), entries.size());
    for (std::size_t k = 0; k < back.size(); ++k) {
        EXPECT_EQ(back[k].material, entries[k].material);
        EXPECT_EQ(back[k].thickness.value, entries[k].thickness.value);  // the same double
        EXPECT_EQ(back[k].thickness.unit, entries[k].thickness.unit);
    }
    EXPECT_EQ(lines, (std::vector<std::int64_t>{3, 4, 5}));
}

TEST(LayerFile, AMaterialThatWouldNotReadBackIsRefused) {
    const Unit um = FindUnit("um", QuantityKind::Thickness).value();
    for (const char* material : {"", "# remark", "two\nlines", "  "}) {
        const Result<std::string> text =
            LayerFileText({{"mylar", {1, um}}, {material, {1, um}}}, "");
        ASSERT_FALSE(text) << material;
        EXPECT_EQ(text.error().rfind("layer 2: ", 0), 0u) << text.error();
    }
}

TEST(LayerFile, TooManyLayersAreRefusedNamingTheFile) {
    LayerFile file;
    file.OpenText("a 1um\nb 1um\nc 1um\n", "stack.txt");
    std::vector<LayerEntry> back;
    EXPECT_EQ(file.ReadAll(back, 2, "more than 2 layers"), "stack.txt: more than 2 layers");
}

}  // namespace
}  // namespace alpharange::calc
