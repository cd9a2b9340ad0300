// The command line of the tools: options with or without a value, the words between them, and
// the messages and exit codes for what goes wrong.
//
// An option is "--name", "--name VALUE" or "--name=VALUE". "--" ends the options. "-" alone, and a
// word that starts with "-" and a digit or "." (a negative number), are words, not options.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace alpharange::tools {

inline constexpr int ExitDone = 0;
inline constexpr int ExitRefused = 1;  // a calculation or a write refused
inline constexpr int ExitUsage = 2;    // bad usage

struct OptionSpec {
    std::string_view name;  // "--density"
    bool takesValue;
};

class CommandLine {
  public:
    CommandLine(std::string program, std::vector<OptionSpec> options);

    // Reads argv[1] on. False on an unknown option ("unknown option '--bogus'") or one without
    // its value ("option --all needs a value"); error() then says which. An option given twice
    // keeps its last value.
    bool Parse(int argc, const char* const* argv);

    bool Has(std::string_view option) const;
    // The value of an option that takes one, when given.
    std::optional<std::string> Value(std::string_view option) const;
    const std::vector<std::string>& Words() const { return words_; }
    const std::string& error() const { return error_; }
    const std::string& program() const { return program_; }

    // Writes "program: message" and a line end to standard error; gives code.
    int Fail(int code, const std::string& message) const;

  private:
    std::string program_;
    std::vector<OptionSpec> options_;
    std::map<std::string, std::string, std::less<>> given_;
    std::vector<std::string> words_;
    std::string error_;
};

// The whole of text as a number (strtod: decimal, exponent, "nan" and "inf" read as such).
std::optional<double> ReadNumber(const std::string& text);

}  // namespace alpharange::tools
