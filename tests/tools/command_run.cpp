#include "tests/tools/command_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "tests/data/temp_dir.h"

namespace alpharange::testing {

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path TestFolder(std::string_view prefix) {
    static const ::testing::TestInfo* owner = nullptr;
    static std::unique_ptr<TempDir> folder;
    const ::testing::TestInfo* running = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!folder || running != owner) {
        folder.reset();
        folder = std::make_unique<TempDir>(prefix);
        owner = running;
    }
    return folder->path();
}

CommandRun RunShell(const std::string& command, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path out = folder / "out.txt", err = folder / "err.txt";
    const std::string line = command + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

}  // namespace alpharange::testing
