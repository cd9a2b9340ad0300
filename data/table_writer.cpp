// Writing table files.
#include "data/table_writer.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "data/density_line.h"

namespace alpharange {
namespace {

constexpr const char* kEol = "\r\n";

std::string Number(const char* format, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// The seven fields of data row i.
std::array<double, 7> RowValues(const MaterialTableData& t, int i) {
    return {t.Energy[i],
            t.StoppingPower[Power::Electronic][i],
            t.StoppingPower[Power::Nuclear][i],
            t.StoppingPower[Power::Total][i],
            t.Range[Ranges::Csda][i],
            t.Range[Ranges::Projected][i],
            t.Range[Ranges::Projected][i] / t.Range[Ranges::Csda][i]};
}

}  // namespace

Result<void> CheckRows(const MaterialTableData& rows) {
    static constexpr const char* kNames[7] = {
        "energy",     "electronic stopping power", "nuclear stopping power", "total stopping power",
        "CSDA range", "projected range",           "detour factor"};
    for (int i = 1; i <= TableRows; ++i) {
        const std::array<double, 7> values = RowValues(rows, i);
        for (int k = 0; k < 7; ++k) {
            if (!std::isfinite(values[k]) || !(values[k] > 0) || values[k] >= 1e99) {
                return Error{"row " + std::to_string(i) + ": " + kNames[k] + " is " +
                             Number("%g", values[k])};
            }
        }
        if (i > 1 && !(rows.Energy[i] > rows.Energy[i - 1])) {
            return Error{"row " + std::to_string(i) + ": energy does not ascend"};
        }
    }
    return {};
}

std::string FormatTable(const TableHeader& header, const MaterialTableData& rows) {
    std::string out;
    out += MethodLinePrefix;
    out += header.method;
    out += kEol;
    out += header.title + kEol;
    out += "Composition by weight:" + header.composition + kEol;
    out += DensityText(header.density) + ", mean excitation energy " +
           Number("%.1f", header.meanExcitationEnergy) + " eV, " +
           (header.gas ? "gas" : "condensed") + kEol;
    out += header.note + kEol;
    out += "T         S elec.   S nucl.   S total   R CSDA    R proj.   R proj./";
    out += kEol;
    out += "MeV       MeV cm2/g MeV cm2/g MeV cm2/g g/cm2     g/cm2     R CSDA";
    out += kEol;
    out += "Mass stopping powers S and ranges R of helium ions; detour factor last";
    out += kEol;
    out += std::string(69, '=') + kEol;
    out += kEol;
    for (int i = 1; i <= TableRows; ++i) {
        const std::array<double, 7> values = RowValues(rows, i);
        for (int k = 0; k < 7; ++k) {
            if (k > 0) out += ' ';
            out += Number("%.3E", values[k]);
        }
        out += kEol;
    }
    return out;
}

}  // namespace alpharange
