// The examples of the commands in the README and docs/, run as shown: each block line
// "$ alpharange-calc ...", "$ alpharange-mc ..." or "$ alpharange-rbs ..." is run in the bundled
// tables' folder, and what it prints must be the lines below it, so the documents and the programs
// cannot drift apart. An example with "..." in it is an excerpt: its lines appear in the output in
// that order, "..." standing for any text in its line; any other example is the whole output, byte
// for byte.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/data/temp_dir.h"
#include "tests/tools/command_run.h"

namespace fs = std::filesystem;

namespace {

struct Example {
    std::string where;    // file:line of the command
    std::string program;  // alpharange-calc or alpharange-mc
    std::string args;     // shell words after the program
    std::vector<std::string> output;
};

// The examples of a Markdown file's indented blocks: a line "    $ PROGRAM ARGS", then the
// output lines down to the next command, a blank line or the end of the block (a line of the
// four blanks alone is a blank line of the output).
void ReadExamples(const fs::path& file, std::vector<Example>& examples) {
    std::ifstream in(file);
    const std::regex command("^    \\$ (alpharange-calc|alpharange-mc|alpharange-rbs) (.*)$");
    bool inExample = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch m;
        if (std::regex_match(line, m, command)) {
            examples.push_back(
                {file.filename().string() + ":" + std::to_string(number), m[1], m[2], {}});
            inExample = true;
        } else if (inExample && line.rfind("    ", 0) == 0) {  // "    " alone: a blank line of it
            examples.back().output.push_back(line.substr(4));
        } else {
            inExample = false;
        }
    }
}

// The examples of README.md, then of docs/*.md in name order.
std::vector<Example> ExamplesOfTheDocuments() {
    std::vector<Example> examples;
    ReadExamples(ALPHARANGE_README, examples);
    std::vector<fs::path> docs;
    for (const auto& entry : fs::directory_iterator(ALPHARANGE_DOCS))
        if (entry.path().extension() == ".md") docs.push_back(entry.path());
    std::sort(docs.begin(), docs.end());
    for (const fs::path& d : docs) ReadExamples(d, examples);
    return examples;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string l; std::getline(s, l);) lines.push_back(l);
    return lines;
}

// Whether line is what pattern shows, "..." in pattern standing for any text.
bool Shows(const std::string& pattern, const std::string& line) {
    std::string re;
    for (std::size_t k = 0; k < pattern.size();) {
        if (pattern.compare(k, 3, "...") == 0) {
            re += ".*";
            k += 3;
            continue;
        }
        const char c = pattern[k++];
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) re += '\\';
        re += c;
    }
    return std::regex_match(line, std::regex(re));
}

class DocumentedExamples : public ::testing::Test {
  protected:
    alpharange::testing::TempDir scratch_{"alpharange-readme-"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(DocumentedExamples, EachCommandPrintsWhatTheDocumentShows) {
    const std::vector<Example> examples = ExamplesOfTheDocuments();
    // the examples of both programs are found, so a change of the README's layout cannot pass
    // by holding nothing
    std::vector<std::string> found;
    for (const Example& e : examples) found.push_back(e.program + " " + e.args);
    for (const char* shown :
         {"alpharange-calc at water 5.3", "alpharange-calc range-to-energy water 40um",
          "alpharange-calc through 5.3MeV mylar 12um air 3cm",
          "alpharange-mc tungsten 10keV --ions 100000 --seed 1",
          "alpharange-rbs simulate gold 100nm silicon substrate"}) {
        EXPECT_NE(std::find(found.begin(), found.end(), shown), found.end())
            << "the README shows no example '" << shown << "'";
    }
    for (const Example& e : examples) {
        SCOPED_TRACE(e.where + ": " + e.program + " " + e.args);
        ASSERT_FALSE(e.output.empty()) << "an example shows no output";
        const std::string tool = e.program == "alpharange-mc"    ? ALPHARANGE_MC_TOOL
                                 : e.program == "alpharange-rbs" ? ALPHARANGE_RBS_TOOL
                                                                 : ALPHARANGE_CALC_TOOL;
        const alpharange::testing::CommandRun run =
            alpharange::testing::RunShell("cd '" + std::string(ALPHARANGE_BUILT_TABLES_DIR) +
                                              "' && '" + tool + "' " + e.args + " </dev/null",
                                          dir_ / std::to_string(&e - examples.data()));
        EXPECT_EQ(run.code, 0) << run.err;
        const std::vector<std::string> printed = Lines(run.out);
        bool excerpt = false;
        for (const std::string& l : e.output) excerpt = excerpt || l.find("...") != l.npos;
        if (!excerpt) {
            std::string shown;
            for (const std::string& l : e.output) shown += l + "\n";
            EXPECT_EQ(run.out, shown);
            continue;
        }
        std::size_t next = 0;
        for (const std::string& l : e.output) {
            while (next < printed.size() && !Shows(l, printed[next])) ++next;
            EXPECT_LT(next, printed.size()) << "not printed (in this order): " << l << "\n"
                                            << run.out;
            if (next == printed.size()) break;
            ++next;
        }
    }
}

}  // namespace
