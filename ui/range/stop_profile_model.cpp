#include "ui/range/stop_profile_model.h"

#include "transport/run_fields.h"

namespace alpharange {

StopProfileModel StopProfileOf(const transport::DepthProfiles& profiles, double densityGPerCm3,
                               const std::vector<StopLayer>& layers) {
    StopProfileModel m;
    const bool length = densityGPerCm3 > 0;
    // g/cm2 to µm, and per g/cm2 to per µm
    const double umPerGcm2 = length ? 1e4 / densityGPerCm3 : 1;
    const std::string per = length ? "µm" : "g/cm²";
    m.depthUnit = per;
    m.axisTitle = "Depth";
    for (double e : profiles.edges) m.edges.push_back(e * umPerGcm2);
    const auto add = [&](const std::string& name, const std::vector<double>& v, double scale) {
        StopProfileSeries s{name, {}};
        for (double x : v) s.values.push_back(x * scale / umPerGcm2);
        m.series.push_back(std::move(s));
    };
    m.valueTitle = "per ion per " + per + ", energies in keV";
    add("implanted ions", profiles.implanted, 1);
    add("electronic", profiles.electronic, 1e3);
    add("nuclear", profiles.nuclear, 1e3);
    add("damage energy", profiles.damage, 1e3);
    add("NRT vacancies", profiles.vacancies, 1);
    double start = 0;
    for (const StopLayer& l : layers) {
        m.layers.push_back({l.name, start, l.endGPerCm2 * umPerGcm2});
        start = l.endGPerCm2 * umPerGcm2;
    }
    return m;
}

StopProfileModel LeavingIonsOf(const transport::Tally& tally, bool energy) {
    StopProfileModel m;
    const transport::CountHistogram& back =
        energy ? tally.backscatteredEnergyBins : tally.backscatteredAngleBins;
    const transport::CountHistogram& through =
        energy ? tally.transmittedEnergyBins : tally.transmittedAngleBins;
    m.depthUnit = energy ? "MeV" : "°";
    m.axisTitle = energy ? "Energy" : "Angle from the normal";
    m.valueTitle = energy ? "per ion per MeV" : "per ion per degree";
    m.edges = back.bins.Edges();
    const double width = back.bins.top / back.bins.count;
    const auto add = [&](const std::string& name, const transport::CountHistogram& h) {
        StopProfileSeries s{name, transport::PerIon(h, tally.ions)};
        for (double& v : s.values) v /= width;
        m.series.push_back(std::move(s));
    };
    add("backscattered", back);
    add("transmitted", through);
    return m;
}

}  // namespace alpharange
