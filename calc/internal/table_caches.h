// What the interpolations of calc/ need of a table, computed once when the table is made: for
// calc/'s own sources and its tests only (scripts/check-layers refuses it elsewhere).
#pragma once

#include "calc/table.h"

namespace alpharange::calc::internal {

struct TableCaches {
    // The logarithms of the energies and of the stopping powers (column 1 to 3), and for the
    // rows i - 1 and i (i from 2 to 122) the interval's exponent 1 - k of the power law S ~ E^k
    // of the total stopping power and its integral of 1/S.
    static const TableColumn& logEnergy(const Table& t) { return t.logEnergy_; }
    static const TableColumn& logStopping(const Table& t, int c) { return t.logStopping_[c]; }
    static double oneMinusK(const Table& t, int i) { return t.oneMinusK_[i]; }
    static double intervalIntegral(const Table& t, int i) { return t.intervalIntegral_[i]; }
    // At row i, Range(1) plus the integral of 1/S from Energy(1) up to the row (layer_range.h).
    static const TableColumn& integratedRange(const Table& t) { return t.integratedRange_; }
    // BracketRow(rows().Energy, e) for e from Energy(1) to Energy(122), lnE its logarithm, in
    // constant time.
    static int Bracket(const Table& t, double e, double lnE) {
        return t.bracket_.Row(t.value_.rows.Energy, e, lnE);
    }
};

}  // namespace alpharange::calc::internal
