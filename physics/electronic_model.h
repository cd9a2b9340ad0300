// What the electronic stopping of a material is computed from: a material's own fitted curve, or
// the whole curves of its elements added by weight (Bragg additivity) with a correction for
// chemical binding and phase.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "physics/compound_correction.h"
#include "physics/electronic_stopping.h"
#include "physics/element_estimate.h"
#include "physics/fitted_parameters.h"
#include "physics/material.h"

namespace alpharange::physics {

enum class ParameterSource {
    OwnFitWhereAvailable,  // a catalogue material's own fit; otherwise from its elements
    ElementsOnly,          // always from the elements (the prediction for a new material)
};

// One element curve in a Bragg sum: weight (g of this curve's element per g of material), the
// element as a material of its own (its Bethe form uses the element's mean excitation energy) and
// its parameters, or, for an element without them, its estimate. constituentZ is the element of
// the material the curve stands for.
struct CurvePart {
    double weight;
    Material element;
    ElectronicParameters p;
    int constituentZ;
    std::shared_ptr<const ElementEstimate> estimate;  // null for a fitted curve
};

// The electronic mass stopping power of one curve's element at t, MeV cm2/g.
double PartStopping(const CurvePart& part, double t);

struct ElectronicModel {
    bool fromElements = false;
    ElectronicParameters own;       // a material's own curve
    std::vector<CurvePart> parts;   // the Bragg sum, when fromElements
    CompoundCorrection correction;  // binding and phase, applied to the Bragg sum
};

// The curve standing for element z, weight 1: its own fit, or, for an element without one, its
// estimate from its own physics and its nearest fitted neighbours in Z.
std::vector<CurvePart> ElementCurves(int z, std::span<const ElementFit> fits = ElementFits());

// How the curve of element z is obtained: "own table <key>", "from compound <key>" or
// "estimated from its own physics, scaled as <symbols>, residual stopping number from <symbols>"
// (EstimatedOrigin; the neighbours of the ratio below the join, then those of the residual).
std::string ElementCurveOrigin(int z, std::span<const ElementFit> fits = ElementFits());

inline constexpr std::string_view EstimatedOrigin = "estimated from its own physics";

// The nearest elements to z with tables of their own among fits, perSide on either side (the
// nearest alone where one side has none), of the same phase or of either, each with the weight
// of the straight line in Z through them at z. A curve derived from a compound carries that
// compound's binding, not the element's, and is never a neighbour.
std::vector<EstimateNeighbour> EstimateNeighbours(int z, std::span<const ElementFit> fits,
                                                  std::size_t perSide, bool samePhase);

// The element z as a material of its own, with the mean excitation energy of its curve.
Material ElementAsMaterial(int z, double meanExcitationEnergy);

// The model of a material. From elements: the Bragg sum of the element curves with the binding and
// phase correction (coefficients given, by default the fitted ones).
ElectronicModel ElectronicModelFor(
    const Material& m, ParameterSource source, std::span<const ElementFit> fits = ElementFits(),
    const CorrectionCoefficients& coefficients = FittedCorrectionCoefficients());

// The terms of the correction at t (compound_correction.h): the Bragg sum S_B, the features (the
// shares s_g of S_B and ln(I / I_B)), the takeover weight w and ln(1 + dL / L_B).
struct CorrectionTerms {
    double bragg = 0;
    std::array<double, CorrectionFeatures> feature{};
    double takeover = 0;
    double highLog = 0;
};
// One curve's value in a Bragg sum at some energy: its weight, element, the constituent it stands
// for and its stopping power per gram of its element.
struct PartValue {
    double weight;
    const Material* element;
    int constituentZ;
    double stopping;
};
CorrectionTerms CorrectionTermsOf(const Material& m, double logIRatio,
                                  std::span<const PartValue> parts, double t);

// k(T) of compound_correction.h from its terms.
double CorrectionLog(const CorrectionTerms& terms, const CorrectionCoefficients& c, double t);

// ln I_B of the element curves, electron-weighted (Bragg's rule on ln I).
double BraggLogI(std::span<const PartValue> parts);

// The plain Bragg sum of the element curves, without a correction.
double BraggStopping(const ElectronicModel& model, double t);

// The electronic mass stopping power, MeV cm2/g.
double ElectronicStopping(const Material& m, const ElectronicModel& model, double t);

}  // namespace alpharange::physics
