// Generated C++ source written in the project's format.
#include "tools/fit/formatted_source.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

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
    // The new file keeps the target's name, in a folder of its own beside it: clang-format tells
    // the language by the extension and the file's own header by the name.
    std::string made = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    if (!mkdtemp(made.data()))
        return "cannot write in " + folder.string() + ": " + std::strerror(errno);
    const std::string temporary = (fs::path(made) / target.filename()).string();
    const auto fail = [&](const std::string& message) {
        unlink(temporary.c_str());
        rmdir(made.c_str());
        return message;
    };
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot write " + temporary + ": " + std::strerror(errno));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string why = std::strerror(errno);
            close(fd);
            return fail("cannot write " + temporary + ": " + why);
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0) return fail("cannot write " + temporary + ": " + std::strerror(errno));
    if (std::string error = FormatInPlace(temporary, style); !error.empty())
        return fail(error + "; " + path + " is left as it was");
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        return fail("cannot replace " + path + ": " + std::strerror(errno));
    rmdir(made.c_str());
    return "";
}

}  // namespace alpharange::tools
