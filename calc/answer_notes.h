// The sentences a person reads under an answer: how the range straggling is made or why it is
// missing, where the ion ends up in a stack with its spread, and the method. The command prints
// them and the page shows them, so that both say the same for the same input; a front end adds
// only its own advice (the command's "give --composition").
#pragma once

#include <string>
#include <string_view>

#include "calc/stack_evaluation.h"
#include "calc/units.h"

namespace alpharange::calc {

// The stack's method, as the JSON's "note" gives it.
inline constexpr std::string_view StackMethod =
    "residual range method with CSDA ranges; energy-loss straggling as a Gaussian (Bohr's variance "
    "with the Lindhard-Scharff correction); path-length effects are not included";

// "No density: <why>" for a table that states none, with what its line 4 says instead.
std::string NoDensitySentence(std::string_view densityNote);

// "Method: <StackMethod>."
std::string StackMethodSentence();

// "Range straggling: one standard deviation of the path length, ..." with advice, when given, in
// brackets before the full stop ("see --help").
std::string RangeStragglingSentence(std::string_view advice = "");

// "Range straggling not computed: <why>." with advice, when given, in brackets.
std::string NoRangeStragglingSentence(std::string_view why, std::string_view advice = "");

// How the ion ends the stack: "The ion stops <stopText> from the front of layer 2." where
// stopText is the stop depth (with its spread) as the front end writes lengths, or "The ion leaves
// the stack with 2.611 MeV, sigma 0.04084 MeV (FWHM 0.09617 MeV)." in energyUnit.
std::string StackEndSentence(const StackSummary& summary, std::string_view stopText,
                             const Unit& energyUnit);

// "layer 2 on: <why>": from which layer the spread is not known and why, as the JSON's
// "no_straggling" gives it; "" when it is known through the whole stack.
std::string NoStragglingFrom(const StackSummary& summary);

// "Straggling not computed from layer 2 on: <why>." with advice in brackets; "" when the spread is
// known through the whole stack.
std::string NoStackStragglingSentence(const StackSummary& summary, std::string_view advice = "");

}  // namespace alpharange::calc
