// An ion's flights through a target, one at a time: the free-flight scheme of target.h as the
// history (history.h) follows it, given to whoever needs the ion's path itself. The history adds
// what each flight deposits to its tallies; the backscattering Monte Carlo (ion_beam/) follows
// the ion in and each scattered ion out with it. Both walk the same flights, so that they share
// one scheme.
//
// Each flight: its length drawn (a geometric number of atomic spacings with the scheme's mean),
// the electronic loss at its midpoint energy (with Gaussian straggling when asked), the
// continuous nuclear loss, the left-out collisions' turn at a uniform point of it (a random
// hinge, gathered over flights up to 1e-4 rad^2), and at its end one collision. A flight that
// reaches a layer's face ends there and goes on in the next layer with what is left of it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "transport/collision.h"
#include "transport/direction.h"
#include "transport/history.h"
#include "transport/random.h"

namespace alpharange::transport {

// A standard normal deviate from two 52-bit uniform numbers (Box and Muller).
double StandardNormal(IonRandom& random);
// Two independent ones from the same two numbers: StandardNormal's, and its sine partner.
std::array<double, 2> StandardNormalPair(IonRandom& random);

struct WalkerSettings {
    double cutoffMeV = 5e-6;
    bool electronicStraggling = false;
    // false: no collisions and no turns: the ion keeps its direction and loses the table's
    // nuclear stopping continuously along each flight, as it does its electronic stopping
    bool scattering = true;
};

// Where an ion is: its energy (MeV), position (g/cm2; z the depth from the entry face), direction
// and the layer it is in (whose faces bound z).
struct IonPlace {
    double e = 0;
    double x = 0, y = 0, z = 0;
    Direction d{0, 0, 1};
    std::size_t layer = 0;
};

class Walker {
  public:
    // A part of a flight flown in a straight line. The energies are the very doubles the ion's
    // energy is lowered by, so that a balance over them holds to rounding.
    struct Segment {
        double z0 = 0, z1 = 0;  // depths at its ends
        Direction d{0, 0, 1};   // the ion's direction along it
        double path = 0;        // g/cm2 flown
        double energy0 = 0;     // MeV at its start
        double electronic = 0;  // MeV lost by electronic stopping along it
        double startRate = 1;   // the electronic loss's rate at its start against its mean
        double nuclear = 0;     // MeV of continuous nuclear loss along it
        double leftOutDamageMeV = 0, leftOutVacancies = 0;  // of the left-out collisions
        // The shares of its flight's electronic loss reached at its start and end, and the
        // variance of that loss (0 without straggling), drawn for the whole flight: at the share
        // l of it, the energy lacks the variance l (1 - l) v of a Brownian bridge.
        double lossShare0 = 0, lossShare1 = 1, variance = 0;

        // The energy after the share t (0 to 1) of the segment: the electronic loss at a rate
        // changing linearly along it, the nuclear evenly.
        double EnergyAt(double t) const;
    };

    enum class End {
        None,     // the ion goes on
        Stopped,  // below the cut-off
        Front,    // out through the entry face (backscattered)
        Back,     // out through the last layer's back (transmitted)
    };

    struct Step {
        std::array<Segment, 2> segments{};
        int count = 0;  // segments flown
        End end = End::None;
        // the collision at the flight's end, if it had one: the partner, the energy it took, the
        // collision itself, and the ion's direction before it and the azimuth it was turned at
        const TargetElement* partner = nullptr;
        double transfer = 0;
        double cosPsi = 1;
        Collision collision{};
        Direction before{0, 0, 1};
        Azimuth azimuth{1, 0};
    };

    // An ion at start (inside start.layer, which holds start.z) whose random numbers are random's.
    Walker(const Target& target, const ScatteringAngle& angles, const WalkerSettings& settings,
           IonRandom& random, const IonPlace& start);

    // Flies one flight (Eqs. 1-7 of docs/transport.md). Called while the last step's end is None
    // and the energy above the cut-off.
    Step Next();

    const IonPlace& Place() const { return at_; }
    double Path() const { return path_; }

  private:
    double FlightShare(const TargetLayer& layer, double length);
    void Turn(double angle2);

    const Target& target_;
    const ScatteringAngle& angles_;
    const WalkerSettings settings_;
    IonRandom& random_;
    IonPlace at_;
    double path_ = 0;
    double start_ = 0, end_ = 0;  // the faces of the layer the ion is in
    // what is left of a flight cut short by a layer's face, in flights of the layer entered
    std::optional<double> carried_;
    double pendingAngle2_ = 0;  // mean square angle of left-out collisions not yet given
};

}  // namespace alpharange::transport
