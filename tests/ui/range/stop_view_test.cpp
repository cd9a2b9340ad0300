// The range window's "Where ions stop" view driven as a user does (offscreen): a run's result and
// profiles against the transport run directly, Cancel, closing mid-run, an edit after a run, and
// the refusals in the command's words.
#include "ui/range/stop_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextStream>
#include <QtTest>
#include <memory>

#include "calc/message_text.h"
#include "calc/quantity.h"
#include "calc/table.h"
#include "platform/form_instance.h"
#include "platform/picture_export.h"
#include "tests/ui/built_tables.h"
#include "tests/ui/exported_picture.h"
#include "transport/run.h"
#include "transport/run_setup.h"
#include "ui/range/range_window.h"
#include "ui/range/stop_profile_plot.h"

using namespace alpharange;

namespace {

const QString Water = QStringLiteral("Water, liquid.qec");
const QString Mylar = QStringLiteral("Mylar (PET).qec");

// The transport run directly over the same tables and thicknesses, seed and bins as the window's,
// on another number of threads.
transport::Tally DirectRun(const std::vector<std::pair<std::string, std::string>>& layers,
                           double energyMeV, std::uint64_t ions, std::uint64_t seed,
                           const transport::TargetExtras& extras = {}) {
    std::vector<calc::Table> tables;
    for (const auto& l : layers) tables.push_back(calc::LoadTable(l.first).value());
    std::vector<transport::AskedLayer> asked;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        std::optional<calc::Quantity> q;
        if (!layers[k].second.empty())
            q = calc::ParseQuantity(layers[k].second, calc::QuantityKind::Thickness).value();
        asked.push_back({&tables[k], q});
    }
    static const transport::ScatteringAngle angles;
    const transport::Target target =
        transport::MakeTarget(asked, transport::Geometry::Stack, energyMeV, std::nullopt, angles,
                              {}, extras)
            .value();
    transport::HistorySettings settings;
    settings.beam.energyMeV = energyMeV;
    settings.seed = seed;
    transport::RunRequest request;
    request.ions = ions;
    request.threads = 1;
    request.histograms = transport::DefaultBins(target, settings.beam, 100);
    return transport::RunIons(target, angles, settings, request).tally;
}

QString Four(double v) { return QString::fromStdString(calc::FourFigures(v)); }

}  // namespace

class StopViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::BuiltTablesDir> work_;
    RangeWindow* window_ = nullptr;
    StopView* view_ = nullptr;
    QStringList messages_;
    QString saveTo_;

    static void TypeInto(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Run pressed with ions and seed typed; true when a run's outcome came within the time.
    bool Run(const QString& ions, const QString& seed, int waitMs = 30000) {
        TypeInto(view_->IonsBox, ions);
        TypeInto(view_->SeedBox, seed);
        QSignalSpy shown(view_, &StopView::RunShown);
        QTest::mouseClick(view_->RunButton, Qt::LeftButton);
        return shown.count() > 0 || shown.wait(waitMs);
    }
    // Run pressed for a long run, and its first progress seen on the bar.
    bool StartLongRun() {
        TypeInto(view_->IonsBox, QStringLiteral("100000000"));
        QTest::mouseClick(view_->RunButton, Qt::LeftButton);
        QDeadlineTimer deadline(30000);
        while (view_->Progress->value() == 0 && !deadline.hasExpired()) QTest::qWait(5);
        return view_->Progress->value() > 0 && view_->Running();
    }

  private slots:
    void initTestCase() { test::InstallWindowTestHooks(messages_, saveTo_); }

    void init() {
        work_ = std::make_unique<test::BuiltTablesDir>(QStringList{QStringLiteral("74-W.qe")},
                                                       QStringList{Water, Mylar});
        QVERIFY(work_->ok());
        // A copy of water whose line 3 states no composition.
        QFile in(QStringLiteral("qec/") + Water), out(QStringLiteral("qec/bare.qec"));
        QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        QTextStream from(&in), to(&out);
        for (int n = 0; !from.atEnd(); ++n) {
            const QString line = from.readLine();
            to << (n == 2 ? QStringLiteral("no composition here") : line) << "\n";
        }
        out.close();
        window_ = new RangeWindow();
        view_ = window_->StopIons;
        view_->SetThreads(3);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }

    void cleanup() {
        delete window_;
        window_ = nullptr;
        platform::Instance<RangeWindow>::Discard();
        work_.reset();
    }

    // The window's run is the transport's, bin for bin, for the chosen material alone and for a
    // stack, and its result line gives the stopped ions' mean depth from the raw sums.
    void runEqualsTheTransportRunDirectly_data() {
        QTest::addColumn<bool>("stack");
        QTest::newRow("material alone") << false;
        QTest::newRow("stack") << true;
    }
    void runEqualsTheTransportRunDirectly() {
        QFETCH(bool, stack);
        QVERIFY(window_->ChooseMaterial("qec/Water, liquid.qec"));
        TypeInto(window_->EnergyBox, QStringLiteral("2"));
        std::vector<std::pair<std::string, std::string>> layers = {{"qec/Water, liquid.qec", ""}};
        if (stack) {
            window_->AppendLayer("qec/Mylar (PET).qec", QStringLiteral("2"), QStringLiteral("µm"));
            window_->AppendLayer("qec/Water, liquid.qec", QStringLiteral("1"),
                                 QStringLiteral("mg/cm²"));
            layers = {{"qec/Mylar (PET).qec", "2 µm"}, {"qec/Water, liquid.qec", "1 mg/cm2"}};
        }
        QVERIFY(Run(QStringLiteral("400"), QStringLiteral("7")));
        const StopRunResult* r = view_->Shown();
        QVERIFY2(r && r->record, qPrintable(view_->StopMessage->text()));
        const transport::Tally direct = DirectRun(layers, 2, 400, 7);
        QVERIFY(r->record->tally == direct);
        QCOMPARE(direct.ions, std::uint64_t{400});

        // The implanted ions per ion and per unit of depth, bin for bin: µm of water alone, g/cm2
        // in a stack.
        const StopProfileModel& m = view_->StopProfile->Model();
        QVERIFY(m.message.empty());
        QCOMPARE(QString::fromStdString(m.depthUnit),
                 stack ? QStringLiteral("g/cm²") : QStringLiteral("µm"));
        const double perGcm2 = stack ? 1 : 1e4;  // water: 1 g/cm3
        const double width = direct.implanted.bins.top / direct.implanted.bins.count * perGcm2;
        QCOMPARE(m.series.front().values.size(), std::size_t{100});
        for (std::size_t k = 0; k < 100; ++k)
            QCOMPARE(m.series.front().values[k] + 1,
                     static_cast<double>(direct.implanted.counts[k + 1]) / 400 / width + 1);
        for (std::size_t k = 0; k < 100; ++k)
            QCOMPARE(m.series[1].values[k] + 1,
                     direct.electronicDepth.sums[k + 1].Value() * 1e3 / 400 / width + 1);

        const QString line = view_->StopResult->text();
        QVERIFY2(line.startsWith(QStringLiteral("400 ions, seed 7: ")), qPrintable(line));
        if (stack) {
            QVERIFY2(line.contains(QStringLiteral("transmitted")), qPrintable(line));
        } else {
            const double mean =
                direct.depth1.Value() / static_cast<double>(direct.stopped) * 1e4;  // µm
            // the unit after every number: "11.03 µm ± 0.008468 µm, σ 169.4 nm"
            QVERIFY2(line.contains(QStringLiteral("mean projected depth %1 µm ± ").arg(Four(mean))),
                     qPrintable(line));
            QVERIFY2(line.contains(
                         QRegularExpression(QStringLiteral(" ± [0-9.]+ µm, σ [0-9.]+ [nµm]m;"))),
                     qPrintable(line));
        }
        QVERIFY(view_->StopMessage->text().isEmpty());
        QVERIFY(view_->RunButton->isEnabled());
    }

    // One ion, or none stopped: the line says so, and shows no number that is not finite.
    void fewIonsShowOnlyFiniteNumbers() {
        QVERIFY(window_->ChooseMaterial("qec/Water, liquid.qec"));
        TypeInto(window_->EnergyBox, QStringLiteral("5"));
        QVERIFY(Run(QStringLiteral("1"), QStringLiteral("3")));
        QString line = view_->StopResult->text();
        QVERIFY2(line.startsWith(QStringLiteral("1 ion, seed 3: 100.0 % stopped")),
                 qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("±")) && !line.contains(QStringLiteral("σ")),
                 qPrintable(line));
        for (const QString& bad : {QStringLiteral("nan"), QStringLiteral("inf")})
            QVERIFY2(!line.contains(bad, Qt::CaseInsensitive), qPrintable(line));
        window_->AppendLayer("qec/Mylar (PET).qec", QStringLiteral("2"), QStringLiteral("µm"));
        QVERIFY(Run(QStringLiteral("20"), QStringLiteral("3")));
        line = view_->StopResult->text();
        QVERIFY2(line.contains(QStringLiteral("100.0 % transmitted; no ion stopped")),
                 qPrintable(line));
        QVERIFY(view_->StopProfile->Model().message.empty());
    }

    // Cancel ends the run with what was done, marked partial, and the window runs again.
    void cancelShowsAPartialResultAndTheWindowRunsAgain() {
        QVERIFY(window_->ChooseMaterial("qec/Water, liquid.qec"));
        TypeInto(window_->EnergyBox, QStringLiteral("5.3"));
        QVERIFY(StartLongRun());
        QVERIFY(view_->CancelButton->isEnabled());
        QVERIFY(!view_->RunButton->isEnabled());
        QSignalSpy shown(view_, &StopView::RunShown);
        QTest::mouseClick(view_->CancelButton, Qt::LeftButton);
        QVERIFY(shown.count() > 0 || shown.wait(30000));
        const StopRunResult* r = view_->Shown();
        QVERIFY(r && r->record);
        QVERIFY(r->record->partial);
        QVERIFY(r->record->tally.ions > 0 && r->record->tally.ions < 100000000);
        QVERIFY2(view_->StopResult->text().startsWith(
                     QStringLiteral("Partial (cancelled): %1 of 100000000 ions")
                         .arg(r->record->tally.ions)),
                 qPrintable(view_->StopResult->text()));
        QVERIFY(!view_->CancelButton->isEnabled());
        QVERIFY(Run(QStringLiteral("200"), QStringLiteral("1")));
        QVERIFY(view_->Shown() && !view_->Shown()->record->partial);
        QCOMPARE(view_->Shown()->record->tally.ions, std::uint64_t{200});
    }

    // Closing the window, or deleting it, while the ions run ends the run at once.
    void closingMidRunEndsTheRun() {
        QVERIFY(window_->ChooseMaterial("qec/Water, liquid.qec"));
        QVERIFY(StartLongRun());
        window_->close();
        QVERIFY(!view_->Running());
        QVERIFY(view_->Shown() == nullptr);
        QVERIFY(view_->StopResult->text().contains(QStringLiteral("closed")));
        // Shown again, it runs; closed after a run, the result stays.
        window_->show();
        QVERIFY(Run(QStringLiteral("100"), QStringLiteral("1")));
        QVERIFY(view_->Shown());
        window_->close();
        QVERIFY(view_->Shown());
        window_->show();
        QVERIFY(StartLongRun());
        delete window_;  // waits for the run's thread, which has been told to end
        window_ = nullptr;
    }

    // After a run, an edit of the energy, the density or the layers clears the result; one
    // during a run ends it; a change of how the curve is drawn keeps it.
    void anEditClearsTheResultOfOtherInputs() {
        QVERIFY(window_->ChooseMaterial("qec/Water, liquid.qec"));
        TypeInto(window_->EnergyBox, QStringLiteral("1"));
        QVERIFY(Run(QStringLiteral("100"), QStringLiteral("1")));
        QVERIFY(view_->Shown());
        window_->LogDepth->click();
        QVERIFY(view_->Shown());
        const auto cleared = [this] {
            return view_->Shown() == nullptr &&
                   view_->StopResult->text().contains(QStringLiteral("changed")) &&
                   !view_->StopProfile->Model().message.empty() &&
                   view_->StopProfile->Model().series.empty();
        };
        QTest::keyClick(window_->EnergyBox, Qt::Key_1);
        QVERIFY(cleared());

        QVERIFY(Run(QStringLiteral("100"), QStringLiteral("1")));
        QVERIFY(view_->Shown());
        TypeInto(window_->DensityBox, QStringLiteral("1.1"));
        QVERIFY(cleared());

        QVERIFY(Run(QStringLiteral("100"), QStringLiteral("1")));
        window_->AppendLayer("qec/Mylar (PET).qec", QStringLiteral("2"), QStringLiteral("µm"));
        QVERIFY(cleared());

        QVERIFY(StartLongRun());
        window_->StackTable->item(0, RangeWindow::ThicknessColumn)->setText(QStringLiteral("3"));
        QVERIFY(!view_->Running());
        QVERIFY(cleared());
        QTest::qWait(100);  // nothing of the ended run comes after
        QVERIFY(cleared());
    }

    // The cascades' checkbox puts the sputtering yield in the result line, the transport's own;
    // the displacement energies typed change the damage as the command's option does, and a bad
    // one is refused in the core's words.
    void cascadesAndDisplacementEnergies() {
        QVERIFY(window_->ChooseMaterial("qe/74-W.qe"));
        TypeInto(window_->EnergyBox, QStringLiteral("0.002"));
        QVERIFY(Run(QStringLiteral("2000"), QStringLiteral("5")));
        QVERIFY2(!view_->StopResult->text().contains(QStringLiteral("sputtering")),
                 qPrintable(view_->StopResult->text()));
        view_->CascadesBox->setChecked(true);
        TypeInto(view_->DisplacementBox, QStringLiteral("W=40"));
        QVERIFY(Run(QStringLiteral("2000"), QStringLiteral("5")));
        transport::TargetExtras extras;
        extras.displacementEv = {{74, 40.0}};
        extras.cascades = transport::CascadeSettings{};
        const transport::Tally direct = DirectRun({{"qe/74-W.qe", ""}}, 0.002, 2000, 5, extras);
        const double yield = static_cast<double>(direct.sputtered) / 2000;
        QVERIFY(yield > 0);
        const QString line = view_->StopResult->text();
        QVERIFY2(line.contains(QStringLiteral("; %1 vacancies per ion; sputtering yield %2 ± ")
                                   .arg(Four(direct.vacancies.Value() / 2000), Four(yield))),
                 qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("vacancies and %1 interstitials per ion in the "
                                              "cascades; ")
                                   .arg(Four(static_cast<double>(direct.interstitials) / 2000))),
                 qPrintable(line));
        TypeInto(view_->DisplacementBox, QStringLiteral("W=0"));
        QTest::mouseClick(view_->RunButton, Qt::LeftButton);
        QCOMPARE(view_->StopMessage->text(),
                 QStringLiteral("displacement energy: W: the displacement energy 0 eV is outside "
                                "1 to 1000 eV"));
        QVERIFY(!view_->Running());
    }

    // What the transport refuses is shown beside Run in the words alpharange-mc prints (less the
    // advice of an option the window has not); bad boxes are named.
    void refusalsInTheCommandsWords() {
        QVERIFY(window_->ChooseMaterial("qec/bare.qec"));
        QVERIFY(Run(QStringLiteral("10"), QStringLiteral("1")));
        QVERIFY(view_->Shown() == nullptr);
        QProcess mc;
        mc.start(QStringLiteral(ALPHARANGE_MC_TOOL),
                 {QStringLiteral("qec/bare.qec"), QStringLiteral("5"), QStringLiteral("--ions"),
                  QStringLiteral("10"), QStringLiteral("--seed"), QStringLiteral("1")});
        QVERIFY(mc.waitForFinished(30000));
        const QString said = QString::fromUtf8(mc.readAllStandardError()).trimmed();
        QCOMPARE(QStringLiteral("alpharange-mc: ") + view_->StopMessage->text() +
                     QStringLiteral("; give --composition"),
                 said);
        QVERIFY(!view_->StopProfile->Model().message.empty());

        QVERIFY(window_->ChooseMaterial("qec/Water, liquid.qec"));
        for (const QString& energy : {QStringLiteral("200"), QStringLiteral("0.000005")}) {
            TypeInto(window_->EnergyBox, energy);
            QVERIFY(Run(QStringLiteral("10"), QStringLiteral("1")));
            QVERIFY2(
                view_->StopMessage->text().contains(QStringLiteral("outside 10 eV to 100 MeV")),
                qPrintable(view_->StopMessage->text()));
        }
        // Boxes the window reads itself: nothing runs.
        TypeInto(window_->EnergyBox, QStringLiteral("1"));
        QSignalSpy shown(view_, &StopView::RunShown);
        for (const QString& ions :
             {QStringLiteral("0"), QStringLiteral("1.5"), QStringLiteral("x")}) {
            TypeInto(view_->IonsBox, ions);
            QTest::mouseClick(view_->RunButton, Qt::LeftButton);
            QVERIFY2(view_->StopMessage->text().startsWith(QStringLiteral("ions '") + ions),
                     qPrintable(view_->StopMessage->text()));
        }
        TypeInto(view_->IonsBox, QStringLiteral("10"));
        TypeInto(view_->SeedBox, QStringLiteral("-1"));
        QTest::mouseClick(view_->RunButton, Qt::LeftButton);
        QVERIFY(view_->StopMessage->text().startsWith(QStringLiteral("seed '-1'")));
        QVERIFY(!view_->Running());
        QCOMPARE(shown.count(), 0);
    }

    // The data behind a run is the histograms file alpharange-mc writes for the same ions, byte
    // for byte, for the material alone and for a stack (whose last layer is the command's target
    // of that thickness); saved from the plot's menu, a name without ".csv" gets it.
    void runDataIsTheCommandsHistograms_data() {
        QTest::addColumn<bool>("stack");
        QTest::newRow("material alone") << false;
        QTest::newRow("stack") << true;
    }
    void runDataIsTheCommandsHistograms() {
        QFETCH(bool, stack);
        QVERIFY(window_->ChooseMaterial("qec/Water, liquid.qec"));
        TypeInto(window_->EnergyBox, QStringLiteral("2"));
        // (a path: a copy of water in the folder has its title)
        QStringList args = {QStringLiteral("qec/Water, liquid.qec"), QStringLiteral("2")};
        if (stack) {
            window_->AppendLayer("qec/Mylar (PET).qec", QStringLiteral("2"), QStringLiteral("µm"));
            window_->AppendLayer("qec/Water, liquid.qec", QStringLiteral("1"),
                                 QStringLiteral("mg/cm²"));
            args << "Mylar (PET)"
                 << "2um"
                 << "--thickness"
                 << "1mg/cm2";
        }
        QVERIFY(Run(QStringLiteral("300"), QStringLiteral("5")));
        const QString command = work_->path() + "/command.csv";
        QProcess mc;
        mc.start(QStringLiteral(ALPHARANGE_MC_TOOL),
                 args + QStringList{"--ions", "300", "--seed", "5", "--threads", "2",
                                    "--histograms", command});
        QVERIFY2(mc.waitForFinished(60000) && mc.exitCode() == 0,
                 mc.readAllStandardError().constData());
        QFile expected(command);
        QVERIFY(expected.open(QIODevice::ReadOnly));

        saveTo_ = work_->path() + "/window data";
        platform::SetContextMenuHook([](QMenu& menu) {
            for (QAction* a : menu.actions())
                if (a->objectName() == QLatin1String("SaveChartCsv") && a->isEnabled())
                    a->trigger();
        });
        view_->StopProfile->setFocus();
        QTest::keyClick(view_->StopProfile, Qt::Key_Menu);
        platform::SetContextMenuHook(nullptr);
        QFile saved(saveTo_ + ".csv");
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), expected.readAll());
        QVERIFY(messages_.isEmpty());
    }

    // The depth profiles of a stack mark where each layer ends; the leaving ions' energies and
    // angles are the run's histograms per ion and per MeV or degree, adding up to the
    // transmitted and backscattered shares of the result.
    void aStacksLayersAndTheLeavingIonsSpectra() {
        QVERIFY(window_->ChooseMaterial("qec/Water, liquid.qec"));
        TypeInto(window_->EnergyBox, QStringLiteral("5"));
        window_->AppendLayer("qec/Mylar (PET).qec", QStringLiteral("2"), QStringLiteral("µm"));
        window_->AppendLayer("qec/Water, liquid.qec", QStringLiteral("3"), QStringLiteral("µm"));
        QVERIFY(Run(QStringLiteral("500"), QStringLiteral("2")));
        const StopRunResult* r = view_->Shown();
        QVERIFY(r && r->record);
        const transport::Tally& t = r->record->tally;
        QVERIFY(t.transmitted > 0);

        const StopProfileModel& depth = view_->StopProfile->Model();
        QCOMPARE(depth.layers.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(depth.layers[0].name),
                 QStringLiteral("POLYETHYLENE TEREPHTHALATE (MYLAR)"));
        QVERIFY(std::abs(depth.layers[0].end - 2e-4 * 1.4) < 1e-15);  // g/cm2
        QVERIFY(std::abs(depth.layers[1].end - (2e-4 * 1.4 + 3e-4)) < 1e-15);
        QVERIFY2(view_->StopProfile->accessibleDescription().contains(QStringLiteral(
                     "; layers: POLYETHYLENE TEREPHTHALATE (MYLAR) from 0 mg/cm² to 280.0 µg/cm²; "
                     "WATER, LIQUID from 280.0 µg/cm² to 580.0 µg/cm²")),
                 qPrintable(view_->StopProfile->accessibleDescription()));

        struct Spectrum {
            int choice;
            std::uint64_t back, through;
        };
        for (const Spectrum& s :
             {Spectrum{StopView::LeavingEnergies, t.backscattered, t.transmitted},
              Spectrum{StopView::LeavingAngles, t.backscattered, t.transmitted}}) {
            view_->PlotChoice->setFocus();
            view_->PlotChoice->setCurrentIndex(s.choice);
            const StopProfileModel& m = view_->StopProfile->Model();
            QCOMPARE(m.series.size(), std::size_t{2});
            QVERIFY(m.layers.empty() && m.message.empty());
            const double width = m.edges[1] - m.edges[0];
            for (std::size_t k = 0; k < 2; ++k) {
                double sum = 0;
                for (double v : m.series[k].values) sum += v * width;
                const double expected = static_cast<double>(k == 0 ? s.back : s.through) / 500;
                QVERIFY2(std::abs(sum - expected) < 1e-12,
                         qPrintable(QStringLiteral("%1 against %2").arg(sum).arg(expected)));
            }
            QVERIFY(view_->StopProfile->grab().toImage().pixelColor(10, 10).isValid());
        }
        QCOMPARE(view_->StopProfile->Model().edges.back(), 90.0);  // degrees
        view_->PlotChoice->setCurrentIndex(StopView::LeavingEnergies);
        QVERIFY(std::abs(view_->StopProfile->Model().edges.back() - 5 * 1.0001) < 1e-12);
    }

    // While the ions run, the message gives their rate and the time left at it.
    void aRunSaysItsRateAndTheTimeLeft() {
        QVERIFY(window_->ChooseMaterial("qec/Water, liquid.qec"));
        QVERIFY(StartLongRun());
        QDeadlineTimer deadline(20000);
        static const QRegularExpression said(
            QStringLiteral("^[0-9]+ of 100000000 ions, [0-9]+ ions/s, about [0-9]+ "
                           "(s|min|h) left\\.$"));
        while (!said.match(view_->StopMessage->text()).hasMatch() && !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY2(said.match(view_->StopMessage->text()).hasMatch(),
                 qPrintable(view_->StopMessage->text()));
        QTest::mouseClick(view_->CancelButton, Qt::LeftButton);
        QSignalSpy shown(view_, &StopView::RunShown);
        QVERIFY(shown.count() > 0 || shown.wait(30000));
        QVERIFY2(view_->StopResult->text().contains(
                     QRegularExpression(QStringLiteral("; [0-9]+ ions/s\\.$"))),
                 qPrintable(view_->StopResult->text()));
    }

    // The profiles export as the Bragg curve does: the PNG is the plot on the screen.
    void profilesExportAsThePlotOnTheScreen() {
        QVERIFY(window_->ChooseMaterial("qec/Water, liquid.qec"));
        QVERIFY(Run(QStringLiteral("200"), QStringLiteral("1")));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // the layout settled
        saveTo_ = work_->path() + QStringLiteral("/profiles.png");
        bool found = false;
        platform::SetContextMenuHook([&](QMenu& menu) {
            auto* a = menu.findChild<QAction*>(QStringLiteral("SaveChartPng"));
            found = a != nullptr && a->isEnabled();
            if (found) a->trigger();
        });
        test::RightClick(view_->StopProfile, QPoint(50, 50));
        platform::SetContextMenuHook(nullptr);
        QVERIFY(found);
        window_->setFocus();
        const QImage screen =
            view_->StopProfile->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString notCaptioned = test::NotUnderACaption(QImage(saveTo_), screen);
        QVERIFY2(notCaptioned.isEmpty(), qPrintable(notCaptioned));
    }
};

QTEST_MAIN(StopViewTest)
#include "stop_view_test.moc"
