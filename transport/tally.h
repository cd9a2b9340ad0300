// What a run counts and sums, per thread and per run: integer counts and exact sums only, so that
// tallies merge in any order, across threads and machines, to the same state bit for bit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "transport/exact_sum.h"

namespace alpharange::transport {

// Equal bins over [0, top); what falls outside is counted apart.
struct Bins {
    int count = 100;
    double top = 1;  // g/cm2 for depths, MeV for energies, degrees for angles

    // The bin of x, or -1 below 0, count at or above top.
    int Index(double x) const {
        if (!(x >= 0)) return -1;
        const double s = x / top * count;
        return s >= count ? count : static_cast<int>(s);
    }
    // The k-th edge (0 to count), the same double wherever it is shown.
    double Edge(int k) const { return top * static_cast<double>(k) / count; }
    // Every edge, 0 to top: count + 1 of them.
    std::vector<double> Edges() const {
        std::vector<double> e(static_cast<std::size_t>(count) + 1);
        for (int k = 0; k <= count; ++k) e[static_cast<std::size_t>(k)] = Edge(k);
        return e;
    }
    bool operator==(const Bins&) const = default;
};

struct CountHistogram {
    Bins bins;
    std::vector<std::uint64_t> counts;  // count + 2: below, the bins, at or above the top
    explicit CountHistogram(Bins b = {})
        : bins(b), counts(static_cast<std::size_t>(b.count) + 2, 0) {}
    void Add(double x) { ++counts[static_cast<std::size_t>(bins.Index(x) + 1)]; }
};

struct SumHistogram {
    Bins bins;
    std::vector<ExactSum> sums;  // as CountHistogram's counts
    explicit SumHistogram(Bins b = {}) : bins(b), sums(static_cast<std::size_t>(b.count) + 2) {}
    void Add(double x, double value) {
        sums[static_cast<std::size_t>(bins.Index(x) + 1)].Add(value);
    }
};

struct HistogramSettings {
    Bins depth;          // g/cm2
    Bins energy;         // MeV, of the ions that leave
    Bins angle{90, 90};  // degrees from the surface's normal, of the ions that leave
};

struct Tally {
    explicit Tally(const HistogramSettings& h = {});

    std::uint64_t ions = 0, stopped = 0, backscattered = 0, transmitted = 0;
    std::uint64_t collisions = 0, flights = 0;
    // the stopped ions: depth (g/cm2) and its powers, lateral distance squared, path length
    ExactSum depth1, depth2, depth3, depth4, lateral2, path1, path2;
    // every ion: energy in and where it went, MeV
    ExactSum incident, electronic, nuclear, backscatteredEnergy, transmittedEnergy, cutoff;
    ExactSum damageEnergy, vacancies;  // MeV, displaced atoms
    CountHistogram implanted;
    SumHistogram electronicDepth, nuclearDepth, damageDepth, vacancyDepth;
    CountHistogram backscatteredEnergyBins, backscatteredAngleBins;
    CountHistogram transmittedEnergyBins, transmittedAngleBins;

    // Adds other's counts and sums; false (and nothing changed) when the bins differ.
    bool Merge(const Tally& other);
    bool operator==(const Tally& other) const;

    // The state as one line of text and back; false for text that is not one.
    std::string Serialise() const;
    bool Deserialise(std::string_view text);
};

}  // namespace alpharange::transport
