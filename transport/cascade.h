// The recoil cascades of the ions: every atom an ion strikes hard enough is followed in its turn,
// and every atom those strike, until each comes to rest, leaves the target, or is sputtered.
//
// A recoil is an atom of the target's own elements. It flies one atomic spacing N^(-1/3) of the
// layer it is in between collisions (the low-energy flights of a binary-collision cascade, every
// collision up to p_max with n pi p_max^2 N^(-1/3) = 1 followed), with the universal screened
// potential of its pair (the same reduced angle as the ions') and continuous electronic loss:
// Lindhard and Scharff's stopping for its element in the layer's elements, added by weight, and
// for a helium recoil the layer's own table at its velocity. It stops below its cut-off, the
// lower of its surface binding and displacement energies, below which it can neither leave nor
// displace.
//
// The surface is planar: an atom reaching the entry face (or the back of a finite target) leaves
// when the energy of its motion along the normal, E cos^2(theta), is above its element's surface
// binding energy U_s, with E - U_s and refracted away from the normal (its motion along the face
// kept); otherwise it is turned back into the target. U_s is the element's heat of sublimation
// (sublimation.h) unless given. A bulk binding energy, 0 unless given, is spent by every atom
// set in motion.
//
// Frenkel pairs by the rules of the binary-collision codes: a struck atom given at least its
// displacement energy E_d leaves a vacancy, and becomes an interstitial where it comes to rest in
// the target; when the atom that struck it is left with less than E_d and is of the same element,
// it takes the site (a replacement) and neither is counted.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "calc/result.h"
#include "transport/direction.h"
#include "transport/displacement_energies.h"
#include "transport/random.h"
#include "transport/scattering_angle.h"
#include "transport/tally.h"
#include "transport/target.h"

namespace alpharange::transport {

struct CascadeSettings {
    ElementEnergies surfaceEv;  // U_s in place of the heats of sublimation
    double bulkEv = 0;
};

// The ions' flight scheme with cascades, in place of the default: collisions that transfer
// less than the lower of 5 eV and the lowest recoil cut-off are left out, at every energy, so
// that every atom that could leave or displace is struck by a collision followed (at MeV energies
// this costs little: the cascades take most of the time).
SchemeSettings SchemeForCascades(double lowestCutoffEv);

// One ion's cascades, summed in doubles and counts and added to the tally once at its end.
struct CascadeSums {
    double electronic = 0, atRest = 0, sputteredEnergy = 0, binding = 0, out = 0;
    std::uint64_t recoils = 0, sputtered = 0, vacancies = 0, interstitials = 0, replacements = 0;
    void AddTo(Tally& tally) const;
};

// An atom in motion: its species (Cascade::species()), energy (MeV), place (g/cm2), direction
// and layer, and whether it was displaced from its site (and so makes an interstitial at rest).
struct Recoil {
    int species = 0;
    double e = 0;
    double x = 0, y = 0, z = 0;
    Direction d{0, 0, 1};
    std::size_t layer = 0;
    bool displaced = false;
};

class Cascade {
  public:
    struct Species {
        int z;
        double massU, surfaceEv, displacementEv, cutoffMeV;
    };

    // The cascades over the layers (the stack's faces leave atoms out; the infinite geometry has
    // none). Refuses an element without a heat of sublimation that none is given for, naming
    // the option (surfaceOption: "--surface-binding"), and a surface energy given for an element
    // that no layer holds.
    static calc::Result<Cascade> Make(const std::vector<TargetLayer>& layers, bool infinite,
                                      const CascadeSettings& settings,
                                      std::string_view surfaceOption);

    const std::vector<Species>& species() const { return species_; }
    double bulkEv() const { return bulkEv_; }
    // The lowest recoil cut-off (eV): the collisions of the ions that transfer less make no
    // recoil that could leave or displace.
    double LowestCutoffEv() const;

    // The atom of element j of the ion's layer struck with `transfer` MeV at `at` (its layer and
    // place; its direction that of the recoil): counted, and followed with all it sets in motion
    // when it takes part. `stack` is scratch space for the atoms waiting to be followed.
    void Strike(const std::vector<TargetLayer>& layers, const ScatteringAngle& angles,
                IonRandom& random, std::size_t j, double transfer, const Recoil& at,
                CascadeSums& sums, Tally& tally, std::vector<Recoil>& stack) const;

  private:
    // What a layer holds for the cascades: per species s, the pair of s with each element j of
    // the layer (as TargetElement, for the ions' collision), s's Lindhard-Scharff coefficient
    // (MeV cm2/g per sqrt(MeV)), and the species of each element j.
    struct LayerPart {
        std::vector<TargetElement> pairs;  // [s * elements + j]
        std::vector<double> electronic;    // [s]
        std::vector<int> speciesOf;        // [j]
        double pMaxCm = 0;
        double front = 0, back = 0;  // g/cm2; -inf and inf where there is no face
        bool frontSurface = false, backSurface = false;  // faces that atoms leave through
    };

    // Counts the struck atom and puts it on the stack when it takes part; `filled`: its site is
    // taken by the atom that struck it (a replacement), so it leaves no vacancy, and still makes
    // an interstitial where it comes to rest.
    void Struck(int species, double transfer, const Recoil& at, bool filled, CascadeSums& sums,
                std::vector<Recoil>& stack) const;
    void Follow(const std::vector<TargetLayer>& layers, const ScatteringAngle& angles,
                IonRandom& random, Recoil r, CascadeSums& sums, Tally& tally,
                std::vector<Recoil>& stack) const;
    double Electronic(const TargetLayer& layer, const LayerPart& part, int species, double e) const;

    std::vector<Species> species_;
    std::vector<LayerPart> parts_;
    double bulkEv_ = 0;
};

}  // namespace alpharange::transport
