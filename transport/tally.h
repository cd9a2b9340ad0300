// What a run counts and sums, per thread and per run: integer counts and exact sums only, so that
// tallies merge in any order, across threads and machines, to the same state bit for bit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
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

// Additions to a histogram that a run's workers share, one queue a worker: kept in a batch and
// applied a batch at a time by the function given (under the histogram's lock). Counts and exact
// sums do not depend on the order of their additions, so the shared histogram ends the same bit
// for bit whatever the threads and the batches.
class BinQueue {
  public:
    struct Entry {
        int bin;       // -1 below the first bin, count at or above the top
        double value;  // what is added to a sum; unused for a count
    };
    using Apply = std::function<void(const std::vector<Entry>&)>;

    explicit BinQueue(Apply apply) : apply_(std::move(apply)) { entries_.reserve(kBatch); }
    void Push(int bin, double value) {
        entries_.push_back({bin, value});
        if (entries_.size() == kBatch) Flush();
    }
    // Applies what is queued.
    void Flush() {
        if (entries_.empty()) return;
        apply_(entries_);
        entries_.clear();
    }

    static constexpr std::size_t kBatch = 4096;  // 64 KiB a queue

  private:
    std::vector<Entry> entries_;
    Apply apply_;
};

// A histogram holds its bins, or (a worker's, of a run that shares its histograms) only their
// edges and a queue to the shared histogram, the bins then empty.
struct CountHistogram {
    Bins bins;
    std::vector<std::uint64_t> counts;  // count + 2: below, the bins, at or above the top
    BinQueue* queue = nullptr;
    explicit CountHistogram(Bins b = {})
        : bins(b), counts(static_cast<std::size_t>(b.count) + 2, 0) {}
    void Add(double x) { AddToBin(bins.Index(x)); }
    void AddToBin(int bin) {
        if (queue)
            queue->Push(bin, 1);
        else
            ++counts[static_cast<std::size_t>(bin + 1)];
    }
};

struct SumHistogram {
    Bins bins;
    std::vector<ExactSum> sums;  // as CountHistogram's counts
    BinQueue* queue = nullptr;
    explicit SumHistogram(Bins b = {}) : bins(b), sums(static_cast<std::size_t>(b.count) + 2) {}
    void Add(double x, double value) { AddToBin(bins.Index(x), value); }
    void AddToBin(int bin, double value) {
        if (queue)
            queue->Push(bin, value);
        else
            sums[static_cast<std::size_t>(bin + 1)].Add(value);
    }
};

struct HistogramSettings {
    Bins depth;          // g/cm2
    Bins energy;         // MeV, of the ions that leave
    Bins angle{90, 90};  // degrees from the surface's normal, of the ions and atoms that leave
    Bins sputteredEnergy{100, 1e-4};  // MeV, of the sputtered atoms
};

// The sputtered atoms' elements: bin z - 1 holds element z.
inline constexpr Bins ElementBins{92, 92};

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
    // the recoil cascades, when followed: recoils followed, atoms sputtered through the entry
    // face, Frenkel pairs (a vacancy where an atom was displaced, an interstitial where it came to
    // rest) and replacements; the sputtered atoms' number squared per ion (for the yield's
    // standard error), and where the ions' nuclear energy went (MeV): the recoils' electronic
    // loss, what came to rest in the target (below the recoils' cut-off, and every transfer too
    // small to follow), the sputtered atoms' kinetic energy outside, the binding energies spent,
    // and what recoils carried out through the back
    std::uint64_t recoils = 0, sputtered = 0, cascadeVacancies = 0, interstitials = 0,
                  replacements = 0;
    ExactSum sputtered2, recoilElectronic, recoilAtRest, sputteredEnergy, bindingEnergy, recoilsOut;
    CountHistogram sputteredEnergyBins, sputteredAngleBins, sputteredElements;

    // Adds other's counts and sums; false (and nothing changed) when the bins differ. A histogram
    // of other's that queues its additions (a worker's) holds none: it is left out.
    bool Merge(const Tally& other);
    bool operator==(const Tally& other) const;

    // The state as one line of text and back; false for text that is not one.
    std::string Serialise() const;
    bool Deserialise(std::string_view text);
};

// The bytes a tally's histograms of these settings take.
std::size_t HistogramBytes(const HistogramSettings& h);

// The tally of a run whose workers share its histograms, for histograms too large to hold one
// each: a worker's tally keeps its own counts and sums and sends its histograms' additions to
// the shared histograms through queues, each sixteenth of a histogram's bins under a lock of its
// own, so that a worker holds some hundreds of KiB whatever the bins.
class SharedTally {
  public:
    explicit SharedTally(const HistogramSettings& h);
    SharedTally(const SharedTally&) = delete;
    SharedTally& operator=(const SharedTally&) = delete;

    // A worker's tally, valid as long as this; made before the workers start.
    Tally& AddWorker();
    // Once the workers are done: their queues applied, their counts and sums merged into the
    // shared histograms. The run's tally, the same as the workers' own tallies merged.
    Tally Merged() &&;

  private:
    struct Worker {
        Tally tally;
        std::vector<std::unique_ptr<BinQueue>> queues;
    };
    static constexpr std::size_t kStripes = 16;
    struct Locks {
        std::array<std::mutex, kStripes> stripes;  // each over a sixteenth of the bins, in order
    };
    Tally whole_;
    std::deque<Locks> locks_;  // one a histogram of whole_
    std::deque<Worker> workers_;
};

}  // namespace alpharange::transport
