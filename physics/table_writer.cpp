#include "physics/table_writer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "physics/elements.h"

namespace alpharange::physics {
namespace {

constexpr const char* kEol = "\r\n";

std::string Number(const char* format, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// A decimal number as short as it reads: 1.0, 0.00120479, 19.32.
std::string Decimal(double v) {
    std::string s = Number("%.6g", v);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

std::string CheckRows(const MaterialRows& rows) {
    static constexpr const char* kNames[7] = {
        "energy",     "electronic stopping power", "nuclear stopping power", "total stopping power",
        "CSDA range", "projected range",           "detour factor"};
    for (int i = 0; i < GridSize; ++i) {
        const TableRow& r = rows[i];
        const double values[7] = {r.energy, r.electronic, r.nuclear, r.total,
                                  r.csda,   r.projected,  r.detour};
        for (int k = 0; k < 7; ++k) {
            if (!std::isfinite(values[k]) || !(values[k] > 0) || values[k] >= 1e99) {
                return "row " + std::to_string(i + 1) + ": " + kNames[k] + " is " +
                       Number("%g", values[k]);
            }
        }
        if (i > 0 && !(r.energy > rows[i - 1].energy)) {
            return "row " + std::to_string(i + 1) + ": energy does not ascend";
        }
    }
    return "";
}

std::string MethodNote(bool ownFit) {
    return std::string(
               "Bethe stopping for z=2 with shell, Barkas, Bloch and density-effect "
               "corrections; low-energy form ") +
           (ownFit ? "fitted to this material" : "from element parameters (Bragg additivity)") +
           "; universal-potential nuclear stopping; CSDA range; Lewis projected range";
}

std::string FormatTable(const Material& m, const MaterialRows& rows, std::string_view method) {
    std::string out;
    out += "Computed by AlphaRange, helium ions: ";
    out += method;
    out += kEol;
    out += m.title + kEol;
    out += "Composition by weight:";
    for (const auto& c : m.composition) {
        out += ' ';
        out += Element(c.z).symbol;
        out += ' ' + Number("%.6f", c.weight);
    }
    out += kEol;
    out += "Density " + Decimal(m.density) + " g/cm3, mean excitation energy " +
           Number("%.1f", m.meanExcitationEnergy) + " eV, " +
           (m.phase == Phase::Gas ? "gas" : "condensed") + kEol;
    out += kEol;
    out += "T         S elec.   S nucl.   S total   R CSDA    R proj.   R proj./";
    out += kEol;
    out += "MeV       MeV cm2/g MeV cm2/g MeV cm2/g g/cm2     g/cm2     R CSDA";
    out += kEol;
    out += "Mass stopping powers S and ranges R of helium ions; detour factor last";
    out += kEol;
    out += std::string(69, '=') + kEol;
    out += kEol;
    for (const TableRow& r : rows) {
        const double values[7] = {r.energy, r.electronic, r.nuclear, r.total,
                                  r.csda,   r.projected,  r.detour};
        for (int k = 0; k < 7; ++k) {
            if (k > 0) out += ' ';
            out += Number("%.3E", values[k]);
        }
        out += kEol;
    }
    return out;
}

std::string WriteFileAtomically(const std::string& path, const std::string& text) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path temp = target;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return path + ": cannot create " + temp.string() + ": " + std::strerror(errno);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            return path + ": write failed";
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return path + ": cannot replace: " + ec.message();
    }
    return "";
}

}  // namespace alpharange::physics
