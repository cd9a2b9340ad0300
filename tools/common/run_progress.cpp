#include "tools/common/run_progress.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

namespace alpharange::tools {
namespace {

std::atomic<bool> interrupted{false};
bool drawn = false;

extern "C" void OnInterrupt(int) { interrupted.store(true); }

}  // namespace

const std::atomic<bool>& InterruptFlag() { return interrupted; }

void Interruptible() {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
}

std::function<void(std::uint64_t)> ProgressBar(const char* program, std::uint64_t total) {
    if (!isatty(STDERR_FILENO)) return {};
    auto last = std::make_shared<std::chrono::steady_clock::time_point>();
    return [program, total, last](std::uint64_t done) {
        const auto now = std::chrono::steady_clock::now();
        if (done < total && now - *last < std::chrono::milliseconds(200)) return;
        *last = now;
        constexpr int width = 30;
        const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1;
        const int filled = static_cast<int>(share * width);
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(width, ' ');
        std::fprintf(stderr, "\r%s: [%s] %3d %%  %llu/%llu ions", program, bar.c_str(),
                     static_cast<int>(share * 100), static_cast<unsigned long long>(done),
                     static_cast<unsigned long long>(total));
        std::fflush(stderr);
        drawn = true;
    };
}

void ClearProgress() {
    if (!drawn) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn = false;
}

}  // namespace alpharange::tools
