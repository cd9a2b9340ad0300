// Fitting a model spectrum to a measured one: Levenberg-Marquardt on Poisson counts, with the
// standard uncertainties and correlations of the fitted values from the covariance.
//
// The measure of misfit is the Poisson likelihood ratio of Baker and Cousins (1984),
//     chi2 = 2 sum_i [y_i - n_i + n_i ln(n_i / y_i)]   (the last term 0 where n_i = 0),
// n_i the measured and y_i the model's counts over the channels of the windows. It is chi-square
// distributed for large counts, and unlike Neyman's or Pearson's it needs no special rule for
// empty channels and gives no bias to low counts. It is minimised by iteratively reweighted
// Gauss-Newton steps with Marquardt's damping: the weights 1/y_i of the model at the current
// values, derivatives by central differences. At the minimum the covariance of the values is
// (J^T W J)^-1, and chi2 / (channels - parameters) is the reduced chi-square.
#pragma once

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "calc/result.h"

namespace alpharange::ion_beam {

struct FitParameter {
    std::string name;  // "thickness of layer 1 (1e15 atoms/cm2)"
    double value = 0;  // the starting value; fitted, the best one
    double lower = -HUGE_VAL, upper = HUGE_VAL;
    double step = 0;  // for the derivatives; 0: 1e-4 of the value (or 1e-6 at 0)
};

// Channels [first, last) of the spectrum the fit compares.
struct ChannelWindow {
    int first = 0;
    int last = 0;
};

struct FitResult {
    std::vector<double> values;
    std::vector<double> uncertainties;  // standard, from the covariance
    std::vector<std::vector<double>> covariance;
    std::vector<std::vector<double>> correlation;
    double chiSquare = 0;  // at the best values
    double reducedChiSquare = 0;
    int channels = 0;  // in the windows
    int iterations = 0;
    std::vector<double> model;      // per channel at the best values (whole spectrum)
    std::vector<double> residuals;  // (n - y) / sqrt(y) per channel, 0 outside the windows
};

// The model's counts for the given values, one per channel; a refusal ends the fit with it.
using SpectrumModel = std::function<calc::Result<std::vector<double>>(const std::vector<double>&)>;

// How a caller follows a fit and ends it early (a window runs a fit on a thread of its own).
struct FitControl {
    // After each iteration: its number (from 1), the iterations allowed, the chi-square reached.
    std::function<void(int iteration, int maxIterations, double chiSquare)> progress;
    // Once set, the fit ends before its next evaluation of the model, refused with FitCancelled.
    const std::atomic<bool>* cancel = nullptr;
};

inline constexpr const char* FitCancelled = "the fit was cancelled";

// What every measured count must be, in the words every reader of counts refuses with.
inline constexpr const char* CountsRule = "counts must be whole numbers of at least 0";

// The residual of a channel, (n - y) / sqrt(y): the difference in standard deviations of the
// model's Poisson counts (y held at a tiny floor, so that a channel the model leaves empty stays
// finite).
double PoissonResidual(double measured, double model);

// Checks measured counts: finite whole numbers of at least 0; says which channel breaks it.
calc::Result<void> CheckCounts(const std::vector<double>& counts);

// Fits parameters to measured over windows. Refuses empty or overlapping windows, windows
// outside the spectrum, fewer channels than parameters, starting values outside their bounds,
// and a model whose counts are not finite and positive where measured counts are.
calc::Result<FitResult> FitSpectrum(const std::vector<double>& measured,
                                    const std::vector<ChannelWindow>& windows,
                                    std::vector<FitParameter> parameters,
                                    const SpectrumModel& model, int maxIterations = 50,
                                    const FitControl& control = {});

}  // namespace alpharange::ion_beam
