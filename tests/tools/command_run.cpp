#include "tests/tools/command_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace alpharange::testing {

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path TestFolder(std::string_view prefix) {
    return std::filesystem::temp_directory_path() /
           (std::string(prefix) +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
}

CommandRun RunShell(const std::string& command, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path out = folder / "out.txt", err = folder / "err.txt";
    const std::string line = command + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

}  // namespace alpharange::testing
