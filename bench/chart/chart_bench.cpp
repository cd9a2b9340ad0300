// Timings of the chart window, with the window shown (QT_QPA_PLATFORM=offscreen works):
//  - DrawChart of a 122-row table into the 525 x 525 canvas;
//  - one marker move (ShowEnergyMarker, with the hand-over of its two strips to the repaint);
//  - one mouse move of the cursor readout with its row selection (a stand-in for the main
//    window's row click that formats the row's two values and moves the marker).
// Painting is not timed. Each marker benchmark checks, once, that the repaint the move causes
// covers only the strip the marker left and the strip it entered.
//
// `bench_chart --show <table file> [seconds]` draws that table and shows the chart window for
// the given time (default 30 s), with the markers at 1 MeV, for screenshots.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QRegion>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/material_table.h"
#include "data/number_format.h"
#include "data/table_reader.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/line_control.h"
#include "platform/picture_box.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/form2.h"

namespace alpharange {
namespace {

bool LoadTable(const std::string& path) {
    Module1::MaterialFile = path;
    const ReadStatus status = LoadMaterialTable();
    if (!status.ok()) std::fprintf(stderr, "%s\n", status.error().c_str());
    return status.ok();
}

void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The region the next repaint of the canvas covers after `move`, against the two strips.
bool OnlyStripsRepainted(const std::function<void()>& move) {
    Form2& f = platform::Instance<Form2>::Get();
    Settle();
    const QRect before = f.Line1->Strip();
    QRegion painted;
    f.Picture1->SetPaintObserver([&painted](const QRegion& r) { painted += r; });
    move();
    Settle();
    f.Picture1->SetPaintObserver(nullptr);
    const QRegion expected =
        QRegion(before) + QRegion(f.Line1->Strip()) + QRegion(f.Line2->Strip());
    return !painted.isEmpty() && expected.contains(painted.boundingRect()) &&
           painted.subtracted(expected).isEmpty();
}

void BM_DrawChart(benchmark::State& state) {
    DrawChart();
    Settle();
    for (auto _ : state) {
        DrawChart();
        // The drawing is done only when the image is whole.
        benchmark::DoNotOptimize(platform::Instance<Form2>::Get().Picture1->Image().constBits());
    }
    Settle();
}

void BM_MarkerMove(benchmark::State& state) {
    DrawChart();
    Settle();
    Form2& f = platform::Instance<Form2>::Get();
    ShowEnergyMarker(1.0);
    ShowStoppingPowerMarker(1.0);
    Settle();
    f.Line2->SetVisible(false);
    Settle();
    if (!OnlyStripsRepainted([] { ShowEnergyMarker(2.0); })) {
        state.SkipWithError("a marker move repainted more than its two strips");
        return;
    }
    double e = 1.0;
    for (auto _ : state) {
        e = e < 50 ? e * 1.1 : 1.0;
        ShowEnergyMarker(e);
        f.Picture1->SyncLines();  // the strips handed to the repaint
    }
    Settle();
}

void BM_MouseMove(benchmark::State& state) {
    DrawChart();
    Settle();
    Form2& f = platform::Instance<Form2>::Get();
    // The main window's row click: format the two values, move the marker onto the row.
    std::string energyText, powerText;
    SetRowSelector([&](int listIndex) {
        const auto row = static_cast<std::size_t>(listIndex + 1);
        energyText = FormatScientific(Module1::Energy[row]);
        powerText = FormatScientific(Module1::StoppingPower[Power::Total][row]);
        if (Module1::Energy[row] <= 100.0) ShowEnergyMarker(Module1::Energy[row]);
    });
    if (!OnlyStripsRepainted([&f] { f.Picture1_MouseMove(0, 0, 7.3f, 9.1f); })) {
        state.SkipWithError("a mouse move repainted more than the marker strips");
        return;
    }
    float x = 0.1f;
    for (auto _ : state) {
        x = x < 13.7f ? x + 0.037f : 0.1f;
        f.Picture1_MouseMove(0, 0, x, 9.0f);
        f.Picture1->SyncLines();
    }
    SetRowSelector(nullptr);
    Settle();
}

BENCHMARK(BM_DrawChart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MarkerMove)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MouseMove)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int ShowChart(const char* path, int seconds) {
    if (!LoadTable(path)) return 1;
    DrawChart();
    ShowEnergyMarker(1.0);
    ShowStoppingPowerMarker(Module1::StoppingPower[Power::Total][61]);
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}

}  // namespace
}  // namespace alpharange

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    alpharange::platform::InstallFontSubstitutions();
    if (argc >= 3 && std::strcmp(argv[1], "--show") == 0)
        return alpharange::ShowChart(argv[2], argc >= 4 ? std::atoi(argv[3]) : 30);

    if (!alpharange::LoadTable(std::string(ALPHARANGE_TABLES_DIR) + "/qe/26-Fe.qe")) {
        std::fprintf(stderr, "bench_chart needs the built tables in %s\n", ALPHARANGE_TABLES_DIR);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
