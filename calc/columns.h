// Every column of a table at any energy from Energy(1) to Energy(122).
//
// Stopping powers: the straight line in log-log through the bracketing rows, the energy lookup's
// rows and formula, so the library and the windows give the same double.
//
// Ranges: on each interval between rows i - 1 and i the range follows the integral of 1/S, S the
// interpolated total stopping power (a power law there, integrated in closed form), scaled so that
// it meets the table's ranges at both rows:
//     R(E) = R(i-1) + (R(i) - R(i-1)) * J(E) / J(E(i)),   J(E) = integral from E(i-1) to E of
//     dE'/S.
// The same weight serves the CSDA and the projected range; the detour factor is their ratio. The
// measured error of this method is in the README and in the tests.
#pragma once

#include <string>
#include <string_view>

#include "calc/result.h"
#include "calc/table.h"

namespace alpharange::calc {

struct Columns {
    double energy;      // MeV
    double electronic;  // MeV cm2/g
    double nuclear;     // MeV cm2/g
    double total;       // MeV cm2/g
    double csda;        // g/cm2
    double projected;   // g/cm2
    double detour;      // projected / CSDA
};

// The columns per length at a density (g/cm3), in the units every front end shows them: the
// stopping powers in keV/um, the ranges in um.
struct ColumnsPerLength {
    double electronicKeVPerUm;
    double nuclearKeVPerUm;
    double totalKeVPerUm;
    double csdaUm;
    double projectedUm;
};
ColumnsPerLength PerLength(const Columns& c, double density);

// Every column at e MeV, with one bracket search. Fails for an energy that is not a number in
// Energy(1) to Energy(122): "5000 MeV is outside the table of WATER, LIQUID (0.001 to 1000 MeV)",
// and for a column that is not finite there (a table with extreme ranges).
Result<Columns> ColumnsAt(const Table& table, double e, std::string_view typed = {});

// Stopping power column c (1 electronic, 2 nuclear, 3 total) at e MeV, the very double ColumnsAt
// gives. Not checked: the caller keeps e from Energy(1) to Energy(122).
double StoppingPowerAt(const Table& table, int c, double e);

// The CSDA (or projected) range in g/cm2 at e MeV, for 0 < e <= Energy(122). Below Energy(1) the
// power law through rows 1 and 2 of the range column, R = Range(1) (e / Energy(1))^p. Not checked:
// the caller keeps e in that domain.
double RangeAt(const Table& table, double e, bool projected = false);

// The message for an energy outside the table; with typed, the energy as the user gave it first
// ("'5 GeV' (5000 MeV) is outside the table of ...").
std::string EnergyOutsideMessage(const Table& table, double e, std::string_view typed = {});

}  // namespace alpharange::calc
