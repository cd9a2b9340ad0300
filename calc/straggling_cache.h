// The straggling over one table (calc/straggling.h), built the first time it is asked for and then
// kept: every front end holds one beside each table it opens, so that the variances of a table
// are integrated once however many layers, rows or calls use it.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "calc/result.h"
#include "calc/straggling.h"
#include "calc/table.h"

namespace alpharange::calc {

class StragglingCache {
  public:
    // composition: a formula or weight fractions taken in place of the table's line 3 (as
    // MaterialComposition reads it); none: the table's line 3.
    explicit StragglingCache(std::optional<std::string> composition = std::nullopt)
        : composition_(std::move(composition)) {}
    StragglingCache(const StragglingCache&) = delete;
    StragglingCache& operator=(const StragglingCache&) = delete;

    // The straggling over table, or why there is none (no composition, or a wrong one). Built at
    // the first call, once whichever thread calls; every call passes the same table, which the
    // cache does not hold.
    const Result<Straggling>& Of(const Table& table) const;

  private:
    std::optional<std::string> composition_;
    mutable std::once_flag once_;
    mutable std::optional<Result<Straggling>> built_;
};

}  // namespace alpharange::calc
