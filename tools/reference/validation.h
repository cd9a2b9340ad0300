// Leave-one-out validation of compounds computed from their composition: each compound's figures
// come from element curves and a correction fitted without it (tools/reference/compound_fit.h),
// compared with its published table per energy band.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "physics/fitted_parameters.h"
#include "tools/reference/compound_fit.h"

namespace alpharange::tools {

inline constexpr int BandCount = 5;
// [lower, upper) in MeV; the last band includes 1000 MeV
inline constexpr std::array<double, BandCount + 1> BandEdges{0.001, 0.01, 0.1, 1, 10, 1000};
std::string BandName(int band);  // "0.1-1 MeV"

// Largest |computed / published - 1| in each band.
struct BandDeviations {
    std::array<double, BandCount> total{};  // total stopping power
    std::array<double, BandCount> csda{};   // CSDA range
};
BandDeviations DeviationsByBand(const MaterialTableData& computed,
                                const MaterialTableData& published);

struct CompoundValidation {
    std::string key;
    std::string fileName;
    BandDeviations corrected;  // the model, with the compound's published mean excitation energy
    BandDeviations ruleI;      // the model, with the default mean excitation energy of the rule
    BandDeviations bragg;      // the plain Bragg sum of the same element curves
};

// The elements with tables of their own among the stored element fits.
std::vector<physics::ElementFit> OwnTableElements();

// Every catalogue compound left out in turn, with the given curves of the elements that have tables
// of their own, and the shapes (windows, term counts) of the derived element curves. strict: the
// compounds the curves of its elements come from are left out with it (those elements are then
// interpolated), so that no figure uses a table that shares an element with the compound.
std::vector<CompoundValidation> LeaveOneOut(const Tables& tables,
                                            const std::vector<physics::ElementFit>& own,
                                            const std::vector<physics::ElementFit>& like,
                                            bool strict = false, double shrink = 1.0);

// The median of values (0 for none).
double Median(std::vector<double> values);

// Whether the model is worse than the plain Bragg sum of its curves by more than 0.5 % in band,
// in total stopping or in CSDA range.
bool WorseThanBragg(const CompoundValidation& c, int band);

// Median and largest over compounds of one band's figure.
struct BandSummary {
    double median = 0;
    double largest = 0;
    std::string worst;  // the compound with the largest
};
BandSummary Summarise(const std::vector<CompoundValidation>& v,
                      double (*figure)(const CompoundValidation&, int band), int band);

}  // namespace alpharange::tools
