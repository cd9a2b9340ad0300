// GO end to end on a real table (load, fill the list, draw the chart, show), offscreen, repeated
// and the first after start; one mouse move through the main window; and the time from process
// start to the main window shown, through the start probe. Each of the first three is held
// against a baseline of the same run (its name follows "_vs_"): DrawChart alone, and the mouse
// move of the chart window alone; the start beside 200 user tables is held against the start
// beside none, with the session's runtime folder and without one.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/ratio_report.h"
#include "data/material_table.h"
#include "data/number_format.h"
#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/message_box.h"
#include "platform/picture_box.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/form2.h"
#include "ui/main/form1.h"

extern char** environ;

namespace {

namespace platform = alpharange::platform;

const QString Tables = QStringLiteral(ALPHARANGE_TABLES_DIR);  // the build's own

// A working directory with one element table and one compound table of the build's own.
bool MakeWorkDir(const QTemporaryDir& dir) {
    QDir root(dir.path());
    return root.mkdir(QStringLiteral("qe")) && root.mkdir(QStringLiteral("qec")) &&
           QFile::copy(Tables + QStringLiteral("/qe/26-Fe.qe"),
                       root.filePath(QStringLiteral("qe/26-Fe.qe"))) &&
           QFile::copy(Tables + QStringLiteral("/qec/Water, liquid.qec"),
                       root.filePath(QStringLiteral("qec/Water, liquid.qec")));
}

// The main window in a working directory with real tables, the element table chosen; gone,
// with the working directory restored, at the end of the benchmark.
class MainWindowRun {
  public:
    explicit MainWindowRun(benchmark::State& state) : previous_(QDir::currentPath()) {
        if (!dir_.isValid() || !MakeWorkDir(dir_)) {
            state.SkipWithError("the built tables are not found (build/<preset>/tables)");
            return;
        }
        QDir::setCurrent(dir_.path());
        platform::SetMessageBoxInterceptor([this](const QString& m) { messages << m; });
        form_ = &platform::Instance<alpharange::Form1>::Get();
        form_->show();
        platform::DoEvents();
        form_->elementList->SetListIndex(0);
    }
    ~MainWindowRun() {
        platform::Instance<alpharange::Form1>::Discard();
        platform::SetMessageBoxInterceptor(nullptr);
        QDir::setCurrent(previous_);
    }
    alpharange::Form1* form() const { return form_; }  // null when the tables are missing
    QStringList messages;

  private:
    QTemporaryDir dir_;
    QString previous_;
    alpharange::Form1* form_ = nullptr;
};

// The baseline of GO: DrawChart alone, the chart window shown, after a GO.
void BM_DrawChart(benchmark::State& state) {
    MainWindowRun run(state);
    auto* form = run.form();
    if (!form) return;
    form->Command2_Click();
    platform::DoEvents();
    auto& chart = platform::Instance<alpharange::Form2>::Get();
    for (auto _ : state) {
        alpharange::DrawChart();
        // The drawing is done only when the image is whole.
        benchmark::DoNotOptimize(chart.Picture1->Image().constBits());
    }
    platform::DoEvents();
}
BENCHMARK(BM_DrawChart)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Go_vs_DrawChart(benchmark::State& state) {
    MainWindowRun run(state);
    auto* form = run.form();
    if (!form) return;
    form->Command2_Click();  // the chart window shown
    platform::DoEvents();
    for (auto _ : state) {
        form->Command2_Click();
        platform::DoEvents();  // the list and the chart window painted
    }
    if (!run.messages.isEmpty() || form->rowList->ListCount() != 122)
        state.SkipWithError("GO failed");
}
BENCHMARK(BM_Go_vs_DrawChart)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Runs the start probe in dir with arg and gives what it wrote to standard output, or "" when it
// could not be run or failed.
std::string RunStartProbe(const std::string& workDir, const char* arg) {
    const std::string probe = ALPHARANGE_START_PROBE;
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(probe.c_str()), const_cast<char*>(arg), nullptr};
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; started && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    if (!started) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

// The first GO of a freshly started program, its main window shown and painted: the load, the
// list, and the chart window created, drawn and painted. Timed inside the probe.
void BM_GoFirstAfterStart_vs_DrawChart(benchmark::State& state) {
    QTemporaryDir dir;
    if (!dir.isValid() || !MakeWorkDir(dir)) {
        state.SkipWithError("the built tables are not found (build/<preset>/tables)");
        return;
    }
    const std::string workDir = dir.path().toStdString();
    for (auto _ : state) {
        const std::string ns = RunStartProbe(workDir, "--time-first-go");
        if (ns.empty()) {
            state.SkipWithError("start probe failed");
            break;
        }
        state.SetIterationTime(std::stod(ns) * 1e-9);
    }
}
BENCHMARK(BM_GoFirstAfterStart_vs_DrawChart)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Moves the cursor across the chart after GO, pausing to paint what piled up now and then; with
// syncLines, each move hands the marker strips to the repaint as it goes.
void WalkTheCursor(benchmark::State& state, bool syncLines) {
    auto& chart = platform::Instance<alpharange::Form2>::Get();
    float x = 0.0f;
    for (auto _ : state) {
        chart.Picture1_MouseMove(0, 0, x, 9.0f);
        if (syncLines) chart.Picture1->SyncLines();
        x += 0.037f;
        if (x > 11.5f) {
            x = 0.0f;
            state.PauseTiming();
            platform::DoEvents();  // paint what piled up, outside the figure
            state.ResumeTiming();
        }
    }
}

// The baseline of a mouse move: the chart window's part alone, as the chart window's benchmark
// times it: its row selector standing in for the main window's row click (format the row's two
// values, move the marker onto the row), the marker strips handed to the repaint on each move.
void BM_ChartOnlyMouseMove(benchmark::State& state) {
    MainWindowRun run(state);
    auto* form = run.form();
    if (!form) return;
    form->Command2_Click();
    platform::DoEvents();
    std::string energyText, powerText;
    alpharange::SetRowSelector([&](int listIndex) {
        const auto row = static_cast<std::size_t>(listIndex + 1);
        energyText = alpharange::FormatScientific(alpharange::Module1::Energy[row]);
        powerText = alpharange::FormatScientific(
            alpharange::Module1::StoppingPower[alpharange::Power::Total][row]);
        if (alpharange::Module1::Energy[row] <= 100.0)
            alpharange::ShowEnergyMarker(alpharange::Module1::Energy[row]);
    });
    WalkTheCursor(state, true);
    alpharange::SetRowSelector(nullptr);
    if (energyText.empty()) state.SkipWithError("the readout selected no row");
}
BENCHMARK(BM_ChartOnlyMouseMove)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One mouse move over the chart after GO: the readout, the row it selects in List1 and the two
// boxes that row's Click fills, without painting. The cursor walks across the rows below
// 100 MeV, so the selection, the boxes and the vertical marker change on most moves.
void BM_MouseMoveThroughMainWindow_vs_ChartOnlyMouseMove(benchmark::State& state) {
    MainWindowRun run(state);
    auto* form = run.form();
    if (!form) return;
    form->Command2_Click();
    platform::DoEvents();
    WalkTheCursor(state, false);
    if (form->rowList->ListIndex() < 0) state.SkipWithError("the readout selected no row");
}
BENCHMARK(BM_MouseMoveThroughMainWindow_vs_ChartOnlyMouseMove)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Spawns probe in workDir with the environment env and waits for it: true when it ended well.
bool RunProbe(const std::string& probe, const std::string& workDir, char** env) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    char* argv[] = {const_cast<char*>(probe.c_str()), nullptr};
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, env) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Process start to main window shown: spawns the start probe, which quits right after show.
void BM_StartToShown(benchmark::State& state) {
    QTemporaryDir dir;
    if (!dir.isValid() || !MakeWorkDir(dir)) {
        state.SkipWithError("the built tables are not found (build/<preset>/tables)");
        return;
    }
    const std::string probe = ALPHARANGE_START_PROBE;
    const std::string workDir = dir.path().toStdString();
    for (auto _ : state) {
        if (!RunProbe(probe, workDir, environ)) {
            state.SkipWithError("start probe failed");
            break;
        }
    }
}
BENCHMARK(BM_StartToShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Copies every file of folder from into folder to (made).
bool CopyFiles(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files)) {
        if (!QFile::copy(f.absoluteFilePath(), QDir(to).filePath(f.fileName()))) return false;
    }
    return true;
}

// Where a started program keeps its merged view of the bundled and the user's tables.
enum class ViewCache {
    RuntimeDir,  // a desktop session: XDG_RUNTIME_DIR set (to a private folder of the benchmark)
    CacheDir,    // none: the user's cache folder (XDG_CACHE_HOME, a folder of the benchmark)
};

// A program as installed, started away from any tables as from a menu: the bundled set beside
// it and userTables tables in the user's table folder, the merged view of the two cached where
// cache says. Made once for all repetitions of a benchmark, then written out to the disk, so
// that no repetition times the writing of another's files.
struct StartBesideUserTables {
    QTemporaryDir root;
    std::string probe, workDir;
    std::vector<std::string> variables;  // the session's and the user's own folders left alone
    std::vector<char*> env;
    double firstMs = 0;  // the first start, which makes the view
    QString error;

    StartBesideUserTables(ViewCache cache, int userTables) {
        const QDir r(root.path());
        const QString bundled = QStringLiteral(ALPHARANGE_BUILT_TABLES);
        const QString program = r.filePath(QStringLiteral("prefix/bin/alpharange"));
        const QString user = r.filePath(QStringLiteral("data/alpharange/tables/qec"));
        bool ready =
            root.isValid() && QDir().mkpath(r.filePath(QStringLiteral("here"))) &&
            QDir().mkpath(r.filePath(QStringLiteral("prefix/bin"))) &&
            QDir().mkpath(r.filePath(QStringLiteral("runtime"))) &&
            QFile::setPermissions(r.filePath(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
            QFile::copy(QStringLiteral(ALPHARANGE_START_PROBE), program) &&
            CopyFiles(bundled + QStringLiteral("/qe"), r.filePath("prefix/tables/qe")) &&
            CopyFiles(bundled + QStringLiteral("/qec"), r.filePath("prefix/tables/qec")) &&
            QDir().mkpath(user);
        for (int i = 0; ready && i < userTables; ++i) {
            ready = QFile::copy(bundled + QStringLiteral("/qec/Water, liquid.qec"),
                                QDir(user).filePath(QStringLiteral("User table %1.qec").arg(i)));
        }
        if (!ready) {
            error = QStringLiteral("cannot set up the bundled and user tables");
            return;
        }
        probe = program.toStdString();
        workDir = r.filePath(QStringLiteral("here")).toStdString();
        variables = {"XDG_DATA_HOME=" + r.filePath(QStringLiteral("data")).toStdString(),
                     "XDG_CACHE_HOME=" + r.filePath(QStringLiteral("cache")).toStdString()};
        if (cache == ViewCache::RuntimeDir)
            variables.push_back("XDG_RUNTIME_DIR=" +
                                r.filePath(QStringLiteral("runtime")).toStdString());
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0 &&
                std::strncmp(*e, "XDG_CACHE_HOME=", 15) != 0 &&
                std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0)
                env.push_back(*e);
        }
        for (std::string& variable : variables) env.push_back(variable.data());
        env.push_back(nullptr);
        const auto first = std::chrono::steady_clock::now();
        if (!Start()) {
            error = QStringLiteral("start probe failed");
            return;
        }
        firstMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first)
                .count();
        // the view was made where it should be, and once
        const QString views = cache == ViewCache::RuntimeDir
                                  ? QStringLiteral("runtime/alpharange-tables")
                                  : QStringLiteral("cache/alpharange/tables-views");
        if (QDir(r.filePath(views)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() !=
            (userTables > 0 ? 1 : 0))
            error = QStringLiteral("the view was not cached");
        ::sync();
    }
    bool Start() { return RunProbe(probe, workDir, env.data()); }
};

// Process start to main window shown beside range(0) tables of the user's, the view found made:
// each repetition starts once untimed, then times its starts. Beside user tables, each timed
// start is paired with an untimed one beside none, and paired_ratio is the ratio of the two sums:
// a ratio of starts that met the same load of the machine.
void BM_StartBesideUserTables(benchmark::State& state, ViewCache cache) {
    static std::map<std::pair<ViewCache, int>, std::unique_ptr<StartBesideUserTables>> made;
    const auto program = [&](int userTables) -> StartBesideUserTables& {
        auto& p = made[{cache, userTables}];
        if (!p) p = std::make_unique<StartBesideUserTables>(cache, userTables);
        return *p;
    };
    const int userTables = static_cast<int>(state.range(0));
    StartBesideUserTables& beside = program(userTables);
    StartBesideUserTables* none = userTables > 0 ? &program(0) : nullptr;
    for (StartBesideUserTables* p : {&beside, none}) {
        if (p && (!p->error.isEmpty() || !p->Start())) {
            state.SkipWithError(p->error.isEmpty() ? "start probe failed"
                                                   : p->error.toStdString().c_str());
            return;
        }
    }
    state.counters["first_ms"] = beside.firstMs;
    using Clock = std::chrono::steady_clock;
    Clock::duration besideTime{}, noneTime{};
    for (auto _ : state) {
        if (none) {
            state.PauseTiming();
            const auto start = Clock::now();
            const bool started = none->Start();
            noneTime += Clock::now() - start;
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError("start probe failed");
                break;
            }
        }
        const auto start = Clock::now();
        if (!beside.Start()) {
            state.SkipWithError("start probe failed");
            break;
        }
        besideTime += Clock::now() - start;
    }
    if (none && noneTime.count() > 0)
        state.counters["paired_ratio"] = std::chrono::duration<double>(besideTime).count() /
                                         std::chrono::duration<double>(noneTime).count();
}
void StartRuns(benchmark::internal::Benchmark* b) {
    b->Arg(0)
        ->Arg(200)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(20)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}
BENCHMARK_CAPTURE(BM_StartBesideUserTables, runtime_dir, ViewCache::RuntimeDir)->Apply(StartRuns);
BENCHMARK_CAPTURE(BM_StartBesideUserTables, cache_dir, ViewCache::CacheDir)->Apply(StartRuns);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::InstallFontSubstitutions();
    // Repetitions of the benchmarks run in random order, so that both sides of a ratio meet the
    // same load of the machine; --benchmark_enable_random_interleaving=false runs them in turn.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    alpharange::bench::RunWithRatios(
        count, args.data(),
        {{"BM_Go_vs_DrawChart", 3},
         {"BM_GoFirstAfterStart_vs_DrawChart", 6},
         {"BM_MouseMoveThroughMainWindow_vs_ChartOnlyMouseMove", 2.5},
         {"BM_StartBesideUserTables/runtime_dir/200", 1.1,
          "BM_StartBesideUserTables/runtime_dir/0"},
         {"BM_StartBesideUserTables/cache_dir/200", 1.1, "BM_StartBesideUserTables/cache_dir/0"}});
    return 0;
}
