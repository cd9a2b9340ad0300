#include "transport/tally.h"

#include <charconv>
#include <cstdio>
#include <type_traits>
#include <utility>

namespace alpharange::transport {
namespace {

// Every field of a tally, in one order, for merging, comparing and writing alike: f is called
// with the same field of each of the tallies given.
template <class F, class... T>
void VisitFields(F&& f, T&... t) {
    f(t.ions...), f(t.stopped...), f(t.backscattered...), f(t.transmitted...);
    f(t.collisions...), f(t.flights...);
    f(t.depth1...), f(t.depth2...), f(t.depth3...), f(t.depth4...), f(t.lateral2...);
    f(t.path1...), f(t.path2...);
    f(t.incident...), f(t.electronic...), f(t.nuclear...), f(t.backscatteredEnergy...);
    f(t.transmittedEnergy...), f(t.cutoff...), f(t.damageEnergy...), f(t.vacancies...);
    f(t.implanted...), f(t.electronicDepth...), f(t.nuclearDepth...), f(t.damageDepth...);
    f(t.vacancyDepth...), f(t.backscatteredEnergyBins...), f(t.backscatteredAngleBins...);
    f(t.transmittedEnergyBins...), f(t.transmittedAngleBins...);
    // the cascades' fields, which a tally of the first form does not hold
    f(t.recoils...), f(t.sputtered...), f(t.cascadeVacancies...), f(t.interstitials...);
    f(t.replacements...), f(t.sputtered2...), f(t.recoilElectronic...), f(t.recoilAtRest...);
    f(t.sputteredEnergy...), f(t.bindingEnergy...), f(t.recoilsOut...);
    f(t.sputteredEnergyBins...), f(t.sputteredAngleBins...), f(t.sputteredElements...);
}

// The fields of a tally of the first form ("tally1"), before the cascades'.
constexpr std::size_t kFirstFormFields = 30;

// Every histogram of a tally, in the order of VisitFields.
template <class F, class... T>
void VisitHistograms(F&& f, T&... t) {
    VisitFields(
        [&](auto& first, auto&... rest) {
            using H = std::remove_cvref_t<decltype(first)>;
            if constexpr (std::is_same_v<H, CountHistogram> || std::is_same_v<H, SumHistogram>)
                f(first, rest...);
        },
        t...);
}

// Settings of one bin a histogram: a tally of scalars in effect.
const HistogramSettings kOneBin{{1, 1}, {1, 1}, {1, 1}, {1, 1}};

template <class H>
std::string BinsText(const H& h) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d:%a", h.bins.count, h.bins.top);
    return buffer;
}

}  // namespace

Tally::Tally(const HistogramSettings& h)
    : implanted(h.depth),
      electronicDepth(h.depth),
      nuclearDepth(h.depth),
      damageDepth(h.depth),
      vacancyDepth(h.depth),
      backscatteredEnergyBins(h.energy),
      backscatteredAngleBins(h.angle),
      transmittedEnergyBins(h.energy),
      transmittedAngleBins(h.angle),
      sputteredEnergyBins(h.sputteredEnergy),
      sputteredAngleBins(h.angle),
      sputteredElements(ElementBins) {}

bool Tally::Merge(const Tally& other) {
    bool sameBins = true;
    VisitFields(
        [&](const auto& a, const auto& b) {
            if constexpr (requires { a.bins; }) sameBins = sameBins && a.bins == b.bins;
        },
        std::as_const(*this), other);
    if (!sameBins) return false;
    VisitFields(
        [](auto& a, const auto& b) {
            using F = std::remove_reference_t<decltype(a)>;
            if constexpr (std::is_same_v<F, std::uint64_t>) {
                a += b;
            } else if constexpr (std::is_same_v<F, ExactSum>) {
                a.Merge(b);
            } else if constexpr (std::is_same_v<F, CountHistogram>) {
                if (b.queue) return;
                for (std::size_t i = 0; i < a.counts.size(); ++i) a.counts[i] += b.counts[i];
            } else {
                if (b.queue) return;
                for (std::size_t i = 0; i < a.sums.size(); ++i) a.sums[i].Merge(b.sums[i]);
            }
        },
        *this, other);
    return true;
}

bool Tally::operator==(const Tally& other) const { return Serialise() == other.Serialise(); }

std::string Tally::Serialise() const {
    std::string out = "tally2";
    VisitFields(
        [&](const auto& f) {
            using F = std::remove_cvref_t<decltype(f)>;
            out += ' ';
            if constexpr (std::is_same_v<F, std::uint64_t>) {
                out += std::to_string(f);
            } else if constexpr (std::is_same_v<F, ExactSum>) {
                out += f.Serialise();
            } else if constexpr (std::is_same_v<F, CountHistogram>) {
                out += BinsText(f);
                for (std::uint64_t c : f.counts) out += ',' + std::to_string(c);
            } else {
                out += BinsText(f);
                for (const ExactSum& s : f.sums) out += ',' + s.Serialise();
            }
        },
        *this);
    return out;
}

bool Tally::Deserialise(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t pos = 0; pos <= text.size();) {
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        words.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    if (words.empty() || (words[0] != "tally1" && words[0] != "tally2")) return false;
    // a tally of the first form ends before the cascades' fields, which stay empty
    const std::size_t fields = words[0] == "tally1" ? kFirstFormFields : SIZE_MAX;
    Tally t;
    std::size_t k = 1;
    bool ok = true;
    const auto readBins = [&](std::string_view w, Bins& bins,
                              std::vector<std::string_view>& items) {
        items.clear();
        for (std::size_t pos = 0; pos <= w.size();) {
            const std::size_t end = std::min(w.find(',', pos), w.size());
            items.push_back(w.substr(pos, end - pos));
            pos = end + 1;
        }
        const std::string head(items[0]);
        int count = 0;
        double top = 0;
        char tail = 0;
        if (std::sscanf(head.c_str(), "%d:%la%c", &count, &top, &tail) != 2 || count < 1 ||
            count > 1000000 || !(top > 0))
            return false;
        bins = Bins{count, top};
        items.erase(items.begin());
        return items.size() == static_cast<std::size_t>(count) + 2;
    };
    VisitFields(
        [&](auto& f) {
            using F = std::remove_reference_t<decltype(f)>;
            if (ok && k > fields) return;
            if (!ok || k >= words.size()) {
                ok = false;
                return;
            }
            const std::string_view w = words[k++];
            if constexpr (std::is_same_v<F, std::uint64_t>) {
                const auto r = std::from_chars(w.data(), w.data() + w.size(), f);
                ok = r.ec == std::errc{} && r.ptr == w.data() + w.size();
            } else if constexpr (std::is_same_v<F, ExactSum>) {
                ok = f.Deserialise(w);
            } else {
                std::vector<std::string_view> items;
                Bins bins;
                if (!readBins(w, bins, items)) {
                    ok = false;
                    return;
                }
                f = F(bins);
                for (std::size_t i = 0; i < items.size() && ok; ++i) {
                    if constexpr (std::is_same_v<F, CountHistogram>) {
                        const auto r = std::from_chars(
                            items[i].data(), items[i].data() + items[i].size(), f.counts[i]);
                        ok = r.ec == std::errc{} && r.ptr == items[i].data() + items[i].size();
                    } else {
                        ok = f.sums[i].Deserialise(items[i]);
                    }
                }
            }
        },
        t);
    if (!ok || k != words.size() || (fields != SIZE_MAX && k != fields + 1)) return false;
    *this = std::move(t);
    return true;
}

std::size_t HistogramBytes(const HistogramSettings& h) {
    const auto size = [](const Bins& b) { return static_cast<std::size_t>(b.count) + 2; };
    // depth: one count and four sums a bin; energy and angle: two counts a bin each, and the
    // sputtered atoms' energies, angles and elements
    return size(h.depth) * (sizeof(std::uint64_t) + 4 * sizeof(ExactSum)) +
           (2 * size(h.energy) + 3 * size(h.angle) + size(h.sputteredEnergy) + size(ElementBins)) *
               sizeof(std::uint64_t);
}

SharedTally::SharedTally(const HistogramSettings& h) : whole_(h) {
    VisitHistograms([&](const auto&) { locks_.emplace_back(); }, whole_);
}

Tally& SharedTally::AddWorker() {
    // a tally of one bin a histogram, its histograms then made queues to whole_'s
    Worker& w = workers_.emplace_back(Worker{Tally(kOneBin), {}});
    std::size_t k = 0;
    VisitHistograms(
        [&](auto& mine, auto& shared) {
            Locks& locks = locks_[k++];
            using H = std::remove_reference_t<decltype(mine)>;
            // an ion's deposits come in the order of its path: consecutive ones mostly lie in one
            // stripe, whose lock is held for all of them
            const auto apply = [&shared, &locks](const std::vector<BinQueue::Entry>& entries,
                                                 std::size_t n, auto&& add) {
                std::unique_lock<std::mutex> guard;
                std::size_t held = kStripes;
                for (const BinQueue::Entry& e : entries) {
                    const auto i = static_cast<std::size_t>(e.bin + 1);
                    const std::size_t stripe = i * kStripes / n;
                    if (stripe != held) {
                        // one lock at a time: the one held goes before the next is taken
                        if (guard) guard.unlock();
                        guard = std::unique_lock(locks.stripes[stripe]);
                        held = stripe;
                    }
                    add(i, e.value);
                }
            };
            BinQueue::Apply queued;
            if constexpr (std::is_same_v<H, CountHistogram>) {
                queued = [&shared, apply](const std::vector<BinQueue::Entry>& entries) {
                    apply(entries, shared.counts.size(),
                          [&](std::size_t i, double) { ++shared.counts[i]; });
                };
                mine.counts = {};
            } else {
                queued = [&shared, apply](const std::vector<BinQueue::Entry>& entries) {
                    apply(entries, shared.sums.size(),
                          [&](std::size_t i, double v) { shared.sums[i].Add(v); });
                };
                mine.sums = {};
            }
            mine.bins = shared.bins;
            mine.queue = w.queues.emplace_back(std::make_unique<BinQueue>(std::move(queued))).get();
        },
        w.tally, whole_);
    return w.tally;
}

Tally SharedTally::Merged() && {
    for (Worker& w : workers_) {
        for (const std::unique_ptr<BinQueue>& q : w.queues) q->Flush();
        whole_.Merge(w.tally);
    }
    workers_.clear();
    return std::move(whole_);
}

}  // namespace alpharange::transport
