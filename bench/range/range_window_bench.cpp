// Timings of the range and energy loss window over the bundled tables (offscreen works):
//  - a character typed into the energy box (a real key event) until every value the window
//    shows is up to date: the quantities at the energy, the inverse, a three-layer stack and the
//    Bragg curve's model (painting is not timed);
//  - the Bragg curve of a 10-layer stack: its model from the library, and its drawing with
//    Render into an image of the plot's size, apart and together;
//  - the window's event latency while its "Where ions stop" view runs 1e5 ions of 5.3 MeV in
//    water on every core but one: the longest gap between the ticks of a 10 ms timer and the
//    longest wait of an event posted every 10 ms, over the whole run (counters, in ms).
//
// `bench_range_window --show [seconds]` shows the window with a three-layer stack (`--show
// SECONDS water`: water alone, Run pressed after 3 s), and
// `bench_range_window --show-chart-export TABLE PNG [seconds]` draws the chart of a table with
// its markers, saves it as the chart's PNG export does and shows the file beside the chart
// (screenshots).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/layer_tables.h"
#include "calc/table_catalogue.h"
#include "calc/workspace.h"
#include "data/material_table.h"
#include "data/table_reader.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/picture_box.h"
#include "platform/picture_export.h"
#include "ui/chart/chart_export.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/form2.h"
#include "ui/range/bragg_plot.h"
#include "ui/range/bragg_render.h"
#include "ui/range/range_window.h"
#include "ui/range/stop_view.h"

namespace alpharange {
namespace {

const std::string Water = "qec/Water, liquid.qec";
const std::string Mylar = "qec/Mylar (PET).qec";
const std::string Air = "qec/Air, dry.qec";
const std::string Gold = "qe/79-Au.qe";
const std::string Silicon = "qe/14-Si.qe";

RangeWindow& Window() {
    static RangeWindow* w = [] {
        auto* window = new RangeWindow();
        window->ChooseMaterial(Water);
        window->AppendLayer(Mylar, QStringLiteral("6"), QStringLiteral("µm"));
        window->AppendLayer(Silicon, QStringLiteral("1.2"), QStringLiteral("mg/cm²"));
        window->AppendLayer(Water, QStringLiteral("100"), QStringLiteral("µm"));
        window->EnergyBox->setText(QStringLiteral("5.3"));
        window->RangeBox->setText(QStringLiteral("40"));
        window->show();
        return window;
    }();
    return *w;
}

void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void BM_TypeEnergyCharacter(benchmark::State& state) {
    RangeWindow& w = Window();
    w.EnergyBox->setFocus();
    w.EnergyBox->setText(QStringLiteral("5.3"));
    w.EnergyBox->end(false);
    Settle();
    bool add = true;
    for (auto _ : state) {
        // "5.3" -> "5.31" -> "5.3" ...: each key recomputes everything the window shows.
        if (add) {
            QTest::keyClick(w.EnergyBox, Qt::Key_1);
        } else {
            QTest::keyClick(w.EnergyBox, Qt::Key_Backspace);
        }
        add = !add;
    }
}

struct TenLayers {
    calc::Workspace tables{calc::PlacesFor(calc::BundledBesideProgram(calc::ExecutableFolder()))};
    std::vector<calc::Layer> layers;
    TenLayers() {
        const std::vector<std::pair<std::string, double>> layout = {
            {Mylar, 2e-4 * 1.4},    {Air, 0.5 * 0.0012},    {Silicon, 1e-4 * 2.33},
            {Gold, 0.05e-4 * 19.3}, {Water, 2e-4},          {Mylar, 1e-4 * 1.4},
            {Air, 0.3 * 0.0012},    {Silicon, 2e-4 * 2.33}, {Water, 3e-4},
            {Water, 50e-4}};
        for (const auto& [path, g] : layout)
            layers.push_back({tables.Load(path, std::nullopt).value(), g});
    }
};

TenLayers& Stack() {
    static TenLayers s;
    return s;
}

BraggPlotModel TenLayerModel(double energy) {
    const calc::Result<calc::EvaluatedStack> outcome =
        calc::EvaluateOver(Stack().tables, energy, Stack().layers);
    BraggPlotModel m = BraggModelOf(Stack().layers, outcome.value());
    m.width = 900;
    m.height = 300;
    return m;
}

void BM_BraggModel10Layers(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TenLayerModel(7.0).depthUm.data());
    state.counters["points"] = static_cast<double>(TenLayerModel(7.0).depthUm.size());
    state.counters["stops"] = TenLayerModel(7.0).stopUm ? 1 : 0;
}

void BM_BraggRender10Layers(benchmark::State& state) {
    const BraggPlotModel m = TenLayerModel(7.0);
    QImage image(QSize(m.width, m.height), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        Render(p, m);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_BraggRedraw10Layers(benchmark::State& state) {
    QImage image(QSize(900, 300), QImage::Format_RGB32);
    for (auto _ : state) {
        const BraggPlotModel m = TenLayerModel(7.0);
        QPainter p(&image);
        Render(p, m);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_EventLatencyDuringRun(benchmark::State& state) {
    static RangeWindow* w = [] {
        auto* window = new RangeWindow();
        window->ChooseMaterial(Water);
        window->EnergyBox->setText(QStringLiteral("5.3"));
        window->StopIons->IonsBox->setText(QStringLiteral("100000"));
        window->show();
        return window;
    }();
    double longestGap = 0, longestWait = 0, seconds = 0;
    std::int64_t ticks = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (last > 0) longestGap = std::max(longestGap, static_cast<double>(now - last) / 1e6);
            last = now;
            ++ticks;
            // an event posted now: how long until the window's thread comes to it
            QMetaObject::invokeMethod(
                &timer,
                [&, posted = now] {
                    longestWait = std::max(
                        longestWait, static_cast<double>(clock.nsecsElapsed() - posted) / 1e6);
                },
                Qt::QueuedConnection);
        });
        QSignalSpy shown(w->StopIons, &StopView::RunShown);
        timer.start();
        w->StopIons->RunButton->click();
        while (shown.count() == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        timer.stop();
        QCoreApplication::processEvents();
        seconds += static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }
    state.counters["longest_timer_gap_ms"] = longestGap;
    state.counters["longest_posted_wait_ms"] = longestWait;
    state.counters["run_s"] = seconds / static_cast<double>(state.iterations());
    state.counters["ticks"] = static_cast<double>(ticks);
}

BENCHMARK(BM_TypeEnergyCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BraggModel10Layers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BraggRender10Layers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BraggRedraw10Layers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventLatencyDuringRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace alpharange

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    alpharange::platform::InstallFontSubstitutions();
    if (!QDir::setCurrent(QStringLiteral(ALPHARANGE_TABLES_DIR))) {
        std::fprintf(stderr, "no bundled tables at %s\n", ALPHARANGE_TABLES_DIR);
        return 1;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--show-chart-export") == 0) {
        alpharange::Module1::MaterialFile = argv[2];
        const alpharange::ReadStatus status = alpharange::LoadMaterialTable();
        if (!status.ok()) {
            std::fprintf(stderr, "%s\n", status.error().c_str());
            return 1;
        }
        alpharange::DrawChart();
        alpharange::ShowEnergyMarker(1.0);
        alpharange::ShowStoppingPowerMarker(
            alpharange::Module1::StoppingPower[alpharange::Power::Total][61]);
        alpharange::Form2& chart = alpharange::platform::Instance<alpharange::Form2>::Get();
        chart.move(20, 40);
        QTimer::singleShot(1500, &app, [&chart, argv] {
            QFile png(QString::fromLocal8Bit(argv[3]));
            if (!png.open(QIODevice::WriteOnly) ||
                png.write(alpharange::platform::PngDocument(alpharange::ChartImage(chart))) < 0)
                std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
            png.close();
            // The SVG export beside it, for a look in an SVG viewer.
            QFile svg(png.fileName() + QStringLiteral(".svg"));
            alpharange::platform::PictureSource source;
            source.size = [&chart] { return alpharange::ChartSize(chart); };
            source.draw = [&chart](QPainter& p) {
                chart.Picture1->Replay(p);
                chart.Picture1->DrawVisibleLines(p, QPoint(0, 0));
            };
            if (svg.open(QIODevice::WriteOnly))
                svg.write(alpharange::platform::SvgDocument(source, chart.windowTitle().trimmed()));
            auto* shown = new QLabel;
            shown->setWindowTitle(QStringLiteral("Exported PNG: ") + png.fileName());
            shown->setPixmap(QPixmap(png.fileName()));
            shown->move(chart.frameGeometry().right() + 20, 40);
            shown->show();
        });
        const int seconds = argc >= 5 ? std::atoi(argv[4]) : 30;
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
        return app.exec();
    }
    if (argc >= 2 && std::strcmp(argv[1], "--show") == 0) {
        alpharange::RangeWindow& w = alpharange::Window();
        w.move(20, 20);
        w.raise();
        // "--show SECONDS air": an air gap in the stack, both axes logarithmic.
        if (argc >= 4 && std::strcmp(argv[3], "air") == 0) {
            w.AppendLayer(alpharange::Air, QStringLiteral("1"), QStringLiteral("cm"));
            w.LogDepth->setChecked(true);
            w.LogStopping->setChecked(true);
        }
        // "--show SECONDS water": water alone at 5.3 MeV, and Run pressed after 3 s.
        if (argc >= 4 && std::strcmp(argv[3], "water") == 0) {
            while (w.StackTable->rowCount() > 0) w.StackTable->removeRow(0);
            w.Recompute();
            w.EnergyBox->setText(QStringLiteral("5.3"));
            QTimer::singleShot(3000, &w, [&w] { w.StopIons->RunButton->click(); });
        }
        const int seconds = argc >= 3 ? std::atoi(argv[2]) : 30;
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
        return app.exec();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
