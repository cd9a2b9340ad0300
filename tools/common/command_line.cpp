// The command line of the tools.
#include "tools/common/command_line.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "data/quoted_text.h"

namespace alpharange::tools {

std::optional<std::uint64_t> WholeNumber(const std::string& text, std::uint64_t min,
                                         std::uint64_t max) {
    std::uint64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || v < min || v > max)
        return std::nullopt;
    return v;
}

#ifndef ALPHARANGE_VERSION
#define ALPHARANGE_VERSION "0"
#endif

const char* ProjectVersion() { return ALPHARANGE_VERSION; }

CommandLine::CommandLine(std::string program, std::vector<OptionRule> options)
    : program_(std::move(program)), options_(std::move(options)) {
    for (const char* own : {"--help", "-h", "--version"}) options_.push_back({own, false});
}

bool CommandLine::Parse(int argc, const char* const* argv) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool looksLikeOption =
            a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9') && a[1] != '.';
        if (optionsEnded || !looksLikeOption) {
            words_.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        const OptionRule* option = nullptr;
        for (const OptionRule& o : options_) {
            if (o.name == name) option = &o;
        }
        if (!option) {
            error_ = "unknown option '" + QuotedText(a) + "'";
            return false;
        }
        if (!option->takesValue) {
            if (eq != std::string::npos) {
                error_ = "option " + name + " takes no value";
                return false;
            }
            given_[name] = "";
        } else if (eq != std::string::npos) {
            given_[name] = a.substr(eq + 1);
            repeated_[name].push_back(given_[name]);
        } else {
            if (i + 1 >= argc) {
                error_ = "option " + name + " needs a value";
                return false;
            }
            given_[name] = argv[++i];
            repeated_[name].push_back(given_[name]);
        }
    }
    return true;
}

bool CommandLine::Has(std::string_view option) const { return given_.find(option) != given_.end(); }

std::optional<std::string> CommandLine::Value(std::string_view option) const {
    const auto it = given_.find(option);
    if (it == given_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> CommandLine::Values(std::string_view option) const {
    const auto it = repeated_.find(option);
    return it == repeated_.end() ? std::vector<std::string>{} : it->second;
}

int CommandLine::Fail(int code, const std::string& message) const {
    std::fprintf(stderr, "%s: %s\n", program_.c_str(), message.c_str());
    return code;
}

int CommandLine::FailParse() const {
    return Fail(ExitUsage, error_ + " (" + program_ + " --help lists the options)");
}

std::optional<int> CommandLine::Answer(std::string_view help) const {
    std::string text;
    if (Has("--help") || Has("-h")) {
        text = help;
    } else if (Has("--version")) {
        text = program_ + " " + ProjectVersion() + "\n";
    } else {
        return std::nullopt;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && written ? ExitDone : ExitRefused;
}

Result<double> ReadNumber(std::string_view text) {
    const Result<DecimalRead> number = ReadDecimal(text);
    if (!number) return number.failure();
    return number->value;
}

Result<OutputFormat> OutputFormatOf(const CommandLine& line) {
    if (line.Has("--csv") && line.Has("--json"))
        return Error{"give --csv or --json, not both", ErrorClass::Usage};
    return line.Has("--csv")    ? OutputFormat::Csv
           : line.Has("--json") ? OutputFormat::Json
                                : OutputFormat::Text;
}

}  // namespace alpharange::tools
