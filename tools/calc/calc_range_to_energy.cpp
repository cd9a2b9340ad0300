// alpharange-calc range-to-energy: the energy whose range is each range given.
#include <span>
#include <vector>

#include "calc/energy_for_range.h"
#include "calc/quantity.h"
#include "tools/calc/calc_subcommands.h"

namespace alpharange::tools {

int RunRangeToEnergy(CalcContext& c, const std::vector<std::string>& typed) {
    std::vector<std::string> words = {typed.begin(), typed.begin() + (typed.empty() ? 0 : 1)};
    for (std::string& w :
         calc::JoinUnitWords(std::span(typed).subspan(words.size()), calc::QuantityKind::Thickness))
        words.push_back(std::move(w));
    if (words.size() < 2)
        return c.line->Fail(ExitUsage, "range-to-energy: give a MATERIAL and ranges");
    const calc::Result<const calc::Table*> loaded = c.Load(words[0], c.density);
    if (!loaded) return c.line->Fail(ExitCodeOf(loaded), loaded.error());
    const calc::Table& t = **loaded;
    const std::string label = calc::TableLabel(t);
    const bool projected = c.projected;

    struct Row {
        double range;   // g/cm2
        double energy;  // MeV
    };
    std::vector<Row> rows;
    for (std::size_t k = 1; k < words.size(); ++k) {
        const calc::Result<calc::Quantity> q =
            calc::ParseQuantity(words[k], calc::QuantityKind::Thickness);
        if (!q) return c.line->Fail(ExitUsage, q.error());
        const calc::Result<double> r = calc::ToMassThickness(*q, t.density(), label);
        if (!r) {
            return c.line->Fail(ExitRefused, t.density() ? r.error() : NoDensityError(t, q->unit));
        }
        const calc::Result<double> e = calc::EnergyForRange(t, *r, projected, words[k]);
        if (!e) return c.line->Fail(ExitRefused, e.error());
        rows.push_back({*r, *e});
    }
    const calc::Unit length = LengthUnitFor(c, t);
    if (c.format == OutputFormat::Text) {
        if (auto r = calc::FromMassThickness(1, length, t.density(), label); !r)
            return c.line->Fail(ExitRefused, t.density() ? r.error() : NoDensityError(t, length));
    }
    // every number written finite, or nothing written
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::string where = "range " + calc::Quoted(words[k + 1]);
        std::string bad = NotFinite(rows[k].range, "range_g_cm2", where);
        if (bad.empty()) bad = NotFinite(rows[k].energy, "energy_MeV", where);
        if (bad.empty() && c.format == OutputFormat::Text) {
            bad = NotFinite(*calc::FromMassThickness(rows[k].range, length, t.density(), label),
                            "the range", where);
        }
        if (!bad.empty()) return c.line->Fail(ExitRefused, bad);
    }

    Output out;
    const char* kind = projected ? "projected" : "CSDA";
    switch (c.format) {
        case OutputFormat::Csv:
            out.Write("range_g_cm2,energy_MeV\n");
            for (const Row& r : rows)
                out.Write(Shortest(r.range) + "," + Shortest(r.energy) + "\n");
            break;
        case OutputFormat::Json: {
            out.Write("{\"material\": " + JsonString(t.title()) + ", \"file\": " +
                      JsonString(t.name()) + ", \"range\": \"" + kind + "\", \"rows\": [");
            for (std::size_t k = 0; k < rows.size(); ++k) {
                out.Write(std::string(k ? ",\n  " : "\n  ") +
                          "{\"range_g_cm2\": " + Shortest(rows[k].range) +
                          ", \"energy_MeV\": " + Shortest(rows[k].energy) + "}");
            }
            out.Write("\n]}\n");
            break;
        }
        case OutputFormat::Text: {
            out.Write(TerminalShortened(t.title(), 36) + " (" +
                      TerminalShortenedFront(t.name(), 30) + "), energy for a " + kind +
                      " range\n");
            // without --unit-length each length carries the unit that reads best
            const bool readable = !c.lengthUnit && t.density();
            const std::string rangeHead =
                std::string(kind) + " range" +
                (readable ? std::string() : " (" + std::string(length.symbol) + ")");
            const std::string energyHead = "Energy (" + std::string(c.energyUnit.symbol) + ")";
            char line[160];
            std::snprintf(line, sizeof line, "%22s  %14s\n", rangeHead.c_str(), energyHead.c_str());
            out.Write(line);
            for (const Row& r : rows) {
                const calc::Unit unit =
                    readable ? calc::ReadableLength(r.range / *t.density()) : length;
                const double shown = *calc::FromMassThickness(r.range, unit, t.density(), label);
                const std::string range =
                    FourFigures(shown) + (readable ? " " + std::string(unit.symbol) : "");
                std::snprintf(line, sizeof line, "%22s  %14s\n", range.c_str(),
                              FourFigures(calc::FromMeV(r.energy, c.energyUnit)).c_str());
                out.Write(line);
            }
            break;
        }
    }
    if (!out.Flush()) return c.line->Fail(ExitRefused, "cannot write the output");
    return ExitDone;
}

}  // namespace alpharange::tools
