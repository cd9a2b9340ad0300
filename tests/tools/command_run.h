// Running a built program as a user does, for the command tests: through the shell, its output
// and its messages caught in files of the test's own folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace alpharange::testing {

struct CommandRun {
    int code;  // the exit code; -1 when the program did not exit normally
    std::string out, err;
};

// The whole of a file ("" when it cannot be read).
std::string Slurp(const std::filesystem::path& path);

// The running test's own folder, the same at every call within the test: made unique at the
// first call (temp/<prefix> and a unique ending, see TempDir) and removed with everything in it
// when a later test asks for its own or the program ends.
std::filesystem::path TestFolder(std::string_view prefix);

// Runs a shell command line with its standard output and error sent to out.txt and err.txt of
// folder (made when missing), and gives what it wrote.
CommandRun RunShell(const std::string& command, const std::filesystem::path& folder);

// Runs tool (whose process the system names name) with args, in the folder cwd, its output and
// messages in out.txt and err.txt of dir, and sends it SIGINT once it catches SIGINT and has
// run for half a second of processor time, whatever the load of the machine: what it printed and
// its exit code (-1 and a failure when it never got under way or did not end).
CommandRun RunInterrupted(const std::string& tool, const std::string& name, const std::string& cwd,
                          const std::string& args, const std::filesystem::path& dir);

}  // namespace alpharange::testing
