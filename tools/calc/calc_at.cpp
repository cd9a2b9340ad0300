// alpharange-calc at: every column at each energy, from the command line or streamed from a file.
#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "calc/columns.h"
#include "calc/quantity.h"
#include "calc/straggling_regime.h"
#include "tools/calc/calc_subcommands.h"
#include "tools/common/line_reader.h"

namespace alpharange::tools {
namespace {

using calc::Columns;

void Append(std::string& out, double v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

// The first number of a row that is not finite: what it is, and its value.
struct NotFiniteValue {
    const char* what = nullptr;  // none: every number is finite
    double value = 0;
};

// "at 5 MeV": where a row is, for the refusal of a number in it.
std::string AtEnergy(double mev) { return "at " + calc::Shown(mev) + " MeV"; }

constexpr const char* kStragglingNote =
    "Range straggling: one standard deviation of the path length, from Bohr's variance with the "
    "Lindhard-Scharff correction (see --help).";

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
                    "{\"material\": " + JsonString(t_.title()) +
                    ", \"file\": " + JsonString(t_.name()) +
                    ", \"density_g_cm3\": " + (rho ? Shortest(*rho) : std::string("null")) +
                    (straggling_ ? "" : ", \"no_straggling\": " + JsonString(noStraggling_)) +
                    (tailNote_.empty() ? ""
                                       : ", \"range_straggling_note\": " + JsonString(tailNote_)) +
                    ", \"rows\": [");
                break;
            case OutputFormat::Text: {
                out_.Write(TerminalShortened(t_.title(), 40) + " (" +
                           TerminalShortenedFront(t_.name(), 36) + ")" +
                           (rho ? ", density " + FourFigures(*rho) + " g/cm3" : ", no density") +
                           "\n");
                if (!t_.densityNote().empty())
                    out_.Write(WrappedText("No density: " + TerminalText(t_.densityNote())));
                out_.Write(WrappedText(
                    straggling_ ? std::string(kStragglingNote)
                                : "Range straggling not computed: " + TerminalText(noStraggling_) +
                                      " (give --composition)"));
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

    // One CSV row appended to to, unless some number of it is not finite: then nothing is
    // appended, and the number is given. Reads only what the writer was made with, so rows may be
    // formatted on several threads at once.
    NotFiniteValue CsvRow(const Columns& v, std::string& to) const {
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
            put(calc::LengthOf(v.projected, *rho, calc::units::Micrometre), last,
                "projected_range_um");
        } else {
            put(v.detour, last, "detour");
        }
        if (straggling_) {
            const double sigma = RangeSigma(v.energy);
            if (rho) {
                put(sigma, ',', "range_straggling_g_cm2");
                put(calc::LengthOf(sigma, *rho, calc::units::Micrometre), '\n',
                    "range_straggling_um");
            } else {
                put(sigma, '\n', "range_straggling_g_cm2");
            }
        }
        if (!bad.what) to.append(text, static_cast<std::size_t>(p - text));
        return bad;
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
    void EmptyRow(double energy, std::string& to) {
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
        ++rows_;
        to += line_;
    }

    // One row in the context's format appended to to; where names it in a refusal ("at 5 MeV").
    // Gives the refusal, and appends nothing, when some number of it is not finite.
    std::string Row(const Columns& v, std::string& to, const std::string& where) {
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
                    Append(line_, check(calc::LinearStoppingOf(v.total, *rho,
                                                               calc::units::KeVPerMicrometre),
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
            case OutputFormat::Text: {
                const std::string label;
                const auto stopping = [&](double s) {
                    return *calc::FromMassStopping(s, c_.stoppingUnit, rho, label);
                };
                // a length in the unit asked for, else in the one that reads best, with it
                const auto length = [&](double r, const char* what) {
                    if (!readableLength_)
                        return FourFigures(
                            check(*calc::FromMassThickness(r, length_, rho, label), what));
                    const calc::Unit unit = calc::ReadableLength(r / *rho);
                    return FourFigures(check(calc::LengthOf(r, *rho, unit), what)) + " " +
                           std::string(unit.symbol);
                };
                const double values[] = {calc::FromMeV(v.energy, c_.energyUnit),
                                         stopping(v.electronic), stopping(v.nuclear),
                                         stopping(v.total)};
                const char* names[] = {"the energy", "S elec.", "S nucl.", "S total"};
                for (int k = 0; k < 4; ++k)
                    line_ += Padded(FourFigures(check(values[k], names[k])));
                line_ += Padded(length(v.csda, "the CSDA range"));
                line_ += Padded(length(v.projected, "Proj. range"));
                line_ += Padded(FourFigures(check(v.detour, "the detour")));
                if (straggling_)
                    line_ += Padded(length(RangeSigma(v.energy), "the range straggling"));
                line_ += '\n';
                break;
            }
        }
        if (bad.what) return NotFinite(bad.value, bad.what, where);
        ++rows_;
        to += line_;
        return "";
    }

    // The end of the output; a refusal that ends a stream early is stated in JSON too, so that
    // the JSON is complete however the stream ends.
    void Footer(const std::string& refusal = "") {
        if (c_.format != OutputFormat::Json) return;
        out_.Write(std::string(rows_ ? "\n]" : "]") +
                   (refusal.empty() ? "" : ", \"error\": " + JsonString(refusal)) + "}\n");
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

// The cores this process may run on (its affinity, which a container or taskset narrows; the
// machine's count elsewhere): more workers than that would only take turns.
std::size_t UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

// CSV rows of a long stream, formatted a batch at a time on worker threads (writing the shortest
// round-trip form of each number is most of the work) and written in order. A fixed ring of
// batches is filled, formatted and written over and over: the threads are started once and each
// batch keeps its buffers, so memory stays bounded however long the stream is, and nothing is
// allocated per batch once the ring has gone round. A row with a number that is not finite ends
// the rows: those before it are written, and Refusal says why.
class OrderedCsvRows {
  public:
    OrderedCsvRows(const AtWriter& writer, const calc::Table& table, Output& out, std::string where)
        : writer_(writer),
          t_(table),
          out_(out),
          where_(std::move(where)),
          workers_(std::clamp<std::size_t>(UsableCores(), 1, 8)),
          ring_(workers_ + 2) {
        ring_[0].energies.reserve(BatchSize);
    }
    OrderedCsvRows(const OrderedCsvRows&) = delete;
    OrderedCsvRows& operator=(const OrderedCsvRows&) = delete;
    ~OrderedCsvRows() {
        Finish();
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // The row of energyMeV, read from line lineNumber (outside: without values). False once a row
    // has been refused.
    bool Add(double energyMeV, std::int64_t lineNumber, bool outside) {
        Batch& b = ring_[(front_ + pending_) % ring_.size()];
        b.energies.push_back({energyMeV, lineNumber, outside});
        if (b.energies.size() == BatchSize) Launch();
        return refusal_.empty();
    }

    // Every row added so far written out, up to a refused one; false when one was refused.
    bool Finish() {
        Launch();
        while (pending_ > 0) WriteFront();
        return refusal_.empty();
    }
    const std::string& Refusal() const { return refusal_; }

  private:
    static constexpr std::size_t BatchSize = 4096;
    struct Energy {
        double mev;
        std::int64_t line;
        bool outside;  // outside the table, with --outside empty: the row without values
    };
    struct Batch {
        std::vector<Energy> energies;
        std::string text;     // the rows up to the first refused one
        std::string refusal;  // why that one was refused, or ""
        bool done = false;    // formatted (under mutex_)
    };

    void Format(Batch& b) const {
        b.text.clear();
        b.refusal.clear();
        b.text.reserve(b.energies.size() * 256);
        for (const Energy& e : b.energies) {
            if (e.outside) {  // an energy outside the table, with --outside empty
                writer_.EmptyCsvRow(e.mev, b.text);
                continue;
            }
            const calc::Result<Columns> columns = calc::ColumnsAt(t_, e.mev);
            if (!columns) {
                b.refusal = where_ + std::to_string(e.line) + ": " + columns.error();
                break;
            }
            const NotFiniteValue bad = writer_.CsvRow(*columns, b.text);
            if (bad.what) {
                b.refusal = NotFinite(bad.value, bad.what,
                                      where_ + std::to_string(e.line) + ": " + AtEnergy(e.mev));
                break;
            }
        }
    }

    // Each worker formats the batches handed to it, in any order; the writer waits for the
    // oldest.
    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            Batch* b = queue_.front();
            queue_.pop_front();
            lock.unlock();
            Format(*b);
            lock.lock();
            b->done = true;
            done_.notify_all();
        }
    }

    void Launch() {
        Batch& b = ring_[(front_ + pending_) % ring_.size()];
        if (b.energies.empty() || !refusal_.empty()) return;
        if (threads_.size() < workers_ && threads_.size() <= pending_) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {  // no thread to be had: the ones there are do
            }
        }
        if (threads_.empty()) {
            Format(b);
            b.done = true;
        } else {
            const std::lock_guard lock(mutex_);
            b.done = false;
            queue_.push_back(&b);
        }
        work_.notify_one();
        ++pending_;
        if (pending_ == ring_.size()) WriteFront();
        Batch& next = ring_[(front_ + pending_) % ring_.size()];
        next.energies.clear();
        next.energies.reserve(BatchSize);
    }

    void WriteFront() {
        Batch& b = ring_[front_];
        {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [&] { return b.done; });
        }
        front_ = (front_ + 1) % ring_.size();
        --pending_;
        if (!refusal_.empty()) return;  // rows after a refused one are not written
        out_.Write(b.text);
        refusal_ = b.refusal;
    }

    const AtWriter& writer_;
    const calc::Table& t_;
    Output& out_;
    const std::string where_;    // "FILE: line "
    const std::size_t workers_;  // threads at most
    std::vector<Batch> ring_;    // pending_ batches in flight from front_, then the one filling
    std::size_t front_ = 0;      // the oldest batch not yet written
    std::size_t pending_ = 0;    // batches handed out, not yet written
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Batch*> queue_;  // batches to format
    bool stop_ = false;
    std::string refusal_;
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
    const std::string name = file == "-" ? "standard input" : TerminalText(file);
    if (const Result<void> opened = in.Open(file); !opened)
        return c.line->Fail(ExitUsage, name + ": " + opened.error());
    Output out;
    AtWriter writer(c, t, out);
    if (std::string units = writer.CheckUnits(); !units.empty())
        return c.line->Fail(ExitRefused, units);
    std::optional<OrderedCsvRows> csv;
    if (writer.IsCsv()) csv.emplace(writer, t, out, name + ": line ");
    bool any = false;
    Refusals refusals;
    // A refusal ends the stream: the rows of the energies before it are written, and the JSON
    // closed.
    const auto refuse = [&](int code, const std::string& message) {
        if (csv) csv->Finish();
        if (any) writer.Footer(message);
        out.Flush();
        return c.line->Fail(code, message);
    };
    std::string_view line;
    std::string row;
    for (;;) {
        const LineReader::Status status = in.Next(line);
        if (status == LineReader::Status::End) break;
        if (status == LineReader::Status::Error) return refuse(ExitUsage, name + ": " + in.error());
        const auto where = [&] {
            return name + ": line " + std::to_string(in.LineNumber()) + ": ";
        };
        if (status == LineReader::Status::TooLong) {
            return refuse(ExitUsage, where() + "longer than " +
                                         std::to_string(LineReader::MaxLine) + " bytes");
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
        if (csv) {
            if (!csv->Add(e.mev, in.LineNumber(), outside))
                return refuse(ExitRefused, csv->Refusal());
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
    if (csv && !csv->Finish()) return refuse(ExitRefused, csv->Refusal());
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
