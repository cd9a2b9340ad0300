// The command line of the tools: options with or without a value, the words between them, --help
// and --version, and the messages and exit codes for what goes wrong.
//
// An option is "--name", "--name VALUE" or "--name=VALUE". "--" ends the options. "-" alone, and a
// word that starts with "-" and a digit or "." (a negative number), are words, not options.
// Every tool knows --help, -h and --version besides its own options.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/read_decimal.h"
#include "tools/common/text_output.h"

namespace alpharange::tools {

inline constexpr int ExitDone = 0;
inline constexpr int ExitRefused = 1;  // a calculation or a write refused
inline constexpr int ExitUsage = 2;    // bad usage

// The exit code of a refusal, by its class.
template <class T>
int ExitCodeOf(const Result<T>& refused) {
    return refused.errorClass() == ErrorClass::Usage ? ExitUsage : ExitRefused;
}

// A whole number from min to max, all of text (digits only); none for anything else.
std::optional<std::uint64_t> WholeNumber(const std::string& text, std::uint64_t min,
                                         std::uint64_t max);

struct OptionRule {
    std::string_view name;  // "--density"
    bool takesValue;
};

class CommandLine {
  public:
    // options: the tool's own; --help, -h and --version are added.
    CommandLine(std::string program, std::vector<OptionRule> options);

    // Reads argv[1] on. False on an unknown option ("unknown option '--bogus'") or one without
    // its value ("option --all needs a value"); error() then says which. An option given twice
    // keeps its last value.
    bool Parse(int argc, const char* const* argv);

    bool Has(std::string_view option) const;
    // The value of an option that takes one, when given.
    std::optional<std::string> Value(std::string_view option) const;
    // Every value of an option that takes one, in the order given (for one that may repeat).
    std::vector<std::string> Values(std::string_view option) const;
    const std::vector<std::string>& Words() const { return words_; }
    const std::string& error() const { return error_; }
    const std::string& program() const { return program_; }

    // Writes "program: message" and a line end to standard error; gives code.
    int Fail(int code, const std::string& message) const;
    // The refusal of a command line Parse did not accept: error() and where the options are
    // listed, one line, ExitUsage.
    int FailParse() const;
    // With --help: help on standard output; with --version: "program VERSION". Gives the exit
    // code then (0, or 1 when standard output cannot be written), none when neither was given.
    std::optional<int> Answer(std::string_view help) const;

  private:
    std::string program_;
    std::vector<OptionRule> options_;
    std::map<std::string, std::string, std::less<>> given_;
    std::map<std::string, std::vector<std::string>, std::less<>> repeated_;
    std::vector<std::string> words_;
    std::string error_;
};

// The output format --csv or --json asks for (text without either); refused as bad usage when
// both are given.
Result<OutputFormat> OutputFormatOf(const CommandLine& line);

// The version of the project, as CMake states it ("0.1.0").
const char* ProjectVersion();

// The whole of text (blanks around it aside) as a decimal number, read as every number of the
// program is (data/read_decimal.h): a refusal is NotANumber, or the words every front end shows
// for a decimal comma, hexadecimal, "inf" or "nan", or a number outside the doubles.
Result<double> ReadNumber(std::string_view text);

}  // namespace alpharange::tools
