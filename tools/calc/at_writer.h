// The rows alpharange-calc at writes for one table, header first, in the context's format: text,
// CSV or JSON, every number checked finite.
#pragma once

#include <string>
#include <string_view>

#include "calc/columns.h"
#include "calc/straggling.h"
#include "calc/table.h"
#include "tools/calc/calc_context.h"
#include "tools/common/text_output.h"

namespace alpharange::tools {

using calc::Columns;

// The first number of a row that is not finite: what it is, and its value.
struct NotFiniteValue {
    const char* what = nullptr;  // none: every number is finite
    double value = 0;
};

// "at 5 MeV": where a row is, for the refusal of a number in it.
std::string AtEnergy(double mev);

// Writes the rows of one table, header first, in the context's format.
class AtWriter {
  public:
    AtWriter(CalcContext& context, const calc::Table& table, Output& out);

    void Header();

    // The text row needs unit conversions that may be refused (no density): checked once here.
    std::string CheckUnits() const;

    // One CSV row appended to to, unless some number of it is not finite: then nothing is
    // appended, and the number is given. Reads only what the writer was made with, so rows may be
    // formatted on several threads at once.
    NotFiniteValue CsvRow(const Columns& v, std::string& to) const;

    bool IsCsv() const { return c_.format == OutputFormat::Csv; }

    // One text row appended to to, as CsvRow does for CSV (and as safe on several threads).
    NotFiniteValue TextRow(const Columns& v, std::string& to) const;

    // The rows of text and CSV are independent of each other and may be formatted in batches on
    // several threads; the rows of JSON are not (each but the first starts with a comma).
    bool RowsInBatches() const { return c_.format != OutputFormat::Json; }

    // The row in the context's format (text or CSV) of a table energy, or of one outside it.
    NotFiniteValue BatchRow(const Columns& v, std::string& to) const;
    void EmptyBatchRow(double energy, std::string& to) const;

    // The CSV row of an energy (MeV) outside the table: the energy, every other field empty.
    void EmptyCsvRow(double energy, std::string& to) const;

    // The row of an energy (MeV) outside the table: the energy and no values (empty CSV fields,
    // JSON nulls, dashes in the text).
    void EmptyRow(double energy, std::string& to);

    // One row in the context's format appended to to; where names it in a refusal ("at 5 MeV").
    // Gives the refusal, and appends nothing, when some number of it is not finite.
    std::string Row(const Columns& v, std::string& to, const std::string& where);

    // The end of the output; a refusal that ends a stream early is stated in JSON too, so that
    // the JSON is complete however the stream ends.
    void Footer(const std::string& refusal = "");

  private:
    // g/cm2
    double RangeSigma(double energy) const;

    static std::string Padded(std::string_view s);
    static void AppendPadded(std::string& to, std::string_view s);

    // The text row of an energy (MeV) outside the table: the energy and dashes.
    void EmptyTextRow(double energy, std::string& to) const;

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

}  // namespace alpharange::tools
