// The domains of a run's settings, as every front end refuses what lies outside them: the beam's
// energy and angle, the cut-off, the geometry, the transfer cut. Each refusal is "" for a value
// taken, else the reason in the words every front end shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "transport/history.h"
#include "transport/target.h"

namespace alpharange::transport {

// The ions a run follows, the worker threads it takes (0: every core) and the depth histograms'
// bins.
inline constexpr std::uint64_t MaxIons = 1'000'000'000'000;
inline constexpr int MaxThreads = 1024, MaxBins = 100000;

// The last index an ion may have: a run follows its ions from the first index asked on.
inline constexpr std::uint64_t LastIonIndex = std::numeric_limits<std::uint64_t>::max();

// "" when ions ions (at least 1) from firstIon on keep within LastIonIndex, else the limit they
// break: "with 1000 ions, give at most 18446744073709550615 (the ion indices end at
// 18446744073709551615)". firstIon is none for a whole number past 64 bits.
std::string FirstIonRefusal(std::optional<std::uint64_t> firstIon, std::uint64_t ions);

// "" for 1 to MaxIons ions, else "give a whole number from 1 to 1e12".
std::string IonsRefusal(std::uint64_t ions);
// "" for 0 (every core) to MaxThreads threads, else the range in those words.
std::string ThreadsRefusal(long long threads);
// "" for 1 to MaxBins bins, else the range in those words.
std::string BinsRefusal(long long bins);

// The beam energies a run takes (MeV).
inline constexpr double MinBeamMeV = 1e-5, MaxBeamMeV = 100;

// "" for an accepted beam energy, else "the energy 200 MeV is outside 10 eV to 100 MeV".
std::string BeamEnergyRefusal(double energyMeV);
// "" for a cut-off above 0 and below the beam's energy, else the reason.
std::string CutoffRefusal(double cutoffMeV, double energyMeV);

// "" when the geometry takes that many layers, the last with or without a thickness: the infinite
// geometry takes one material without a thickness; else the reason.
std::string GeometryRefusal(Geometry geometry, std::size_t layers, bool lastHasThickness);
// "" for the angle histograms' top, above 0 to 90 degrees from the normal, else the reason.
std::string AngleTopRefusal(double degrees);
// "" for a thickness (in any unit, or in g/cm2) above 0, else the reason.
std::string ThicknessRefusal(double thickness);
// "" for a beam's angle from the surface's normal of 0 to less than 90 degrees, else the reason.
std::string AngleRefusal(double degrees);

inline constexpr double MaxBulkBindingEv = 100;
// "" for a bulk binding energy from 0 to 100 eV, else the reason.
std::string BulkBindingRefusal(double ev);

// The flight scheme with a transfer cut asked for: collisions that transfer less than cutEv are
// taken continuously at every energy (the default is the larger of 5 eV and 1e-3 of the ion's
// energy). A finer cut follows more collisions: reflection at keV energies converges with it, at
// a cost in speed that grows with the energy.
SchemeSettings SchemeWithTransferCut(double cutEv);
// "" for a transfer cut from 0.001 eV to 1000 eV, else the reason.
std::string TransferCutRefusal(double cutEv);

}  // namespace alpharange::transport
