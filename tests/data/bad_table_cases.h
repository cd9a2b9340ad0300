// The bad table files that every reader of tables must refuse, one case a line: how the file is
// written from the lines of a good table (132 lines, seven fields a data line), and what the
// refusal says after the file's name and ": ". Shared by the loader's tests and the windows'
// hardening tests, which write them from different good tables.
#pragma once

#include <string>
#include <vector>

namespace alpharange::testing {

struct BadTableCase {
    std::string name;
    std::string (*bytes)(const std::vector<std::string>& good);
    // The message after "<file>: "; a trailing '*' matches a beginning, "" anything.
    std::string message;
};

const std::vector<BadTableCase>& BadTableCases();

// True when message is "<file>: " followed by what expected describes.
bool MessageMatches(const std::string& message, const std::string& file,
                    const std::string& expected);

}  // namespace alpharange::testing
