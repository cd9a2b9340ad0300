#include "ui/range/stop_profile_model.h"

namespace alpharange {

StopProfileModel StopProfileOf(const transport::DepthProfiles& profiles, double densityGPerCm3) {
    StopProfileModel m;
    const bool length = densityGPerCm3 > 0;
    // g/cm2 to µm, and per g/cm2 to per µm
    const double umPerGcm2 = length ? 1e4 / densityGPerCm3 : 1;
    const std::string per = length ? "µm" : "g/cm²";
    m.depthUnit = per;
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
    return m;
}

}  // namespace alpharange
