// Arbitrary bytes as the layer file of alpharange-mc --layers, read as the command reads it and
// made into the target in front of water among a few seed tables: never a fault; a refusal is one
// line, names the file and, for a bad line, the line; a target made has the file's layers and the
// water behind them, each of a thickness at least 0 (the water's infinite).
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "tests/data/table_fixture.h"
#include "tools/common/layer_source.h"
#include "tools/mc/mc_target.h"
#include "transport/run_setup.h"
#include "transport/scattering_angle.h"

namespace {

using namespace alpharange;
using alpharange::fuzz::Fail;

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f = fuzz::ScratchFolder("mc_layers");
        std::filesystem::create_directories(f / "qec");
        const auto write = [&](const std::string& file, const std::string& title, int variant,
                               const std::string& composition) {
            auto lines = testing::SyntheticTableLines(title, variant);
            lines[2] = composition;
            lines[3] = "Density 1.000 g/cm3";
            testing::WriteFile((f / "qec" / file).string(), testing::JoinLines(lines));
        };
        write("Water, liquid.qec", "WATER, LIQUID", 0,
              "Composition by weight: H 0.111894 O 0.888106");
        write("Mylar.qec", "MYLAR", 1, "Composition by weight: H 0.041959 C 0.625017 O 0.333025");
        write("Bare.qec", "BARE", 2, "");
        return f;
    }();
    return folder;
}

const transport::ScatteringAngle& Angles() {
    static const transport::ScatteringAngle angles;
    return angles;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = (Folder() / "layers.txt").string();
    testing::WriteFile(file, std::string(reinterpret_cast<const char*>(data), size));
    tools::mc::McOptions o;
    o.material = "water";
    o.energyMeV = 5;
    o.tables = Folder().string();
    tools::LayerSource source;
    std::string error = source.FromFile(file);
    if (error.empty())
        error =
            source.ReadAll(o.layers, transport::MaxLayers - 1, transport::TooManyLayersMessage());
    if (!error.empty()) {
        fuzz::CheckOneLine(error, "the layer file");
        if (error.find(file) == std::string::npos) Fail("a refusal not naming the file: " + error);
        return 0;
    }
    for (const calc::LayerEntry& l : o.layers) {
        if (l.material.empty()) Fail("a layer without its material");
        if (!(l.thickness.value >= 0) || !std::isfinite(l.thickness.value))
            Fail("a layer's thickness outside its domain");
    }
    if (o.layers.size() > 64) return 0;  // a long file's target takes long to make
    const tools::mc::LoadedTarget target = tools::mc::LoadTarget(o, Angles());
    if (!target.error.empty()) {
        fuzz::CheckOneLine(target.error, "the target");
        return 0;
    }
    if (target.shown.size() != o.layers.size() + 1) Fail("the target's layers miscounted");
    for (std::size_t k = 0; k + 1 < target.shown.size(); ++k) {
        const double t = target.shown[k].massThickness;
        if (!(t >= 0) || !std::isfinite(t)) Fail("a layer's mass thickness outside its domain");
    }
    if (!std::isinf(target.shown.back().massThickness)) Fail("the water is not semi-infinite");
    return 0;
}
