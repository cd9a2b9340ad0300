#include "tests/transport/transport_fixture.h"

#include <gtest/gtest.h>

#include "calc/composition.h"
#include "tests/calc/built_tables.h"

namespace alpharange::transport::testing {

const ScatteringAngle& Angles() {
    static const ScatteringAngle angles;
    return angles;
}

TargetLayer Layer(const std::string& relative, double massThickness, const SchemeSettings& scheme) {
    const calc::Table& table = calc::testing::Built(relative);
    const auto composition = calc::MaterialComposition(table, std::nullopt);
    if (!composition) {
        ADD_FAILURE() << composition.error();
        std::abort();
    }
    auto layer = TargetLayer::Make({&table, massThickness, *composition, {}}, scheme, Angles());
    if (!layer) {
        ADD_FAILURE() << layer.error();
        std::abort();
    }
    return std::move(layer).value();
}

calc::Quantity Thickness(const char* text) {
    return calc::ParseQuantity(text, calc::QuantityKind::Thickness).value();
}

RunOutcome Run(const Target& target, double energyMeV, std::uint64_t ions, int threads,
               std::uint64_t firstIon) {
    HistorySettings settings;
    settings.beam.energyMeV = energyMeV;
    settings.seed = 7;
    RunRequest request;
    request.ions = ions;
    request.firstIon = firstIon;
    request.threads = threads;
    request.histograms.depth = {50, 1e-3};
    request.histograms.energy = {50, energyMeV};
    return RunIons(target, Angles(), settings, request);
}

}  // namespace alpharange::transport::testing
