// WriteFileAtomically: exactly one of many writers of a new file wins, only a regular file is ever
// replaced, and the temporary files of writers that were killed are removed, never anyone else's.
#include "data/replace_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <latch>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/table_reader.h"
#include "tests/data/table_fixture.h"

namespace alpharange {
namespace {

using namespace alpharange::testing;

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* e = dir ? ::readdir(dir) : nullptr) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    if (dir) ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string Content(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "<none>";
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

std::string LinkTarget(const std::string& path) {
    char buffer[4096];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? "" : std::string(buffer, static_cast<std::size_t>(n));
}

// The id of a process that has ended (and been reaped).
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(WriteFileAtomically, OfManyWritersOfANewFileExactlyOneWins) {
    TempDir dir;
    constexpr int kWriters = 24;
    for (int round = 0; round < 30; ++round) {
        const std::string path = dir.File("table" + std::to_string(round) + ".qec");
        std::vector<Result<void>> results(kWriters);
        std::latch start(kWriters);
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                start.arrive_and_wait();
                results[static_cast<std::size_t>(w)] =
                    WriteFileAtomically(path, "writer " + std::to_string(w) + "\r\n",
                                        ExistingFile{false, "give --force"});
            });
        }
        for (std::thread& t : writers) t.join();
        int winner = -1;
        for (int w = 0; w < kWriters; ++w) {
            const Result<void>& r = results[static_cast<std::size_t>(w)];
            if (r) {
                EXPECT_EQ(winner, -1)
                    << "round " << round << ": writers " << winner << " and " << w << " both wrote";
                winner = w;
            } else {
                EXPECT_EQ(r.error(),
                          path + ": exists and is left alone; give --force to replace it");
                EXPECT_EQ(r.errorClass(), ErrorClass::Usage);
            }
        }
        ASSERT_NE(winner, -1) << "round " << round;
        EXPECT_EQ(Content(path), "writer " + std::to_string(winner) + "\r\n");
    }
    std::vector<std::string> expected;
    for (int round = 0; round < 30; ++round)
        expected.push_back("table" + std::to_string(round) + ".qec");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.path()), expected);  // no temporary file left
}

TEST(WriteFileAtomically, ReplacesOnlyARegularFile) {
    TempDir dir;
    const std::string victim = dir.File("victim");
    WriteFile(victim, "keep me");
    struct Case {
        std::string name;
        std::function<bool(const std::string& path)> make;  // false: cannot be made here
        std::string why;                                    // after "<path>: "
    };
    const std::vector<Case> cases = {
        {"link to a file",
         [&](const std::string& p) { return ::symlink(victim.c_str(), p.c_str()) == 0; },
         "is a symbolic link, not a regular file; it is left alone"},
        {"link to nothing",
         [](const std::string& p) { return ::symlink("nowhere", p.c_str()) == 0; },
         "is a symbolic link, not a regular file; it is left alone"},
        {"link to a folder",
         [&](const std::string& p) { return ::symlink(dir.path().c_str(), p.c_str()) == 0; },
         "is a symbolic link, not a regular file; it is left alone"},
        {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
         "is a FIFO (a named pipe), not a regular file; it is left alone"},
        {"device (as /dev/null)",
         [](const std::string& p) {
             return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         "is a device, not a regular file; it is left alone"},
        {"socket",
         [](const std::string& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             if (p.size() >= sizeof address.sun_path) return false;
             p.copy(address.sun_path, p.size());
             const bool bound =
                 ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(s);
             return bound;
         },
         "is a socket, not a regular file; it is left alone"},
        {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; },
         "is a folder; give a file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("out.qec");
        if (!c.make(path)) {
            std::printf("[ note ] %s: cannot be made here (%s), not tried\n", c.name.c_str(),
                        std::strerror(errno));
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        for (const bool replace : {true, false}) {
            const ExistingFile existing{replace, "give --force"};
            const Result<void> written = WriteFileAtomically(path, "table", existing);
            EXPECT_EQ(written.error(), path + ": " + c.why) << "replace " << replace;
            EXPECT_EQ(written.errorClass(), ErrorClass::Usage);
            EXPECT_EQ(CheckWriteTarget(path, existing).error(), written.error());
        }
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);  // the same kind of thing, still there
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(Content(victim), "keep me");
        ::unlink(path.c_str());
        ::rmdir(path.c_str());
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"victim"});
    }
    // a regular file is replaced, or kept when asked; a link inside the folder's path is followed
    const std::string path = dir.File("t.qec");
    WriteFile(path, "old");
    EXPECT_EQ(WriteFileAtomically(path, "new", {false, "give --force"}).error(),
              path + ": exists and is left alone; give --force to replace it");
    EXPECT_EQ(Content(path), "old");
    ASSERT_EQ(::symlink(dir.path().c_str(), dir.File("here").c_str()), 0);
    EXPECT_EQ(WriteFileAtomically(dir.File("here/t.qec"), "new").error(), "");
    EXPECT_EQ(Content(path), "new");
    EXPECT_EQ(LinkTarget(dir.File("here")), dir.path());
}

TEST(WriteFileAtomically, RemovesOnlyTheTemporaryFilesOfEndedWriters) {
    TempDir dir;
    const std::string victim = dir.File("victim");
    WriteFile(victim, "keep me");
    // a live writer of another process: a child waiting on a pipe until it is told to end
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t alive = ::fork();
    if (alive == 0) {
        char c;
        ::close(pipeEnds[1]);
        while (::read(pipeEnds[0], &c, 1) < 0) {
        }
        ::_exit(0);
    }
    ::close(pipeEnds[0]);
    const std::string ended = std::to_string(EndedProcess());
    const std::string live = std::to_string(alive);
    const std::vector<std::string> removed = {
        ".t.qec.alpharange-tmp." + ended + ".Ab3dE6gH",
        ".other name.qe.alpharange-tmp." + ended + ".zzzzzzzz",
    };
    const std::vector<std::string> kept = {
        ".t.qec.alpharange-tmp." + live + ".Ab3dE6gH",    // its writer runs
        ".t.qec.alpharange-tmp." + ended + ".Ab3dE6g",    // not the pattern: 7 letters
        ".t.qec.alpharange-tmp." + ended + ".Ab3dE6g!",   // nor a letter or digit
        ".t.qec.alpharange-tmp.0.Ab3dE6gH",               // nor a process id
        ".t.qec.alpharange-tmp.-" + ended + ".Ab3dE6gH",  //
        "t.qec.alpharange-tmp." + ended + ".Ab3dE6gH",    // nor hidden
        ".t.qec." + ended + ".Ab3dE6gH",                  // nor marked
        ".t.qec.Xk2f9aQb.tmp",                            // another program's
        "victim",
    };
    for (const std::string& name : removed) WriteFile(dir.File(name), "stale");
    for (const std::string& name : kept) {
        if (name != "victim") WriteFile(dir.File(name), "not ours to remove");
    }
    // a link and a folder of the pattern are left, and what the link points to too
    const std::string link = ".l.qec.alpharange-tmp." + ended + ".Ab3dE6gH";
    const std::string folder = ".f.qec.alpharange-tmp." + ended + ".Ab3dE6gH";
    ASSERT_EQ(::symlink(victim.c_str(), dir.File(link).c_str()), 0);
    ASSERT_EQ(::mkdir(dir.File(folder).c_str(), 0755), 0);

    ASSERT_EQ(WriteFileAtomically(dir.File("t.qec"), "table").error(), "");
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {link, folder, "t.qec"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.path()), expected);
    EXPECT_EQ(Content(victim), "keep me");
    for (const std::string& name : kept) {
        if (name != "victim") {
            EXPECT_EQ(Content(dir.File(name)), "not ours to remove") << name;
        }
    }
    ::close(pipeEnds[1]);
    ::waitpid(alive, nullptr, 0);
}

// A writer killed at any moment leaves the old file or the new one whole, and what it leaves
// behind goes at the next write in the folder.
TEST(WriteFileAtomically, WritersKilledMidwayLeaveNothingBehind) {
    TempDir dir;
    const std::string path = dir.File("big.qec");
    const std::string old(1 << 20, 'o');
    const std::string fresh(1 << 20, 'n');
    ASSERT_EQ(WriteFileAtomically(path, old).error(), "");
    std::mt19937 random(7);
    int leftBehind = 0;
    for (int kill = 0; kill < 40; ++kill) {
        const pid_t writer = ::fork();
        if (writer == 0) {
            for (;;) (void)WriteFileAtomically(path, fresh);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 5000));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        leftBehind = std::max(leftBehind, static_cast<int>(Names(dir.path()).size()) - 1);
        const std::string now = Content(path);
        ASSERT_TRUE(now == old || now == fresh)
            << "kill " << kill << ": " << now.size() << " bytes";
    }
    ASSERT_EQ(WriteFileAtomically(dir.File("other.qec"), "x").error(), "");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"big.qec", "other.qec"}));
    std::printf("[ note ] at most %d temporary files were left by a killed writer\n", leftBehind);
}

}  // namespace
}  // namespace alpharange

namespace alpharange {
namespace {

// A path's control characters never reach a message raw: it stays one line and sends a terminal
// nothing, in the reader's refusals and the writer's alike.
TEST(FileMessages, ShowAPathsControlCharactersAsQuestionMarks) {
    testing::TempDir dir;
    const std::string odd = dir.File("a\x1B[31m\rb");
    EXPECT_EQ(ReadTableFile(odd + ".qe").status.error(),
              dir.File("a?[31m?b") + ".qe: cannot open: No such file or directory");
    EXPECT_EQ(WriteFileAtomically(odd + "/t.qec", "x").error(),
              dir.File("a?[31m?b") + "/t.qec: cannot open the folder: No such file or directory");
    ASSERT_EQ(::symlink("nowhere", odd.c_str()), 0);
    EXPECT_EQ(CheckWriteTarget(odd).error(),
              dir.File("a?[31m?b") + ": is a symbolic link, not a regular file; it is left alone");
}

}  // namespace
}  // namespace alpharange
