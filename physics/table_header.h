// The header of a material's table file, as the model states it.
#pragma once

#include <string>
#include <string_view>

#include "data/table_writer.h"
#include "physics/material.h"

namespace alpharange::physics {

// The header lines for m: its title, composition by weight, density, mean excitation energy and
// phase. method is the part of line 1 after "Computed by AlphaRange, helium ions: ".
TableHeader HeaderFor(const Material& m, std::string_view method);

// The method note of line 1 for a material computed with its own fitted parameters (a compact
// fit of the published table) or from its composition (for the phase of m).
std::string MethodNote(bool ownFit, Phase phase = Phase::Condensed);

// The method note of line 1 for a user's material m computed from its composition: for a single
// element, how its curve is obtained (its own table's fit, a curve derived from a compound, or the
// estimate of element_estimate.h); otherwise MethodNote(false, m.phase).
std::string MethodNoteFor(const Material& m);

// The expected error of an element's estimate per band, as leave-one-out over the elements with
// tables measured it: "expected error (...) of total stopping: 0.001-0.01 MeV 0.0/41 %, ...".
std::string ElementExpectedErrorText();

// The expected error of a table from a composition, per energy band, as leave-one-out over the
// published compounds measured it, each compound with its own published mean excitation energy
// or (ruleI) with the rule's: "total stopping 0.001-0.01 MeV 2.9/34 %, ...; CSDA range ...".
// One line.
std::string ExpectedErrorText(bool ruleI);

// Line 5 of a table from a composition: where its mean excitation energy comes from and its
// expected error, measured the way this table's I was obtained (given, or by the rule); for a
// single element without a table of its own, the expected error of its estimate.
std::string CompositionNote(const Material& m, const std::string& meanExcitationSource);

}  // namespace alpharange::physics
