// alpharange-calc at: every column at each energy, from the command line or streamed from a file.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "calc/columns.h"
#include "calc/quantity.h"
#include "calc/straggling_regime.h"
#include "tools/calc_subcommands.h"
#include "tools/line_reader.h"

namespace alpharange::tools {
namespace {

using calc::Columns;

void Append(std::string& out, double v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

constexpr const char* kStragglingNote =
    "Range straggling: one standard deviation of the path length, from Bohr's variance with the "
    "Lindhard-Scharff correction (see --help).\n";

// Writes the rows of one table, header first, in the context's format.
class AtWriter {
  public:
    AtWriter(CalcContext& context, const calc::Table& table, Output& out)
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

    void Header() {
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
                    "{\"material\": " + JsonString(t_.name()) +
                    ", \"title\": " + JsonString(t_.title()) +
                    ", \"density_g_cm3\": " + (rho ? Shortest(*rho) : std::string("null")) +
                    (straggling_ ? "" : ", \"no_straggling\": " + JsonString(noStraggling_)) +
                    (tailNote_.empty() ? ""
                                       : ", \"range_straggling_note\": " + JsonString(tailNote_)) +
                    ", \"rows\": [");
                break;
            case OutputFormat::Text: {
                out_.Write(t_.title() + " (" + t_.name() + ")" +
                           (rho ? ", density " + FourFigures(*rho) + " g/cm3" : ", no density") +
                           "\n");
                out_.Write(straggling_ ? std::string(kStragglingNote)
                                       : "Range straggling not computed: " + noStraggling_ +
                                             " (give --composition)\n");
                if (!tailNote_.empty()) out_.Write(tailNote_ + "\n");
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

    // The text row needs unit conversions that may be refused (no density): checked once here.
    std::string CheckUnits() const {
        if (c_.format != OutputFormat::Text) return "";
        const std::string label = calc::TableLabel(t_);
        if (auto r = calc::FromMassStopping(1, c_.stoppingUnit, t_.density(), label); !r)
            return NoDensityError(t_, c_.stoppingUnit);
        if (auto r = calc::FromMassThickness(1, length_, t_.density(), label); !r)
            return NoDensityError(t_, length_);
        return "";
    }

    // One CSV row appended to to. Reads only what the writer was made with, so rows may be
    // formatted on several threads at once.
    void CsvRow(const Columns& v, std::string& to) const {
        const std::optional<double> rho = t_.density();
        // straight into a line buffer: this is the path of a stream of millions of rows
        char text[400];
        char* p = text;
        char* const end = text + sizeof text;
        const auto put = [&](double x, char after) {
            p = std::to_chars(p, end, x).ptr;
            *p++ = after;
        };
        put(v.energy, ',');
        put(v.electronic, ',');
        put(v.nuclear, ',');
        put(v.total, ',');
        put(v.csda, ',');
        put(v.projected, ',');
        const char last = straggling_ ? ',' : '\n';
        if (rho) {
            put(v.detour, ',');
            put(*rho, ',');
            put(calc::LinearStoppingOf(v.total, *rho, calc::units::KeVPerMicrometre), ',');
            put(calc::LengthOf(v.csda, *rho, calc::units::Micrometre), ',');
            put(calc::LengthOf(v.projected, *rho, calc::units::Micrometre), last);
        } else {
            put(v.detour, last);
        }
        if (straggling_) {
            const double sigma = RangeSigma(v.energy);
            if (rho) {
                put(sigma, ',');
                put(calc::LengthOf(sigma, *rho, calc::units::Micrometre), '\n');
            } else {
                put(sigma, '\n');
            }
        }
        to.append(text, static_cast<std::size_t>(p - text));
    }

    bool IsCsv() const { return c_.format == OutputFormat::Csv; }

    // The CSV row of an energy (MeV) outside the table: the energy, every other field empty.
    void EmptyCsvRow(double energy, std::string& to) const {
        Append(to, energy);
        const bool rho = t_.density().has_value();
        const int fields = 7 + (rho ? 4 : 0) + (straggling_ ? (rho ? 2 : 1) : 0);
        to.append(static_cast<std::size_t>(fields - 1), ',');
        to += '\n';
    }

    // The row of an energy (MeV) outside the table: the energy and no values (empty CSV fields,
    // JSON nulls, dashes in the text).
    void EmptyRow(double energy) {
        line_.clear();
        const bool rho = t_.density().has_value();
        switch (c_.format) {
            case OutputFormat::Csv:
                EmptyCsvRow(energy, line_);
                break;
            case OutputFormat::Json: {
                line_ += rows_++ ? ",\n  {\"energy_MeV\": " : "\n  {\"energy_MeV\": ";
                Append(line_, energy);
                std::vector<const char*> names = {"electronic_MeV_cm2_g",  "nuclear_MeV_cm2_g",
                                                  "total_MeV_cm2_g",       "csda_range_g_cm2",
                                                  "projected_range_g_cm2", "detour"};
                if (rho)
                    names.insert(names.end(),
                                 {"total_keV_um", "csda_range_um", "projected_range_um"});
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
            case OutputFormat::Text: {
                line_ += Padded(FourFigures(calc::FromMeV(energy, c_.energyUnit)));
                for (int k = straggling_ ? 7 : 6; k > 0; --k) line_ += Padded("-");
                line_ += '\n';
                break;
            }
        }
        out_.Write(line_);
    }

    void Row(const Columns& v) {
        line_.clear();
        const std::optional<double> rho = t_.density();
        switch (c_.format) {
            case OutputFormat::Csv: {
                CsvRow(v, line_);
                break;
            }
            case OutputFormat::Json: {
                line_ += rows_++ ? ",\n  {" : "\n  {";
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
                    Append(line_, values[k]);
                }
                if (rho) {
                    line_ += ", \"total_keV_um\": ";
                    Append(line_,
                           calc::LinearStoppingOf(v.total, *rho, calc::units::KeVPerMicrometre));
                    line_ += ", \"csda_range_um\": ";
                    Append(line_, calc::LengthOf(v.csda, *rho, calc::units::Micrometre));
                    line_ += ", \"projected_range_um\": ";
                    Append(line_, calc::LengthOf(v.projected, *rho, calc::units::Micrometre));
                }
                if (straggling_) {
                    const double sigma = RangeSigma(v.energy);
                    line_ += ", \"range_straggling_g_cm2\": ";
                    Append(line_, sigma);
                    if (rho) {
                        line_ += ", \"range_straggling_um\": ";
                        Append(line_, calc::LengthOf(sigma, *rho, calc::units::Micrometre));
                    }
                }
                line_ += '}';
                break;
            }
            case OutputFormat::Text: {
                const std::string label;
                const auto stopping = [&](double s) {
                    return *calc::FromMassStopping(s, c_.stoppingUnit, rho, label);
                };
                // a length in the unit asked for, else in the one that reads best, with it
                const auto length = [&](double r) {
                    if (!readableLength_)
                        return FourFigures(*calc::FromMassThickness(r, length_, rho, label));
                    const calc::Unit unit = calc::ReadableLength(r / *rho);
                    return FourFigures(calc::LengthOf(r, *rho, unit)) + " " +
                           std::string(unit.symbol);
                };
                const double values[] = {calc::FromMeV(v.energy, c_.energyUnit),
                                         stopping(v.electronic), stopping(v.nuclear),
                                         stopping(v.total)};
                for (double x : values) line_ += Padded(FourFigures(x));
                line_ += Padded(length(v.csda));
                line_ += Padded(length(v.projected));
                line_ += Padded(FourFigures(v.detour));
                if (straggling_) line_ += Padded(length(RangeSigma(v.energy)));
                line_ += '\n';
                break;
            }
        }
        out_.Write(line_);
    }

    void Footer() {
        if (c_.format == OutputFormat::Json) out_.Write(rows_ ? "\n]}\n" : "]}\n");
    }

  private:
    // g/cm2
    double RangeSigma(double energy) const {
        return std::sqrt(straggling_->RangeVarianceG2PerCm4(energy));
    }

    static std::string Padded(std::string_view s) {
        constexpr std::size_t width = 12;
        return std::string(s.size() < width ? width - s.size() : 1, ' ') + std::string(s);
    }

    CalcContext& c_;
    const calc::Table& t_;
    Output& out_;
    calc::Unit length_;
    bool readableLength_;  // lengths each in the unit that reads best (no --unit-length)
    std::string line_;
    long long rows_ = 0;
    const calc::Straggling* straggling_ = nullptr;
    std::string tailNote_;      // what the range straggling leaves out, or ""
    std::string noStraggling_;  // why there is none
};

// CSV rows of a long stream, formatted a batch at a time on worker threads (writing the shortest
// round-trip form of each number is most of the work) and written in order. At most a few
// batches are held at once, so memory stays bounded however long the stream is.
class OrderedCsvRows {
  public:
    OrderedCsvRows(const AtWriter& writer, const calc::Table& table, Output& out)
        : writer_(writer),
          t_(table),
          out_(out),
          most_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8)) {
        batch_.reserve(BatchSize);
    }
    OrderedCsvRows(const OrderedCsvRows&) = delete;
    OrderedCsvRows& operator=(const OrderedCsvRows&) = delete;
    ~OrderedCsvRows() { Finish(); }

    void Add(double energyMeV) {
        batch_.push_back(energyMeV);
        if (batch_.size() == BatchSize) Launch();
    }

    // Every row added so far written out.
    void Finish() {
        Launch();
        while (!pending_.empty()) WriteFront();
    }

  private:
    static constexpr std::size_t BatchSize = 4096;

    std::string Format(const std::vector<double>& energies) const {
        std::string text;
        text.reserve(energies.size() * 256);
        for (double e : energies) {
            const calc::Result<Columns> v = calc::ColumnsAt(t_, e);
            if (v) {
                writer_.CsvRow(*v, text);
            } else {
                writer_.EmptyCsvRow(e, text);  // an energy outside the table, with --outside empty
            }
        }
        return text;
    }

    void Launch() {
        if (batch_.empty()) return;
        // shared, so that the batch is still here should no thread be had for it
        auto energies = std::make_shared<std::vector<double>>();
        energies->swap(batch_);
        batch_.reserve(BatchSize);
        try {
            pending_.push_back(
                std::async(std::launch::async, [this, energies] { return Format(*energies); }));
        } catch (const std::system_error&) {  // no thread to be had: format here
            std::promise<std::string> done;
            done.set_value(Format(*energies));
            pending_.push_back(done.get_future());
        }
        if (pending_.size() >= most_) WriteFront();
    }

    void WriteFront() {
        out_.Write(pending_.front().get());
        pending_.pop_front();
    }

    const AtWriter& writer_;
    const calc::Table& t_;
    Output& out_;
    const std::size_t most_;  // batches in flight
    std::vector<double> batch_;
    std::deque<std::future<std::string>> pending_;
};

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
    LineReader in;
    std::string error;
    const std::string name = file == "-" ? "standard input" : file;
    if (!in.Open(file, error)) return c.line->Fail(ExitUsage, name + ": " + error);
    Output out;
    AtWriter writer(c, t, out);
    if (std::string units = writer.CheckUnits(); !units.empty())
        return c.line->Fail(ExitRefused, units);
    std::optional<OrderedCsvRows> csv;
    if (writer.IsCsv()) csv.emplace(writer, t, out);
    // Before a refusal, the rows of the energies read so far are written.
    const auto flushRows = [&] {
        if (csv) csv->Finish();
        out.Flush();
    };
    bool any = false;
    Refusals refusals;
    std::string_view line;
    for (;;) {
        const LineReader::Status status = in.Next(line);
        if (status == LineReader::Status::End) break;
        if (status == LineReader::Status::Error) {
            flushRows();
            return c.line->Fail(ExitUsage, name + ": " + in.error());
        }
        const auto where = [&] {
            return name + ": line " + std::to_string(in.LineNumber()) + ": ";
        };
        if (status == LineReader::Status::TooLong) {
            flushRows();
            return c.line->Fail(ExitUsage, where() + "longer than " +
                                               std::to_string(LineReader::MaxLine) + " bytes");
        }
        // blank lines and lines starting with "#" are left out
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        const EnergyRead e = ReadEnergy(t, line);
        const bool outside = refusals.Pass(e, c.outside, where());
        if (!e.error.empty() && !outside) {
            flushRows();
            return c.line->Fail(e.code, where() + e.error);
        }
        if (!any) writer.Header();
        any = true;
        if (outside && c.outside == OutsidePolicy::Skip) continue;
        if (csv) {
            csv->Add(e.mev);  // an energy outside the table gets its empty row there
        } else if (outside) {
            writer.EmptyRow(e.mev);
        } else {
            writer.Row(*calc::ColumnsAt(t, e.mev));
        }
    }
    if (!any) return c.line->Fail(ExitUsage, name + ": no energies (one a line)");
    if (csv) csv->Finish();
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
    writer.Header();
    for (const Asked& e : energies) {
        if (e.outside) {
            writer.EmptyRow(e.mev);
        } else {
            writer.Row(*calc::ColumnsAt(t, e.mev));
        }
    }
    writer.Footer();
    if (!out.Flush()) return c.line->Fail(ExitRefused, "cannot write the output");
    return refusals.Report(c);
}

}  // namespace alpharange::tools
