#include "tools/calc/at_writer.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "calc/answer_notes.h"
#include "calc/quantity.h"
#include "calc/straggling_regime.h"

namespace alpharange::tools {
namespace {

void Append(std::string& out, double v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

}  // namespace

std::string AtEnergy(double mev) { return "at " + calc::Shown(mev) + " MeV"; }

AtWriter::AtWriter(CalcContext& context, const calc::Table& table, Output& out)
    : c_(context),
      t_(table),
      out_(out),
      length_(LengthUnitFor(context, table)),
      readableLength_(!context.lengthUnit && table.density()) {
    const calc::Result<const calc::Straggling*> s = context.StragglingOf(table, true);
    straggling_ = s ? *s : nullptr;
    noStraggling_ = s.error();
    if (straggling_) tailNote_ = calc::RangeStragglingTailNote(table, *straggling_);
}

void AtWriter::Header() {
    const std::optional<double> rho = t_.density();
    switch (c_.format) {
        case OutputFormat::Csv:
            out_.Write(
                "energy_MeV,electronic_MeV_cm2_g,nuclear_MeV_cm2_g,total_MeV_cm2_g,"
                "csda_range_g_cm2,projected_range_g_cm2,detour");
            if (rho) out_.Write(",density_g_cm3,total_keV_um,csda_range_um,projected_range_um");
            if (straggling_)
                out_.Write(rho ? ",range_straggling_g_cm2,range_straggling_um"
                               : ",range_straggling_g_cm2");
            out_.Write("\n");
            break;
        case OutputFormat::Json:
            out_.Write(
                "{\"material\": " + JsonString(t_.title()) +
                ", \"file\": " + JsonString(t_.name()) +
                ", \"density_g_cm3\": " + (rho ? Shortest(*rho) : std::string("null")) +
                (straggling_ ? "" : ", \"no_straggling\": " + JsonString(noStraggling_)) +
                (tailNote_.empty() ? "" : ", \"range_straggling_note\": " + JsonString(tailNote_)) +
                ", \"rows\": [");
            break;
        case OutputFormat::Text: {
            out_.Write(TerminalShortened(t_.title(), 40) + " (" +
                       TerminalShortenedFront(t_.name(), 36) + ")" +
                       (rho ? ", density " + FourFigures(*rho) + " g/cm3" : ", no density") + "\n");
            if (!t_.densityNote().empty())
                out_.Write(WrappedText(TerminalText(calc::NoDensitySentence(t_.densityNote()))));
            out_.Write(WrappedText(straggling_ ? calc::RangeStragglingSentence("see --help")
                                               : TerminalText(calc::NoRangeStragglingSentence(
                                                     noStraggling_, "give --composition"))));
            if (!tailNote_.empty()) out_.Write(WrappedText(tailNote_));
            const char* names[] = {"Energy",     "S elec.",     "S nucl.", "S total",
                                   "CSDA range", "Proj. range", "Detour"};
            // lengths in a unit of their own each carry it in their cell
            const std::string lengthUnit = readableLength_ ? "" : std::string(length_.symbol);
            const std::string units[] = {std::string(c_.energyUnit.symbol),
                                         std::string(c_.stoppingUnit.symbol),
                                         std::string(c_.stoppingUnit.symbol),
                                         std::string(c_.stoppingUnit.symbol),
                                         lengthUnit,
                                         lengthUnit,
                                         ""};
            std::string a, b;
            for (int k = 0; k < 7; ++k) {
                a += Padded(names[k]);
                b += Padded(units[k]);
            }
            if (straggling_) {
                a += Padded("Range strag.");
                b += Padded(lengthUnit);
            }
            while (b.ends_with(' ')) b.pop_back();
            out_.Write(a + "\n" + b + "\n");
            break;
        }
    }
}

std::string AtWriter::CheckUnits() const {
    if (c_.format != OutputFormat::Text) return "";
    const std::string label = calc::TableLabel(t_);
    if (auto r = calc::FromMassStopping(1, c_.stoppingUnit, t_.density(), label); !r)
        return NoDensityError(t_, c_.stoppingUnit);
    if (auto r = calc::FromMassThickness(1, length_, t_.density(), label); !r)
        return NoDensityError(t_, length_);
    return "";
}

NotFiniteValue AtWriter::CsvRow(const Columns& v, std::string& to) const {
    const std::optional<double> rho = t_.density();
    // straight into a line buffer: this is the path of a stream of millions of rows
    char text[400];
    char* p = text;
    char* const end = text + sizeof text;
    NotFiniteValue bad;
    const auto put = [&](double x, char after, const char* what) {
        if (!std::isfinite(x) && !bad.what) bad = {what, x};
        p = std::to_chars(p, end, x).ptr;
        *p++ = after;
    };
    put(v.energy, ',', "energy_MeV");
    put(v.electronic, ',', "electronic_MeV_cm2_g");
    put(v.nuclear, ',', "nuclear_MeV_cm2_g");
    put(v.total, ',', "total_MeV_cm2_g");
    put(v.csda, ',', "csda_range_g_cm2");
    put(v.projected, ',', "projected_range_g_cm2");
    const char last = straggling_ ? ',' : '\n';
    if (rho) {
        put(v.detour, ',', "detour");
        put(*rho, ',', "density_g_cm3");
        put(calc::LinearStoppingOf(v.total, *rho, calc::units::KeVPerMicrometre), ',',
            "total_keV_um");
        put(calc::LengthOf(v.csda, *rho, calc::units::Micrometre), ',', "csda_range_um");
        put(calc::LengthOf(v.projected, *rho, calc::units::Micrometre), last, "projected_range_um");
    } else {
        put(v.detour, last, "detour");
    }
    if (straggling_) {
        const double sigma = RangeSigma(v.energy);
        if (rho) {
            put(sigma, ',', "range_straggling_g_cm2");
            put(calc::LengthOf(sigma, *rho, calc::units::Micrometre), '\n', "range_straggling_um");
        } else {
            put(sigma, '\n', "range_straggling_g_cm2");
        }
    }
    if (!bad.what) to.append(text, static_cast<std::size_t>(p - text));
    return bad;
}

NotFiniteValue AtWriter::TextRow(const Columns& v, std::string& to) const {
    const std::optional<double> rho = t_.density();
    NotFiniteValue bad;
    const auto check = [&](double x, const char* what) {
        if (!std::isfinite(x) && !bad.what) bad = {what, x};
        return x;
    };
    const std::size_t start = to.size();
    const std::string label;
    const auto stopping = [&](double s) {
        return *calc::FromMassStopping(s, c_.stoppingUnit, rho, label);
    };
    // a length in the unit asked for, else in the one that reads best, with it
    const auto length = [&](double r, const char* what) {
        if (!readableLength_) {
            AppendPadded(
                to, FourFigures(check(*calc::FromMassThickness(r, length_, rho, label), what)));
            return;
        }
        const calc::Unit unit = calc::ReadableLength(r / *rho);
        std::string cell = FourFigures(check(calc::LengthOf(r, *rho, unit), what));
        cell += ' ';
        cell += unit.symbol;
        AppendPadded(to, cell);
    };
    const double values[] = {calc::FromMeV(v.energy, c_.energyUnit), stopping(v.electronic),
                             stopping(v.nuclear), stopping(v.total)};
    const char* names[] = {"the energy", "S elec.", "S nucl.", "S total"};
    for (int k = 0; k < 4; ++k) AppendPadded(to, FourFigures(check(values[k], names[k])));
    length(v.csda, "the CSDA range");
    length(v.projected, "Proj. range");
    AppendPadded(to, FourFigures(check(v.detour, "the detour")));
    if (straggling_) length(RangeSigma(v.energy), "the range straggling");
    to += '\n';
    if (bad.what) to.resize(start);
    return bad;
}

void AtWriter::EmptyTextRow(double energy, std::string& to) const {
    AppendPadded(to, FourFigures(calc::FromMeV(energy, c_.energyUnit)));
    for (int k = straggling_ ? 7 : 6; k > 0; --k) AppendPadded(to, "-");
    to += '\n';
}

NotFiniteValue AtWriter::BatchRow(const Columns& v, std::string& to) const {
    return IsCsv() ? CsvRow(v, to) : TextRow(v, to);
}

void AtWriter::EmptyBatchRow(double energy, std::string& to) const {
    if (IsCsv()) {
        EmptyCsvRow(energy, to);
    } else {
        EmptyTextRow(energy, to);
    }
}

void AtWriter::EmptyCsvRow(double energy, std::string& to) const {
    Append(to, energy);
    const bool rho = t_.density().has_value();
    const int fields = 7 + (rho ? 4 : 0) + (straggling_ ? (rho ? 2 : 1) : 0);
    to.append(static_cast<std::size_t>(fields - 1), ',');
    to += '\n';
}

void AtWriter::EmptyRow(double energy, std::string& to) {
    line_.clear();
    const bool rho = t_.density().has_value();
    switch (c_.format) {
        case OutputFormat::Csv:
            EmptyCsvRow(energy, line_);
            break;
        case OutputFormat::Json: {
            line_ += rows_ ? ",\n  {\"energy_MeV\": " : "\n  {\"energy_MeV\": ";
            Append(line_, energy);
            std::vector<const char*> names = {"electronic_MeV_cm2_g",  "nuclear_MeV_cm2_g",
                                              "total_MeV_cm2_g",       "csda_range_g_cm2",
                                              "projected_range_g_cm2", "detour"};
            if (rho)
                names.insert(names.end(), {"total_keV_um", "csda_range_um", "projected_range_um"});
            if (straggling_) names.push_back("range_straggling_g_cm2");
            if (straggling_ && rho) names.push_back("range_straggling_um");
            for (const char* n : names) {
                line_ += ", \"";
                line_ += n;
                line_ += "\": null";
            }
            line_ += '}';
            break;
        }
        case OutputFormat::Text:
            EmptyTextRow(energy, line_);
            break;
    }
    ++rows_;
    to += line_;
}

std::string AtWriter::Row(const Columns& v, std::string& to, const std::string& where) {
    line_.clear();
    const std::optional<double> rho = t_.density();
    NotFiniteValue bad;
    const auto check = [&](double x, const char* what) {
        if (!std::isfinite(x) && !bad.what) bad = {what, x};
        return x;
    };
    switch (c_.format) {
        case OutputFormat::Csv: {
            bad = CsvRow(v, line_);
            break;
        }
        case OutputFormat::Json: {
            line_ += rows_ ? ",\n  {" : "\n  {";
            const char* names[] = {
                "energy_MeV",      "electronic_MeV_cm2_g", "nuclear_MeV_cm2_g",
                "total_MeV_cm2_g", "csda_range_g_cm2",     "projected_range_g_cm2",
                "detour"};
            const double values[] = {v.energy, v.electronic, v.nuclear, v.total,
                                     v.csda,   v.projected,  v.detour};
            for (int k = 0; k < 7; ++k) {
                if (k) line_ += ", ";
                line_ += '"';
                line_ += names[k];
                line_ += "\": ";
                Append(line_, check(values[k], names[k]));
            }
            if (rho) {
                line_ += ", \"total_keV_um\": ";
                Append(line_,
                       check(calc::LinearStoppingOf(v.total, *rho, calc::units::KeVPerMicrometre),
                             "total_keV_um"));
                line_ += ", \"csda_range_um\": ";
                Append(line_, check(calc::LengthOf(v.csda, *rho, calc::units::Micrometre),
                                    "csda_range_um"));
                line_ += ", \"projected_range_um\": ";
                Append(line_, check(calc::LengthOf(v.projected, *rho, calc::units::Micrometre),
                                    "projected_range_um"));
            }
            if (straggling_) {
                const double sigma = RangeSigma(v.energy);
                line_ += ", \"range_straggling_g_cm2\": ";
                Append(line_, check(sigma, "range_straggling_g_cm2"));
                if (rho) {
                    line_ += ", \"range_straggling_um\": ";
                    Append(line_, check(calc::LengthOf(sigma, *rho, calc::units::Micrometre),
                                        "range_straggling_um"));
                }
            }
            line_ += '}';
            break;
        }
        case OutputFormat::Text:
            bad = TextRow(v, line_);
            break;
    }
    if (bad.what) return NotFinite(bad.value, bad.what, where);
    ++rows_;
    to += line_;
    return "";
}

void AtWriter::Footer(const std::string& refusal) {
    if (c_.format != OutputFormat::Json) return;
    out_.Write(std::string(rows_ ? "\n]" : "]") +
               (refusal.empty() ? "" : ", \"error\": " + JsonString(refusal)) + "}\n");
}

double AtWriter::RangeSigma(double energy) const {
    return std::sqrt(straggling_->RangeVarianceG2PerCm4(energy));
}

std::string AtWriter::Padded(std::string_view s) {
    std::string to;
    AppendPadded(to, s);
    return to;
}

void AtWriter::AppendPadded(std::string& to, std::string_view s) {
    constexpr std::size_t width = 12;
    to.append(s.size() < width ? width - s.size() : 1, ' ');
    to += s;
}

}  // namespace alpharange::tools
