// Generated C++ source written in the project's format.
#include "tools/fit/formatted_source.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "data/read_file.h"
#include "data/replace_file.h"

namespace alpharange::tools {
namespace {

// Runs clang-format -i on file; "" when it exited 0.
std::string FormatInPlace(const std::string& file, const std::string& style) {
    const std::string styleOption = "--style=file:" + style;
    std::vector<char*> args = {const_cast<char*>("clang-format"),
                               const_cast<char*>(styleOption.c_str()), const_cast<char*>("-i"),
                               const_cast<char*>(file.c_str()), nullptr};
    const pid_t child = fork();
    if (child < 0) return std::string("cannot start clang-format: ") + std::strerror(errno);
    if (child == 0) {
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return std::string("clang-format: ") + std::strerror(errno);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return "clang-format not found on PATH (it formats the written source)";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "clang-format failed";
    return "";
}

}  // namespace

std::string WriteFormattedSource(const std::string& path, const std::string& text,
                                 const std::string& style) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The text is formatted in a folder of its own beside the target, under the target's name:
    // clang-format tells the language by the extension and the file's own header by the name.
    // The formatted text then replaces the target as every file is written.
    std::string made = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    if (!mkdtemp(made.data()))
        return "cannot write in " + folder.string() + ": " + std::strerror(errno);
    const std::string draft = (fs::path(made) / target.filename()).string();
    const auto done = [&](const std::string& message) {
        unlink(draft.c_str());
        rmdir(made.c_str());
        return message;
    };
    if (const Result<void> written = WriteFileAtomically(draft, text); !written)
        return done(written.error());
    if (std::string error = FormatInPlace(draft, style); !error.empty())
        return done(error + "; " + path + " is left as it was");
    constexpr std::size_t kLargestSource = std::size_t{64} << 20;
    const Result<std::string> formatted = ReadWholeFile(draft, kLargestSource);
    if (!formatted) return done(draft + ": " + formatted.error());
    if (const Result<void> written = WriteFileAtomically(path, *formatted); !written)
        return done(written.error());
    return done("");
}

}  // namespace alpharange::tools
