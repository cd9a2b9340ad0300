// The composition of a table's material: from line 3 of its file when the file states it,
// else from a formula or a list of weight fractions the user gives.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "calc/result.h"
#include "calc/table.h"
#include "data/table_value.h"
#include "physics/formula.h"

namespace alpharange::calc {

// The composition line 3 of the table states, as physics/composition_line.h reads it.
std::optional<physics::CompositionResult> CompositionFromHeader(const TableValue& table);

// A composition the user types: weight fractions when the text holds a colon
// ("H:0.111894,O:0.888106"), else a chemical formula ("H2O").
physics::CompositionResult CompositionFromText(std::string_view text);

// Why text is no composition, after the text quoted ("'H2Q': ..."), or "" when it reads: the
// check every command makes of --composition at once.
std::string CompositionTextRefusal(std::string_view text);

// The composition straggling uses for table: the user's text when given (it overrides the
// header), else line 3's. Fails when neither states one ("WATER (w.qec) states no composition
// on line 3"), or with the reason the one given is wrong, naming the table.
Result<std::vector<physics::Constituent>> MaterialComposition(const Table& table,
                                                              std::optional<std::string_view> text);

}  // namespace alpharange::calc
