// GO end to end on a real table (load, fill the list, draw the chart, show), offscreen; and
// the time from process start to the main window shown, through the start probe.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/message_box.h"
#include "ui/chart/form2.h"
#include "ui/main/form1.h"

extern char** environ;

namespace {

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
        alpharange::platform::SetMessageBoxInterceptor([this](const QString& m) { messages << m; });
        form_ = &alpharange::platform::Instance<alpharange::Form1>::Get();
        form_->show();
        alpharange::platform::DoEvents();
        form_->File1->SetListIndex(0);
    }
    ~MainWindowRun() {
        alpharange::platform::Instance<alpharange::Form1>::Discard();
        alpharange::platform::SetMessageBoxInterceptor(nullptr);
        QDir::setCurrent(previous_);
    }
    alpharange::Form1* form() const { return form_; }  // null when the tables are missing
    QStringList messages;

  private:
    QTemporaryDir dir_;
    QString previous_;
    alpharange::Form1* form_ = nullptr;
};

void BM_Go(benchmark::State& state) {
    MainWindowRun run(state);
    auto* form = run.form();
    if (!form) return;
    for (auto _ : state) {
        form->Command2_Click();
        alpharange::platform::DoEvents();  // the list and the chart window painted
    }
    if (!run.messages.isEmpty() || form->List1->ListCount() != 122)
        state.SkipWithError("GO failed");
}
BENCHMARK(BM_Go)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One mouse move over the chart after GO: the readout, the row it selects in List1 and the two
// boxes that row's Click fills, without painting. The cursor walks across the rows below
// 100 MeV, so the selection, the boxes and the vertical marker change on most moves.
void BM_MouseMoveThroughMainWindow(benchmark::State& state) {
    MainWindowRun run(state);
    auto* form = run.form();
    if (!form) return;
    form->Command2_Click();
    alpharange::platform::DoEvents();
    auto& chart = alpharange::platform::Instance<alpharange::Form2>::Get();
    float x = 0.0f;
    for (auto _ : state) {
        chart.Picture1_MouseMove(0, 0, x, 9.0f);
        x += 0.037f;
        if (x > 11.5f) {
            x = 0.0f;
            state.PauseTiming();
            alpharange::platform::DoEvents();  // paint what piled up, outside the figure
            state.ResumeTiming();
        }
    }
    if (form->List1->ListIndex() < 0) state.SkipWithError("the readout selected no row");
}
BENCHMARK(BM_MouseMoveThroughMainWindow)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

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
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
        char* argv[] = {const_cast<char*>(probe.c_str()), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the start probe");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("start probe failed");
            break;
        }
    }
}
BENCHMARK(BM_StartToShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    alpharange::platform::InstallFontSubstitutions();
    alpharange::SetYieldHook(alpharange::platform::DoEvents);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
