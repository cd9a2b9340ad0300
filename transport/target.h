// A layer of amorphous material as the transport sees it: its elements with what a collision
// needs, and the free-flight scheme at every energy.
//
// The flight scheme. Between the collisions it follows, the ion flies in a straight line, losing
// energy continuously; each of them meets one atom at an impact parameter drawn uniformly in area
// up to p_max, with n pi p_max^2 L = 1 (n atoms per gram), the partner drawn by atom fraction: L is
// the mean free path between them. L is the mean atomic spacing N^(-1/3) at low energy; at higher
// energy it grows so that the collisions left out (p > p_max) each transfer less than a set
// energy (the larger of 5 eV and 1e-3 E by default), but never so far that the continuous loss
// along one flight exceeds a set share of the energy (10 %), nor than a thirtieth of a finite
// layer's thickness. The history draws each flight's length around L (history.h).
// The left-out collisions also turn the ion a little: their mean square angle per flight,
// n L sum_i f_i integral_(p > p_max) psi_i^2 2 pi p dp, is given to the ion as a Gaussian
// deflection, so that growing flights do not narrow the angular spread, and their mean damage
// energy and displacements are counted along the flight, so that the damage does not depend on
// the cut. Transfers from p > p_max are taken continuously: the continuous nuclear stopping is the
// table's nuclear stopping less the mean of the explicit collisions, n sum_i f_i gamma_i E pi a_i^2
// integral_0^(p_max / a_i) sin^2(theta / 2) d(b^2), so that the mean nuclear loss per unit path
// is the table's (where the explicit collisions alone exceed the table, the continuous part is 0).
// All of these are taken at a flight's midpoint energy with the flight's p_max, and change
// linearly with that energy for a flight drawn longer or shorter than the mean.
//
// Below the table's first energy the electronic stopping falls as the velocity and the nuclear
// stopping follows the model's universal-potential stopping, joined to the table at Energy(1).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/result.h"
#include "calc/straggling_rate.h"
#include "calc/table.h"
#include "physics/material.h"
#include "transport/damage.h"
#include "transport/scattering_angle.h"

namespace alpharange::transport {

struct SchemeSettings {
    // collisions left out transfer less than the larger of these two
    double transferCutEv = 5;
    double transferCutShare = 1e-3;  // of the ion's energy
    double flightLossShare = 0.1;  // the continuous loss along one flight, at most this share of E
    double flightsPerLayer = 30;   // flights at least, across a layer of finite thickness
    bool operator==(const SchemeSettings&) const = default;
};

struct TargetElement {
    int z = 0;
    double atomFraction = 0;  // of the layer's atoms
    double massU = 0;
    double screeningCm = 0;  // the universal screening length for helium on this atom
    double gamma = 0;        // 4 M1 M2 / (M1 + M2)^2: the largest share of E a collision transfers
    double massRatio = 0;    // M1 / M2
    double epsPerMeV = 0;    // reduced energy per MeV of the ion
    RecoilSpecies recoil;
};

struct LayerMaterial {
    const calc::Table* table = nullptr;             // never null; outlives the layer
    double massThickness = 0;                       // g/cm2; infinity for a semi-infinite layer
    std::vector<physics::Constituent> composition;  // by weight, adding up to 1
    std::vector<double> displacementEv;             // per constituent; empty: the defaults
};

class TargetLayer {
  public:
    // Fails for a composition that is empty or not made of elements 1 to 92.
    static calc::Result<TargetLayer> Make(const LayerMaterial& given,
                                          const SchemeSettings& settings,
                                          const ScatteringAngle& angles);

    const calc::Table& table() const { return *table_; }
    double massThickness() const { return massThickness_; }
    const std::vector<TargetElement>& elements() const { return elements_; }
    double atomsPerGram() const { return atomsPerGram_; }
    // The mean atomic spacing N^(-1/3) (g/cm2), the shortest flight.
    double spacing() const { return spacing_; }
    const SchemeSettings& scheme() const { return scheme_; }

    // The partner of a collision for a uniform number u in (0, 1).
    const TargetElement& Partner(double u) const;

    // Electronic stopping at e MeV (MeV cm2/g), the table's; below Energy(1) as the velocity.
    double Electronic(double e) const;

    struct Flight {
        double length;             // g/cm2
        double pMaxCm;             // cm
        double continuousNuclear;  // MeV cm2/g
        double startLoss;          // electronic and continuous nuclear stopping here, MeV cm2/g
        double leftOutAngle2;      // mean square laboratory angle of the left-out collisions, rad^2
        double leftOutDamageMeV;   // their mean damage energy along the flight
        double leftOutVacancies;   // and their mean NRT displacements
        // The four above at the flight's midpoint energy for its mean length; their change per
        // MeV of a drawn flight's own midpoint energy.
        double continuousSlope, angle2Slope, damageSlope, vacanciesSlope;

        // The flight of `share` times the mean length: its continuous nuclear stopping and what
        // the left-out collisions do along it, at its own midpoint energy.
        Flight Drawn(double share) const;
    };
    Flight FlightAt(double e) const;

    // The nuclear stopping the scheme aims at (MeV cm2/g): the table's, and below Energy(1) the
    // model's joined to it.
    double TargetNuclear(double e) const;

    // The electronic straggling rate (MeV^2 cm2/g) at e MeV.
    double StragglingRate(double e) const { return rate_.MeV2Cm2PerG(e); }

  private:
    const calc::Table* table_ = nullptr;
    double massThickness_ = 0;
    std::vector<TargetElement> elements_;
    std::vector<double> cumulative_;
    double atomsPerGram_ = 0;
    double spacing_ = 0;
    SchemeSettings scheme_;
    double modelNuclearAtFirst_ = 0;
    double electronicAtFirst_ = 0;  // the table's electronic stopping at Energy(1)
    std::vector<physics::Constituent> composition_;
    calc::StragglingRate rate_;
    // the flight grid, log-spaced in energy: one row a node, so that a flight reads two rows
    struct FlightRow {
        double length, continuous, startLoss, leftOutAngle2, leftOutDamage, leftOutVacancies,
            continuousSlope, angle2Slope, damageSlope, vacanciesSlope;
    };
    double lnEMin_ = 0, lnEStep_ = 0;
    std::vector<FlightRow> rows_;
};

// The grid's span: from 1e-7 MeV to the table's last energy.
inline constexpr double FlightGridMinMeV = 1e-7;
inline constexpr int FlightGridPerDecade = 16;

}  // namespace alpharange::transport
