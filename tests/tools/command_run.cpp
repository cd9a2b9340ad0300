#include "tests/tools/command_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/data/temp_dir.h"

namespace alpharange::testing {

namespace {

// What the system says of a running process: whether it catches SIGINT (its handler is set), and
// the processor time it has used, in seconds (-1 when it has gone).
bool CatchesInterrupt(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    return false;
}

double ProcessorSeconds(pid_t pid) {
    const std::string stat = Slurp("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name = stat.rfind(')');  // the fields after the program's name
    if (name == std::string::npos) return -1;
    std::istringstream fields(stat.substr(name + 2));
    std::string field;
    for (int k = 3; k < 14; ++k) fields >> field;  // state .. cmajflt
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Polls until done() holds or seconds pass; gives whether it held. A generous bound: a loaded
// machine makes a test slower, never fail.
template <class Condition>
bool WaitFor(Condition done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

CommandRun RunInterrupted(const std::string& tool, const std::string& name, const std::string& cwd,
                          const std::string& args, const std::filesystem::path& dir) {
    const std::string line = "cd '" + cwd + "' && exec '" + tool + "' " + args + " </dev/null >'" +
                             (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() +
                             "'";
    const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        ADD_FAILURE() << "cannot start the command";
        return {-1, "", ""};
    }
    int status = 0;
    bool gone = false;  // reaped
    const auto ended = [&] { return gone = gone || waitpid(pid, &status, WNOHANG) == pid; };
    const auto stop = [&] {
        if (gone) return;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    };
    const auto isCommand = [&] {
        // the name the system keeps: its first 15 characters
        return Slurp("/proc/" + std::to_string(pid) + "/comm") == name.substr(0, 15) + "\n";
    };
    double startSeconds = -1;
    const bool underWay = WaitFor(
        [&] {
            if (ended()) return true;
            if (startSeconds < 0 && isCommand() && CatchesInterrupt(pid))
                startSeconds = ProcessorSeconds(pid);
            return startSeconds >= 0 && ProcessorSeconds(pid) > startSeconds + 0.5;
        },
        120);
    if (!underWay || gone) {
        stop();
        ADD_FAILURE() << "the run did not get under way: " << Slurp(dir / "err.txt");
        return {-1, "", ""};
    }
    if (kill(pid, SIGINT) != 0 || !WaitFor(ended, 120)) {
        stop();
        ADD_FAILURE() << "the run did not end on the interrupt";
        return {-1, "", ""};
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir / "out.txt"),
            Slurp(dir / "err.txt")};
}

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
