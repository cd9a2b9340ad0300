// Fitting one electronic stopping curve (physics/electronic_stopping.h) to a table: the ln S
// series below T1 and the residual stopping number dL from T2 up, both by linear least squares.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/material_table.h"
#include "physics/electronic_stopping.h"
#include "physics/fitted_parameters.h"
#include "physics/material.h"

namespace alpharange::tools {

struct Point {
    double t;  // MeV
    double s;  // MeV cm2/g
};

// The electronic stopping power of a table as points.
std::vector<Point> ElectronicPoints(const MaterialTableData& table);

struct CurveFit {
    physics::ElectronicParameters p;
    physics::FitResiduals residuals{1e9, 1e9};
    double score = 1e9;       // largest deviation, a third of it below 0.01 MeV
    double lowCondition = 0;  // condition numbers of the two designs
    double residualCondition = 0;
    bool ok = false;
};

// The best curve for material m (its Bethe form uses m's mean excitation energy) through the
// points, which run from LowStart to ResidualTop: T1 among the points from LowEndMin to
// LowEndMax, T2 above it up to BetheStartMax, and for each the fewest terms that fit nearly as
// well as the most.
// csdaAtLowStart, the published CSDA range at LowStart (g/cm2), sets the slope far below it;
// without it the exponent stays 0.5 (stopping proportional to the velocity).
CurveFit FitCurve(const physics::Material& m, const std::vector<Point>& points,
                  std::optional<double> csdaAtLowStart = std::nullopt);

// The CSDA range at LowStart of material m along curve p with m's nuclear stopping, as the table
// computes it.
double CsdaRangeAtLowStart(const physics::Material& m, const physics::ElectronicParameters& p);

// The curve with the window (T1, T2) and term counts of `like`, coefficients fitted afresh.
CurveFit FitCurveLike(const physics::Material& m, const std::vector<Point>& points,
                      const physics::ElectronicParameters& like);

// The condition numbers of the two designs of a curve's window on the points' energies.
double LowDesignCondition(const std::vector<double>& energies,
                          const physics::ElectronicParameters& p);
double ResidualDesignCondition(const physics::Material& m, const std::vector<double>& energies,
                               const std::vector<double>& stopping,
                               const physics::ElectronicParameters& p);

// Whether every parameter lies strictly inside its bounds (fitted_parameters.h); otherwise what
// reached its bound.
std::optional<std::string> ParameterAtBound(const physics::ElectronicParameters& p);

}  // namespace alpharange::tools
