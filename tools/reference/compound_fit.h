// The element curves and the binding and phase correction that turn a composition into a
// compound's stopping power, fitted to the published tables; and the same fit with compounds left
// out, for honest validation.
//
// Elements with a table of their own are fitted to it (alpharange-fit stores them). F, Li, B, Ca,
// Cl and Br appear only in compounds: each is fitted to what one compound's table leaves for it
// once the compound model (the Bragg sum of the other elements' curves, the correction with the
// compound's own mean excitation energy) is inverted, so that the difference between the
// compound's I and its elements' I is carried by the correction alone and counted once. The
// correction is fitted to every other compound, and the two steps alternate until they agree.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "physics/compound_correction.h"
#include "physics/fitted_parameters.h"
#include "physics/table_model.h"
#include "tools/reference/curve_fit.h"

namespace alpharange::tools {

using Tables = std::map<std::string, MaterialTableData>;

// An element found only in compounds and the compound its curve comes from.
struct DerivedElement {
    int z;
    const char* key;
};
const std::vector<DerivedElement>& DerivedElements();

struct CompoundModelFit {
    std::vector<physics::ElementFit> elements;  // by atomic number
    std::deque<std::string> sources;            // the text each element's source points to
    physics::CorrectionCoefficients coefficients;
    std::vector<std::string> trainedOn;  // the compounds the correction was fitted to
    std::string error;                   // "" when every fit succeeded
};

// own: the fits of the elements with tables of their own. excluded: compounds left out of every
// step (an element derived from an excluded compound is then interpolated like any element
// without parameters). like: when given, derived elements keep the window and term counts of the
// element of the same Z in it, and only their coefficients are refitted. shrink: the fitted
// correction is scaled by this factor in every round (1: as fitted, 0: none, so that only Bethe's
// takeover with the compound's own mean excitation energy is left); the accuracy report uses it to
// show what a weaker correction trades.
CompoundModelFit FitCompoundModel(const Tables& tables, const std::vector<physics::ElementFit>& own,
                                  const std::set<std::string>& excluded,
                                  const std::vector<physics::ElementFit>* like = nullptr,
                                  double shrink = 1.0);

// The compound whose table element z's curve comes from, or "" for an element with a table of its
// own or none at all.
std::string SourceCompoundOf(int z, const std::vector<physics::ElementFit>& fits);

}  // namespace alpharange::tools
