#include "transport/depth_profiles.h"

namespace alpharange::transport {

DepthProfiles DepthProfilesOf(const Tally& tally) {
    DepthProfiles p;
    const Bins& bins = tally.implanted.bins;
    const auto n = static_cast<std::size_t>(bins.count);
    const double width = bins.top / bins.count;
    p.ions = tally.ions;
    p.edges = bins.Edges();
    const double perIon = tally.ions > 0 ? 1 / static_cast<double>(tally.ions) : 0;
    const double perBin = perIon / width;
    const auto sums = [&](const SumHistogram& h, std::vector<double>& out) {
        out.resize(n);
        for (std::size_t k = 0; k < n; ++k) out[k] = h.sums[k + 1].Value() * perBin;
    };
    p.implanted.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        p.implanted[k] = static_cast<double>(tally.implanted.counts[k + 1]) * perBin;
    p.implantedBeyond =
        static_cast<double>(tally.implanted.counts.front() + tally.implanted.counts.back()) *
        perIon;
    sums(tally.electronicDepth, p.electronic);
    sums(tally.nuclearDepth, p.nuclear);
    sums(tally.damageDepth, p.damage);
    sums(tally.vacancyDepth, p.vacancies);
    return p;
}

}  // namespace alpharange::transport
