// Leave-one-out validation of compounds computed from their composition: each compound's figures
// come from element curves and a correction fitted without it (tools/reference/compound_fit.h),
// compared with its published table per energy band.
#pragma once

#include <array>
#include <functional>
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

// An element with a table of its own computed as if it had none: from its own physics and the
// curves of its nearest neighbours with tables (physics/element_estimate.h), the element's own
// table used in nothing that computes it.
struct ElementValidation {
    std::string key;
    std::string fileName;
    int z = 0;
    std::string origin;  // how its curve was estimated (which neighbours)
    BandDeviations estimated;
};

// The forms an element's estimate can take, compared by the same leave-one-out: the model's
// (physics/element_estimate.h); the same with the ratio below the join over two neighbours on
// either side; over the nearest neighbours of either phase; taken to the valence electron gas
// (electron_gas.h) or to Lindhard and Scharff's stopping without the scaling by the element's
// own mean excitation energy, in place of the model of physics/low_energy_model.h; to either of
// that model's two estimates of the shape alone (S_LS I_B / I, or z^2 S_p of the proton fit);
// and the per-atom stopping of the nearest neighbours with tables, of any phase, interpolated in
// Z.
enum class EstimateForm {
    Model,
    TwoLowNeighboursPerSide,
    LowRatioOfAnyPhase,
    RatioToElectronGas,
    RatioToLindhardScharff,
    RatioToShellModelAlone,
    RatioToProtonStopping,
    PerAtomInterpolation
};
inline constexpr EstimateForm AllEstimateForms[] = {EstimateForm::Model,
                                                    EstimateForm::TwoLowNeighboursPerSide,
                                                    EstimateForm::LowRatioOfAnyPhase,
                                                    EstimateForm::RatioToElectronGas,
                                                    EstimateForm::RatioToLindhardScharff,
                                                    EstimateForm::RatioToShellModelAlone,
                                                    EstimateForm::RatioToProtonStopping,
                                                    EstimateForm::PerAtomInterpolation};
const char* EstimateFormName(EstimateForm form);

// Every element with a table of its own, but the lightest and the heaviest (which have a
// neighbour on one side only), left out in turn from own, estimated in the given form.
std::vector<ElementValidation> ElementsLeaveOneOut(const Tables& tables,
                                                   const std::vector<physics::ElementFit>& own,
                                                   EstimateForm form = EstimateForm::Model);

// What the median of each band aims at: 10, 8, 4, 2 and 0.7 %; above 0.1 MeV no element beyond
// ElementLargestOverMedian times its band's median.
inline constexpr std::array<double, BandCount> ElementMedianGoals{0.10, 0.08, 0.04, 0.02, 0.007};
inline constexpr double ElementLargestOverMedian = 3.0;
inline double ElementMedianGoal(int band) {
    return ElementMedianGoals[static_cast<std::size_t>(band)];
}

// Median and largest over the elements of one band's largest deviation of total stopping
// (csda: of CSDA range).
struct ElementBandSummary {
    double median = 0;
    double largest = 0;
    std::string worst;
};
ElementBandSummary SummariseElements(const std::vector<ElementValidation>& v, int band,
                                     bool csda = false);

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
