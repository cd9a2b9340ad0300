// Timings of the range and energy loss window over the bundled tables (offscreen works):
//  - a character typed into the energy box (a real key event) until every value the window
//    shows is up to date: the quantities at the energy, the inverse, a three-layer stack and the
//    Bragg curve's model (painting is not timed);
//  - the Bragg curve of a 10-layer stack: its model from the library, and its drawing with
//    Render into an image of the plot's size, apart and together.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "ui/calc/bragg_plot.h"
#include "ui/calc/bragg_render.h"
#include "ui/calc/range_calculation.h"
#include "ui/calc/range_window.h"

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
    TableShelf shelf = TableShelf::Listed();
    std::vector<calc::Layer> layers;
    TenLayers() {
        const std::vector<std::pair<std::string, double>> spec = {
            {Mylar, 2e-4 * 1.4},    {Air, 0.5 * 0.0012},    {Silicon, 1e-4 * 2.33},
            {Gold, 0.05e-4 * 19.3}, {Water, 2e-4},          {Mylar, 1e-4 * 1.4},
            {Air, 0.3 * 0.0012},    {Silicon, 2e-4 * 2.33}, {Water, 3e-4},
            {Water, 50e-4}};
        for (const auto& [path, g] : spec) layers.push_back({shelf.Get(path).value(), g});
    }
};

TenLayers& Stack() {
    static TenLayers s;
    return s;
}

BraggPlotModel TenLayerModel(double energy) {
    const calc::Result<StackOutcome> outcome = PassThrough(energy, Stack().layers);
    BraggPlotModel m = BraggCurveOf(energy, Stack().layers, outcome.value());
    m.width = 900;
    m.height = 300;
    return m;
}

void BM_BraggModel10Layers(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TenLayerModel(8.0).depthUm.data());
    state.counters["points"] = static_cast<double>(TenLayerModel(8.0).depthUm.size());
    state.counters["stops"] = TenLayerModel(8.0).stopUm ? 1 : 0;
}

void BM_BraggRender10Layers(benchmark::State& state) {
    const BraggPlotModel m = TenLayerModel(8.0);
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
        const BraggPlotModel m = TenLayerModel(8.0);
        QPainter p(&image);
        Render(p, m);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_TypeEnergyCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BraggModel10Layers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BraggRender10Layers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BraggRedraw10Layers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace alpharange

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::InstallFontSubstitutions();
    if (!QDir::setCurrent(QStringLiteral(ALPHARANGE_TABLES_DIR))) {
        std::fprintf(stderr, "no bundled tables at %s\n", ALPHARANGE_TABLES_DIR);
        return 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--show") == 0) {
        alpharange::RangeWindow& w = alpharange::Window();
        w.move(20, 20);
        w.raise();
        const int seconds = argc >= 3 ? std::atoi(argv[2]) : 30;
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
        return app.exec();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
