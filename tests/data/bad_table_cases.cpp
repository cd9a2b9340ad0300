#include "tests/data/bad_table_cases.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace alpharange::testing {
namespace {

using Lines = std::vector<std::string>;

std::string Join(const Lines& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// File line n (from 1) replaced by text.
std::string WithLine(Lines lines, int n, const std::string& text) {
    lines[static_cast<std::size_t>(n - 1)] = text;
    return Join(lines);
}

// Field f (from 1) of file line n replaced by text; fields are separated by single spaces.
std::string WithField(Lines lines, int n, int f, const std::string& text) {
    std::string& line = lines[static_cast<std::size_t>(n - 1)];
    std::size_t start = line.find_first_not_of(' ');
    for (int k = 1; k < f; ++k) start = line.find_first_not_of(' ', line.find(' ', start));
    const std::size_t end = line.find(' ', start);
    line = line.substr(0, start) + text + (end == std::string::npos ? "" : line.substr(end));
    return Join(lines);
}

std::string FirstLines(Lines lines, int count) {
    lines.resize(static_cast<std::size_t>(count));
    return Join(lines);
}

std::string RandomBytes(std::size_t n) {
    std::string s(n, '\0');
    std::uint32_t state = 12345;
    for (auto& c : s) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return s;
}

std::string FirstField(const std::string& line) {
    const std::size_t start = line.find_first_not_of(' ');
    return line.substr(start, line.find(' ', start) - start);
}

// Field f (from 1) of line.
std::string Field(const std::string& line, int f) {
    std::size_t start = line.find_first_not_of(' ');
    for (int k = 1; k < f; ++k) start = line.find_first_not_of(' ', line.find(' ', start));
    return line.substr(start, line.find(' ', start) - start);
}

// A number in the "%.3E" form scaled by factor, in the same form.
std::string Scaled(const std::string& field, double factor) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3E", std::strtod(field.c_str(), nullptr) * factor);
    return text;
}

// A number in the "%.3E" form with steps added to its last digit.
std::string Stepped(const std::string& field, int steps) {
    const int exponent = std::atoi(field.c_str() + field.find('E') + 1);
    char text[32];
    std::snprintf(text, sizeof text, "%.3E",
                  std::strtod(field.c_str(), nullptr) + steps * std::pow(10.0, exponent - 3));
    return text;
}

// The first data line made of the first line's energy and the six other fields given.
std::string WithFirstRow(const Lines& g, const std::string& rest) {
    return WithLine(g, 11, FirstField(g[10]) + " " + rest);
}

}  // namespace

const std::vector<BadTableCase>& BadTableCases() {
    static const std::vector<BadTableCase> cases = {
        {"empty", [](const Lines&) { return std::string(); },
         "the file is empty; a table needs 132 lines"},
        {"byte-order mark only", [](const Lines&) { return std::string("\xEF\xBB\xBF"); },
         "the file is empty; a table needs 132 lines"},
        {"one line", [](const Lines& g) { return FirstLines(g, 1); },
         "has only 1 line; a table needs 132 lines"},
        {"131 lines", [](const Lines& g) { return FirstLines(g, 131); },
         "has only 131 lines; a table needs 132 lines"},
        {"six fields", [](const Lines& g) { return WithLine(g, 57, "1 2 3 4 5 6"); },
         "line 57: expected 7 numbers, found 6"},
        {"eight fields", [](const Lines& g) { return WithLine(g, 57, g[56] + " 1.000E+00"); },
         "line 57: expected 7 numbers, found 8"},
        {"blank data line", [](const Lines& g) { return WithLine(g, 60, "   "); },
         "line 60: expected 7 numbers, found 0"},
        {"empty field", [](const Lines& g) { return WithField(g, 12, 3, ",,"); },
         "line 12: field 3 is empty"},
        {"not a number", [](const Lines& g) { return WithField(g, 80, 3, "3.1O4E+01"); },
         "line 80: '3.1O4E+01' is not a number"},
        {"not a number in the seventh field",
         [](const Lines& g) { return WithField(g, 30, 7, "x"); }, "line 30: 'x' is not a number"},
        {"number with letters", [](const Lines& g) { return WithField(g, 11, 2, "5.4E+01MeV"); },
         "line 11: '5.4E+01MeV' is not a number"},
        {"Fortran exponent", [](const Lines& g) { return WithField(g, 11, 2, "5.4D+01"); },
         "line 11: '5.4D+01' is not a number"},
        {"long field is cut in the message",
         [](const Lines& g) { return WithField(g, 11, 2, std::string(100, 'z')); },
         "line 11: 'zzzzzzzzzzzzzzzzzzzzzzzz...' is not a number"},
        {"nan", [](const Lines& g) { return WithField(g, 20, 2, "nan"); },
         "line 20: 'nan' is not a number"},
        {"inf", [](const Lines& g) { return WithField(g, 20, 4, "inf"); },
         "line 20: 'inf' is not a number"},
        {"overflow", [](const Lines& g) { return WithField(g, 20, 5, "1e999"); },
         "line 20: '1e999' is out of range"},
        {"underflow", [](const Lines& g) { return WithField(g, 20, 6, "1e-999"); },
         "line 20: '1e-999' is out of range"},
        {"energy 0", [](const Lines& g) { return WithField(g, 11, 1, "0.000E+00"); },
         "line 11: energy not above 0"},
        {"negative energy", [](const Lines& g) { return WithField(g, 11, 1, "-1.000E-03"); },
         "line 11: energy not above 0"},
        {"row 2 not above row 1",
         [](const Lines& g) { return WithField(g, 12, 1, FirstField(g[10])); },
         "line 12: energy not above the row before"},
        {"descending energy", [](const Lines& g) { return WithField(g, 40, 1, FirstField(g[10])); },
         "line 40: energy not above the row before"},
        {"repeated energy", [](const Lines& g) { return WithField(g, 41, 1, FirstField(g[39])); },
         "line 41: energy not above the row before"},
        {"electronic stopping power 0", [](const Lines& g) { return WithField(g, 50, 2, "0"); },
         "line 50: electronic stopping power not above 0"},
        {"nuclear stopping power 0", [](const Lines& g) { return WithField(g, 100, 3, "0.0"); },
         "line 100: nuclear stopping power not above 0"},
        {"negative total stopping power", [](const Lines& g) { return WithField(g, 132, 4, "-1"); },
         "line 132: total stopping power not above 0"},
        // what the columns imply of each other, within their printed digits
        {"total is not electronic plus nuclear",
         [](const Lines& g) {
             return WithFirstRow(g, "9.000E+01 1.000E+00 1.000E+01 1.000E-09 1.000E-09 1.000E+00");
         },
         "line 11: total stopping power 10 is not electronic 90 plus nuclear 1 (within the "
         "printed digits)"},
        {"electronic far above the total",
         [](const Lines& g) { return WithField(g, 70, 2, Scaled(Field(g[69], 2), 10)); },
         "line 70: total stopping power *"},
        {"total 5 off in its last digit",
         [](const Lines& g) { return WithField(g, 33, 4, Stepped(Field(g[32], 4), 5)); },
         "line 33: total stopping power *"},
        {"projected range above the CSDA range",
         [](const Lines& g) {
             return WithFirstRow(g, "5.000E+01 1.000E+00 5.100E+01 1.000E-09 1.100E-09 1.000E+00");
         },
         "line 11: projected range 1.1e-09 above the CSDA range 1e-09 (a detour factor above 1)"},
        {"projected range 2 above the CSDA range in its last digit",
         [](const Lines& g) { return WithField(g, 90, 6, Stepped(Field(g[89], 5), 2)); },
         "line 90: projected range *"},
        {"CSDA range below the row before's",
         [](const Lines& g) {
             // both ranges the projected range of the row before, below its CSDA range
             const std::string range = Field(g[98], 6);
             return WithLine(g, 100,
                             Field(g[99], 1) + " " + Field(g[99], 2) + " " + Field(g[99], 3) + " " +
                                 Field(g[99], 4) + " " + range + " " + range + " " +
                                 Field(g[99], 7));
         },
         "line 100: CSDA range *"},
        {"projected range below the row before's",
         [](const Lines& g) { return WithField(g, 100, 6, Scaled(Field(g[98], 6), 0.9)); },
         "line 100: projected range *"},
        // a file cut short inside its last number: not read as a shorter number
        {"cut inside the last number",
         [](const Lines& g) {
             const std::string whole = Join(g);
             return whole.substr(0, whole.size() - 2 - 5);  // "9.985E-01" cut to "9.98"
         },
         "line 132: the file ends inside this line: its last number '*"},
        {"cut to the first digit of the last number",
         [](const Lines& g) {
             const std::string whole = Join(g);
             return whole.substr(0, whole.size() - 2 - Field(g[131], 7).size() + 1);
         },
         "line 132: the file ends inside this line: its last number '*"},
        {"random bytes", [](const Lines&) { return RandomBytes(20000); }, ""},
        {"random bytes after a good header",
         [](const Lines& g) { return Join(g).substr(0, 900) + RandomBytes(9000); }, ""},
        {"10 MB single line", [](const Lines&) { return std::string(10 * 1024 * 1024, '1'); },
         "line 1: longer than 65536 bytes"},
        {"long data line", [](const Lines& g) { return WithLine(g, 50, std::string(70000, ' ')); },
         "line 50: longer than 65536 bytes"},
    };
    return cases;
}

bool MessageMatches(const std::string& message, const std::string& file,
                    const std::string& expected) {
    const std::string head = file + ": ";
    if (message.rfind(head, 0) != 0 || message.size() == head.size()) return false;
    if (expected.empty()) return true;
    const std::string rest = message.substr(head.size());
    if (expected.back() == '*') return rest.rfind(expected.substr(0, expected.size() - 1), 0) == 0;
    return rest == expected;
}

}  // namespace alpharange::testing
