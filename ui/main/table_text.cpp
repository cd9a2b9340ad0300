#include "ui/main/table_text.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <vector>

#include "data/read_decimal.h"

namespace alpharange {
namespace {

constexpr std::array<std::string_view, ExportedColumns> ColumnNames = {
    "Energy (MeV)",
    "Electronic stopping power (MeV cm2/g)",
    "Nuclear stopping power (MeV cm2/g)",
    "Total stopping power (MeV cm2/g)",
    "CSDA range (g/cm2)",
    "Projected range (g/cm2)",
};

// The fields of a row text: separated by blanks, tabs or a comma.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ',')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != ',') ++i;
        if (i > start) fields.push_back(text.substr(start, i - start));
    }
    return fields;
}

double Value(const MaterialTableData& t, int column, std::size_t row) {
    switch (column) {
        case 0:
            return t.Energy[row];
        case 1:
        case 2:
        case 3:
            return t.StoppingPower[static_cast<std::size_t>(column)][row];
        case 4:
            return t.Range[Ranges::Csda][row];
        default:
            return t.Range[Ranges::Projected][row];
    }
}

// The field's own text when it reads as exactly value, else value's shortest round-trip form.
std::string NumberText(std::string_view field, double value) {
    if (!field.empty()) {
        const Result<DecimalRead> read = ReadDecimal(field);
        if (read && read->value == value) return std::string(field);
    }
    std::array<char, 32> buffer{};
    const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), r.ptr);
}

}  // namespace

std::string TableHeaderLine(char separator) {
    std::string line;
    for (std::size_t c = 0; c < ColumnNames.size(); ++c) {
        if (c > 0) line += separator;
        line += ColumnNames[c];
    }
    return line;
}

std::string TableRowLine(const MaterialTableData& table, int row, char separator) {
    if (row < 1 || row > TableRows) return {};
    const auto i = static_cast<std::size_t>(row);
    const std::vector<std::string_view> fields = Fields(table.RowText[i]);
    std::string line;
    for (int c = 0; c < ExportedColumns; ++c) {
        if (c > 0) line += separator;
        const auto fc = static_cast<std::size_t>(c);
        // The last field may be cut by the row text's width: NumberText then falls back.
        line +=
            NumberText(fc < fields.size() ? fields[fc] : std::string_view(), Value(table, c, i));
    }
    return line;
}

std::string TableLines(const MaterialTableData& table, int first, int last, char separator) {
    std::string text = TableHeaderLine(separator) + '\n';
    for (int row = first; row <= last; ++row) text += TableRowLine(table, row, separator) + '\n';
    return text;
}

}  // namespace alpharange
