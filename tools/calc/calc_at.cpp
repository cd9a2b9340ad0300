// alpharange-calc at: every column at each energy, from the command line or streamed from a file.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "calc/columns.h"
#include "calc/line_reader.h"
#include "calc/quantity.h"
#include "tools/calc/at_writer.h"
#include "tools/calc/calc_subcommands.h"
#include "tools/calc/ordered_rows.h"

namespace alpharange::tools {
namespace {

// One energy as typed: a number in MeV or with its unit. Gives the message and the exit code;
// an energy outside the table keeps its value (ExitRefused).
struct EnergyRead {
    double mev = 0;
    std::string error;
    int code = 0;
};

EnergyRead ReadEnergy(const calc::Table& t, std::string_view text) {
    const calc::Result<calc::Quantity> q = calc::ParseQuantity(text, calc::QuantityKind::Energy);
    if (!q) return {0, q.error(), ExitUsage};
    const double e = calc::InBase(*q);
    if (!(e >= t.MinEnergy() && e <= t.MaxEnergy()))
        return {e, calc::EnergyOutsideMessage(t, e, text), ExitRefused};
    return {e, "", 0};
}

// The energies outside the table that --outside skip or empty let pass: how many, and the first.
struct Refusals {
    long long count = 0;
    std::string first;  // its message

    // True when e is such an energy and the policy lets it pass (it is then counted).
    bool Pass(const EnergyRead& e, OutsidePolicy policy, const std::string& where) {
        if (e.error.empty() || e.code != ExitRefused || policy == OutsidePolicy::Stop) return false;
        if (count++ == 0) first = where + e.error;
        return true;
    }

    // The one line for standard error, and exit code 1; 0 when none.
    int Report(const CalcContext& c) const {
        if (count == 0) return ExitDone;
        return c.line->Fail(
            ExitRefused,
            std::to_string(count) + (count == 1 ? " energy" : " energies") + " outside the table " +
                (c.outside == OutsidePolicy::Skip ? "left out" : "written without values") +
                "; the first: " + first);
    }
};

int StreamEnergies(CalcContext& c, const calc::Table& t, const std::string& file) {
    calc::LineReader in;
    const std::string name = file == "-" ? "standard input" : TerminalText(file);
    if (const Result<void> opened = in.Open(file); !opened)
        return c.line->Fail(ExitUsage, name + ": " + opened.error());
    Output out;
    AtWriter writer(c, t, out);
    if (std::string units = writer.CheckUnits(); !units.empty())
        return c.line->Fail(ExitRefused, units);
    std::optional<OrderedRows> batched;
    if (writer.RowsInBatches()) batched.emplace(writer, t, out, name + ": line ");
    bool any = false;
    Refusals refusals;
    // A refusal ends the stream: the rows of the energies before it are written, and the JSON
    // closed.
    const auto refuse = [&](int code, const std::string& message) {
        if (batched) batched->Finish();
        if (any) writer.Footer(message);
        out.Flush();
        return c.line->Fail(code, message);
    };
    std::string_view line;
    std::string row;
    for (;;) {
        const calc::LineReader::Status status = in.Next(line);
        if (status == calc::LineReader::Status::End) break;
        if (status == calc::LineReader::Status::Error)
            return refuse(ExitUsage, name + ": " + in.error());
        const auto where = [&] {
            return name + ": line " + std::to_string(in.LineNumber()) + ": ";
        };
        if (status == calc::LineReader::Status::TooLong) {
            return refuse(ExitUsage, where() + "longer than " +
                                         std::to_string(calc::LineReader::MaxLine) + " bytes");
        }
        // blank lines and lines starting with "#" are left out
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        const EnergyRead e = ReadEnergy(t, line);
        const bool outside = refusals.Pass(e, c.outside, where());
        if (!e.error.empty() && !outside) return refuse(e.code, where() + e.error);
        if (!any) writer.Header();
        any = true;
        if (outside && c.outside == OutsidePolicy::Skip) continue;
        if (batched) {
            if (!batched->Add(e.mev, in.LineNumber(), outside))
                return refuse(ExitRefused, batched->Refusal());
        } else if (outside) {
            row.clear();
            writer.EmptyRow(e.mev, row);
            out.Write(row);
        } else {
            row.clear();
            const calc::Result<Columns> columns = calc::ColumnsAt(t, e.mev);
            if (!columns) return refuse(ExitRefused, where() + columns.error());
            const std::string refused = writer.Row(*columns, row, where() + AtEnergy(e.mev));
            if (!refused.empty()) return refuse(ExitRefused, refused);
            out.Write(row);
        }
    }
    if (!any) return c.line->Fail(ExitUsage, name + ": no energies (one a line)");
    if (batched && !batched->Finish()) return refuse(ExitRefused, batched->Refusal());
    writer.Footer();
    if (!out.Flush()) return c.line->Fail(ExitRefused, "cannot write the output");
    return refusals.Report(c);
}

}  // namespace

int RunAt(CalcContext& c, const std::vector<std::string>& typed) {
    std::vector<std::string> words = {typed.begin(), typed.begin() + (typed.empty() ? 0 : 1)};
    for (std::string& w :
         calc::JoinUnitWords(std::span(typed).subspan(words.size()), calc::QuantityKind::Energy))
        words.push_back(std::move(w));
    const std::optional<std::string> file = c.line->Value("--energies");
    if (words.empty()) return c.line->Fail(ExitUsage, "at: give a MATERIAL and energies");
    if (words.size() == 1 && !file)
        return c.line->Fail(ExitUsage,
                            "at: give energies, or --energies FILE (- for standard input)");
    if (words.size() > 1 && file)
        return c.line->Fail(ExitUsage, "at: give energies or --energies FILE, not both");
    const calc::Result<const calc::Table*> loaded = c.Load(words[0], c.density);
    if (!loaded) return c.line->Fail(ExitCodeOf(loaded), loaded.error());
    const calc::Table& t = **loaded;
    if (file) return StreamEnergies(c, t, *file);

    // Energies on the command line: every one checked before anything is written. Those outside
    // the table, with --outside skip or empty, are kept with a mark: their rows are left
    // out or written without values.
    struct Asked {
        double mev;
        bool outside;
    };
    std::vector<Asked> energies;
    Refusals refusals;
    for (std::size_t k = 1; k < words.size(); ++k) {
        const EnergyRead e = ReadEnergy(t, words[k]);
        const bool outside = refusals.Pass(e, c.outside, "");
        if (!e.error.empty() && !outside) return c.line->Fail(e.code, e.error);
        if (!(outside && c.outside == OutsidePolicy::Skip)) energies.push_back({e.mev, outside});
    }
    Output out;
    AtWriter writer(c, t, out);
    if (std::string units = writer.CheckUnits(); !units.empty())
        return c.line->Fail(ExitRefused, units);
    std::string rows;
    for (const Asked& e : energies) {
        if (e.outside) {
            writer.EmptyRow(e.mev, rows);
            continue;
        }
        const calc::Result<Columns> columns = calc::ColumnsAt(t, e.mev);
        if (!columns) return c.line->Fail(ExitRefused, columns.error());
        const std::string refused = writer.Row(*columns, rows, AtEnergy(e.mev));
        if (!refused.empty()) return c.line->Fail(ExitRefused, refused);
    }
    writer.Header();
    out.Write(rows);
    writer.Footer();
    if (!out.Flush()) return c.line->Fail(ExitRefused, "cannot write the output");
    return refusals.Report(c);
}

}  // namespace alpharange::tools
