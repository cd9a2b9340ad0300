// The record a run carries in its JSON, from which runs merge exactly: the settings that make the
// physics, the seed, the slices of ion indices followed, and the tally's exact state. One line
// of printable text without quotes or backslashes, so that it stands in a JSON string as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transport/history.h"
#include "transport/tally.h"

namespace alpharange::transport {

struct Slice {
    std::uint64_t first, count;  // ions first to first + count - 1
};

struct RunRecord {
    std::string config;  // as LoadTarget writes it
    std::uint64_t seed = 0;
    bool infinite = false;          // the geometry
    std::optional<double> density;  // g/cm3 of the one material, for lengths
    std::vector<Slice> slices;      // the ions followed, in order of first, none overlapping
    bool partial = false;           // interrupted: fewer ions followed than were asked for
    double seconds = 0;             // wall time of the ions, summed over the runs
    // with the recoil cascades followed: the target's elements, whose yields are reported
    std::optional<std::vector<int>> cascadeElements;
    Tally tally;
};

// The settings of a run that make its physics, as text: the beam, the cut-off, the geometry, each
// layer's thickness, material and atoms, and the cascades' binding energies when they are
// followed. Runs merge only when theirs are the same.
std::string ConfigOf(const Target& target, const HistorySettings& settings);

std::string WriteRecord(const RunRecord& record);
// Reads a record back; false for text that is not one.
bool ReadRecord(std::string_view text, RunRecord& record);

// The largest JSON output of a run that is read back to merge: a run at the most bins
// (run_limits.h) writes about 85 MB.
inline constexpr std::size_t MaxRunJsonBytes = std::size_t{512} << 20;

// The record of one JSON output of a run (alpharange-mc --json): the string of its "record" field.
// Gives the message when there is none ("no run record: not written by alpharange-mc --json").
std::string RecordFromJson(std::string_view json, RunRecord& record);

// The statistics a run reports, from its tally (none where no ion stopped): g/cm2 for the depths
// and paths, MeV per ion for the energies.
struct Statistics {
    double ions = 0;
    double stopped = 0, backscattered = 0, transmitted = 0;  // fractions
    std::optional<double> mean, meanStderr, sigma, sigmaStderr, skewness, skewnessStderr, kurtosis,
        kurtosisStderr, lateralSigma, pathMean;
    double vacanciesPerIon = 0;
    double damageMeVPerIon = 0;
    double incident = 0, electronic = 0, nuclear = 0, backscatteredMeV = 0, transmittedMeV = 0,
           cutoff = 0;
    double ionsPerSecond = 0;
    // with cascades: atoms sputtered per ion, by element in the order of the record's elements,
    // the sputtered atoms' mean energy outside (eV; none without any), Frenkel pairs and
    // replacements per ion, the energy reflected (a share of the incident), and where the ions'
    // nuclear energy went per ion (MeV)
    bool cascades = false;
    double sputteringYield = 0, sputteringYieldStderr = 0;
    std::vector<double> yieldByElement;
    std::optional<double> sputteredMeanEv;
    double cascadeVacancies = 0, interstitials = 0, replacements = 0, reflectedEnergyShare = 0;
    double recoilElectronic = 0, recoilAtRest = 0, sputteredMeV = 0, bindingMeV = 0,
           recoilsOutMeV = 0;
};

// The moments of the stopped ions' depth are central moments from the exact raw sums; the
// standard error of sigma is from the fourth moment, those of skewness and kurtosis (mu4 / mu2^2,
// 3 for a Gaussian) are normal theory, sqrt(6 / N) and sqrt(24 / N). The lateral sigma is along
// one axis, sqrt(<x^2 + y^2> / 2).
Statistics StatisticsOf(const RunRecord& record);

// Adds b to a: the same config and seed, no overlapping slices. A run interrupted merges as the
// ions it followed; the sum is not partial, its slices say which ions it holds. Gives "" or the
// reason they do not merge.
std::string MergeRecords(RunRecord& a, const RunRecord& b);

}  // namespace alpharange::transport
