// Benchmarks held against a baseline of the same run: "BM_Go_vs_DrawChart" is held against
// "BM_DrawChart", and a goal that names its baseline is held against that one (a benchmark with
// arguments is named with them: "BM_Start/cache/200"). The console report is the usual one,
// followed by one line per such pair with both times, their ratio and the goal the ratio is held
// to.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace alpharange::bench {

struct RatioGoal {
    std::string benchmark;      // e.g. "BM_Go_vs_DrawChart"
    double atMost;              // the ratio it is held to
    std::string baseline = {};  // e.g. "BM_Start/cache/0"; "" for the one "_vs_" names
};

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(std::vector<RatioGoal> goals)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular),
          goals_(std::move(goals)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // The median of repetitions where there are some, else the single run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string name =
                run.run_name.function_name +
                (run.run_name.args.empty() ? std::string() : "/" + run.run_name.args);
            if (!median && medians_.count(name)) continue;
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            (median ? medians_[name] : singles_[name]) = seconds * 1e9;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const RatioGoal& goal : goals_) {
            const auto at = goal.benchmark.find("_vs_");
            if (goal.baseline.empty() && at == std::string::npos) continue;
            const std::string baseline =
                goal.baseline.empty() ? "BM_" + goal.benchmark.substr(at + 4) : goal.baseline;
            const double* t = Find(goal.benchmark);
            const double* b = Find(baseline);
            if (!t || !b) continue;  // filtered out, or skipped
            if (!header) {
                std::printf("\n%-44s %14s %14s %8s %6s\n", "benchmark / baseline (same run)",
                            "time ns", "baseline ns", "ratio", "goal");
                header = true;
            }
            const double ratio = *t / *b;
            std::printf("%-44s %14.1f %14.1f %8.2f %6s %s\n", Label(goal).c_str(), *t, *b, ratio,
                        ("<=" + Trim(goal.atMost)).c_str(),
                        ratio <= goal.atMost ? "met" : "NOT met");
        }
        std::fflush(stdout);
    }

  private:
    // "BM_Go_vs_DrawChart"; "BM_Start/cache/200 vs /0" for one that names its baseline.
    static std::string Label(const RatioGoal& goal) {
        if (goal.baseline.empty()) return goal.benchmark;
        std::size_t common = 0;
        while (common < goal.benchmark.size() && common < goal.baseline.size() &&
               goal.benchmark[common] == goal.baseline[common])
            ++common;
        const auto slash = goal.baseline.rfind('/', common == 0 ? 0 : common - 1);
        return goal.benchmark + " vs " +
               (slash == std::string::npos ? goal.baseline : goal.baseline.substr(slash));
    }
    const double* Find(const std::string& name) const {
        if (const auto it = medians_.find(name); it != medians_.end()) return &it->second;
        if (const auto it = singles_.find(name); it != singles_.end()) return &it->second;
        return nullptr;
    }
    static std::string Trim(double v) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }

    std::vector<RatioGoal> goals_;
    std::map<std::string, double> medians_;  // real time, ns per iteration
    std::map<std::string, double> singles_;
};

// Runs the benchmarks the command line selects with the ratio report.
inline void RunWithRatios(int& argc, char** argv, std::vector<RatioGoal> goals) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(goals));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

}  // namespace alpharange::bench
