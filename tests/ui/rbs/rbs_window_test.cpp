// The backscattering spectrum window driven as a user does (offscreen): its spectrum is the
// core's Simulate of the same sample and setup, bit for bit; a bad entry says why in the core's
// words and keeps the last good spectrum; a measured file is read or refused by name; a fit is
// FitSample's, and Cancel or an edit ends it; the picture and the CSV export as the core writes.
#include "ui/rbs/rbs_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <cmath>
#include <memory>

#include "calc/message_text.h"
#include "calc/quantity.h"
#include "calc/table_catalogue.h"
#include "calc/workspace.h"
#include "ion_beam/counts_text.h"
#include "ion_beam/experiment_text.h"
#include "ion_beam/sample_fit.h"
#include "ion_beam/sample_text.h"
#include "ion_beam/spectrum_csv.h"
#include "platform/form_instance.h"
#include "platform/open_file.h"
#include "platform/picture_export.h"
#include "platform/result_label.h"
#include "tests/ui/built_tables.h"
#include "tests/ui/exported_picture.h"
#include "ui/range/range_window.h"
#include "ui/rbs/spectrum_plot.h"

using namespace alpharange;

namespace {

// The sample as the core reads it from the command's words, over a workspace of its own.
struct DirectSample {
    calc::Workspace tables{calc::PlacesFor(calc::BundledBesideProgram(calc::ExecutableFolder()))};
    ion_beam::Sample sample;
};

std::unique_ptr<DirectSample> MakeDirect(const std::vector<std::string>& words) {
    auto d = std::make_unique<DirectSample>();
    const auto entries = ion_beam::ParseSampleWords(words);
    if (!entries) return nullptr;
    auto s = ion_beam::MakeSample(d->tables, *entries);
    if (!s) return nullptr;
    d->sample = std::move(s).value();
    return d;
}

// The counts a detector would record for spectrum: each channel's expectation rounded, which a
// fit of the sample that made it recovers without noise.
QByteArray CountsFile(const ion_beam::Spectrum& s) {
    QByteArray text = "# channel counts\n";
    for (std::size_t c = 0; c < s.total.size(); ++c)
        text += QByteArray::number(static_cast<qulonglong>(c)) + ' ' +
                QByteArray::number(std::round(s.total[c]), 'f', 0) + '\n';
    return text;
}

}  // namespace

class RbsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::BuiltTablesDir> work_;
    RbsWindow* window_ = nullptr;
    QStringList messages_;
    QString saveTo_;

    void SetCell(int row, int column, const QString& text) {
        window_->sampleTable->item(row, column)->setText(text);
    }
    QString Message() const { return window_->spectrumMessage->text(); }
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = work_->path() + QLatin1Char('/') + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return QString();
        f.write(bytes);
        return path;
    }
    // The spectrum of 120 nm of gold on silicon at the window's setup, as a counts file.
    QString MeasuredGold() {
        auto d = MakeDirect({"gold", "120nm", "silicon", "substrate"});
        if (!d) return QString();
        const auto s = ion_beam::Simulate(d->sample.layers, window_->ShownSetup());
        return s ? Write(QStringLiteral("au.txt"), CountsFile(*s)) : QString();
    }
    void Check(const QString& name, bool on) {
        for (int i = 0; i < window_->fitNames->count(); ++i) {
            QListWidgetItem* item = window_->fitNames->item(i);
            if (item->data(Qt::UserRole).toString() == name)
                item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }

  private slots:
    void initTestCase() { test::InstallWindowTestHooks(messages_, saveTo_); }

    void init() {
        work_ = std::make_unique<test::BuiltTablesDir>(
            QStringList{QStringLiteral("79-Au.qe"), QStringLiteral("29-Cu.qe"),
                        QStringLiteral("14-Si.qe")},
            QStringList{});
        QVERIFY(work_->ok());
        window_ = new RbsWindow();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        QVERIFY2(Message().isEmpty(), qPrintable(Message()));
        QVERIFY(window_->Spectrum().has_value());
    }

    void cleanup() {
        delete window_;
        window_ = nullptr;
        platform::Instance<RbsWindow>::Discard();
        platform::SetOpenFileChooser(nullptr);
        work_.reset();
        messages_.clear();
    }

    // Typed boxes give the spectrum the core gives for the same sample and setup written out by
    // hand: every channel of the total and of every partial equal to the last bit.
    void spectrumIsTheCoresSimulate() {
        window_->AppendLayer(QStringLiteral("copper"), QStringLiteral("30 ug/cm2"));
        SetCell(0, RbsWindow::ThicknessColumn, QStringLiteral("50 nm"));
        // gold, silicon, copper: copper moved above the substrate by hand
        window_->sampleTable->removeRow(1);
        window_->AppendLayer(QStringLiteral("silicon"), QStringLiteral("substrate"));
        test::TypeInto(window_->energyBox, QStringLiteral("2500 keV"));
        test::TypeInto(window_->thetaBox, QStringLiteral("165"));
        test::TypeInto(window_->alphaBox, QStringLiteral("10"));
        window_->geometryChoice->setCurrentIndex(1);  // Cornell
        test::TypeInto(window_->fluenceBox, QStringLiteral("2"));
        window_->fluenceUnit->setCurrentIndex(2);  // µC of He++
        test::TypeInto(window_->resolutionBox, QStringLiteral("18"));
        test::TypeInto(window_->slopeBox, QStringLiteral("2.5"));
        test::TypeInto(window_->offsetBox, QStringLiteral("40"));
        test::TypeInto(window_->channelsBox, QStringLiteral("900"));
        QVERIFY2(Message().isEmpty(), qPrintable(Message()));

        auto d = MakeDirect({"gold", "50nm", "copper", "30ug/cm2", "silicon", "substrate"});
        QVERIFY(d);
        ion_beam::Experiment e;
        e.energyMeV = 2.5;
        e.thetaDeg = 165;
        e.alphaDeg = 10;
        e.geometry = ion_beam::Geometry::Cornell;
        e.ions = ion_beam::IonsOfCharge(2, 2).value();
        e.resolutionFwhmKeV = 18;
        e.calibration.slopeKeVPerChannel = 2.5;
        e.calibration.offsetKeV = 40;
        e.channels = 900;
        const calc::Result<ion_beam::Spectrum> direct = ion_beam::Simulate(d->sample.layers, e);
        QVERIFY(direct);
        const ion_beam::Spectrum& shown = *window_->Spectrum();
        QCOMPARE(shown.edgesKeV, direct->edgesKeV);
        QCOMPARE(shown.total, direct->total);
        QCOMPARE(shown.partials.size(), direct->partials.size());
        for (std::size_t k = 0; k < shown.partials.size(); ++k) {
            QCOMPARE(shown.partials[k].name, direct->partials[k].name);
            QCOMPARE(shown.partials[k].counts, direct->partials[k].counts);
        }
        // The plot: the total and one curve an element, Au, Cu, Si.
        QStringList names;
        for (const SpectrumCurve& c : window_->spectrumPlot->Shown().curves)
            names << QString::fromStdString(c.name);
        QCOMPARE(names, (QStringList{"Total", "Au", "Cu", "Si"}));
    }

    // As it opens, the window shows the command's spectrum at its defaults: 100 nm of gold on
    // silicon, the core's default experiment (1 µC of He+ among it).
    void opensWithTheCommandsDefaults() {
        auto d = MakeDirect({"gold", "100nm", "silicon", "substrate"});
        QVERIFY(d);
        const auto direct = ion_beam::Simulate(d->sample.layers, ion_beam::Experiment{});
        QVERIFY(direct);
        QCOMPARE(window_->Spectrum()->total, direct->total);
    }

    // A formula with its density is a material too: the model's table of it, with the note of
    // the element that has no table of its own.
    void aFormulaIsAMaterial() {
        SetCell(0, RbsWindow::MaterialColumn, QStringLiteral("HfO2@9.68"));
        QVERIFY2(Message().isEmpty(), qPrintable(Message()));
        QStringList names;
        for (const SpectrumCurve& c : window_->spectrumPlot->Shown().curves)
            names << QString::fromStdString(c.name);
        QCOMPARE(names, (QStringList{"Total", "O", "Hf", "Si"}));
        QVERIFY(
            window_->spectrumNotes->text().contains(QStringLiteral("Hf has no table of its own")));
    }

    // The window says what the core notes of the spectrum, each note in the core's words.
    void notesAreTheCores() {
        QVERIFY(window_->spectrumNotes->text().isEmpty());
        test::TypeInto(window_->energyBox, QStringLiteral("4.5"));
        const std::vector<std::string>& notes = window_->Spectrum()->notes;
        QVERIFY(!notes.empty());  // silicon departs from Rutherford's cross section at 4.5 MeV
        QStringList expected;
        for (const std::string& n : notes)
            expected << QStringLiteral("Note: ") + QString::fromStdString(n);
        QCOMPARE(window_->spectrumNotes->text(), expected.join(QLatin1Char('\n')));
    }

    // A box the core refuses says so in the core's words, and the last good spectrum stays.
    void badEntryKeepsTheLastSpectrum_data() {
        QTest::addColumn<QString>("box");  // a line box's object name, or "material"/"thickness"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");  // the message's beginning
        ion_beam::Experiment steep;
        steep.thetaDeg = 80;
        ion_beam::Experiment negative;
        negative.calibration.offsetKeV = -5;
        QTest::newRow("scattering angle")
            << "thetaBox"
            << "80" << QString::fromStdString(ion_beam::CheckExperiment(steep).error());
        QTest::newRow("negative calibration")
            << "offsetBox"
            << "-5" << QString::fromStdString(ion_beam::CheckExperiment(negative).error());
        QTest::newRow("energy")
            << "energyBox"
            << "fast"
            << QString::fromStdString(
                   "energy: " + calc::ParseQuantity("fast", calc::QuantityKind::Energy).error());
        QTest::newRow("a number") << "solidAngleBox"
                                  << "0x10"
                                  << "solid angle '0x10': ";
        QTest::newRow("channels") << "channelsBox"
                                  << "2.5"
                                  << "channels '2.5': give a whole number from 1 to 1048576";
        QTest::newRow("material") << "material"
                                  << "unobtainium"
                                  << "";  // MakeSample's, below
        QTest::newRow("thickness")
            << "thickness"
            << "12 parsecs"
            << QString::fromStdString("layer 1: " +
                                      ion_beam::ParseSampleThickness("12 parsecs").error());
        QTest::newRow("substrate above a layer") << "thickness"
                                                 << "substrate"
                                                 << "layer 1 (gold)";
    }
    void badEntryKeepsTheLastSpectrum() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const ion_beam::Spectrum before = *window_->Spectrum();
        if (expected.isEmpty()) {
            calc::Workspace tables{
                calc::PlacesFor(calc::BundledBesideProgram(calc::ExecutableFolder()))};
            expected = QString::fromStdString(
                ion_beam::MakeSample(
                    tables, {{text.toStdString(), ion_beam::ParseSampleThickness("10nm").value()}})
                    .error());
        }
        if (box == QStringLiteral("material")) {
            SetCell(0, RbsWindow::MaterialColumn, text);
            SetCell(0, RbsWindow::ThicknessColumn, QStringLiteral("10nm"));
        } else if (box == QStringLiteral("thickness")) {
            SetCell(0, RbsWindow::ThicknessColumn, text);
        } else {
            // set whole: a text typed key by key is simulated at each key, "2" of "2.5" too
            window_->findChild<QLineEdit*>(box)->setText(text);
        }
        QVERIFY2(Message().startsWith(expected), qPrintable(Message() + " / " + expected));
        QVERIFY(Message().contains(QStringLiteral("the last one simulated")));
        QCOMPARE(window_->Spectrum()->total, before.total);
        QVERIFY(window_->spectrumPlot->Shown().message.empty());
    }

    // A measured file is drawn over the spectrum with its residuals; one that cannot be used is
    // refused naming the file and the line, and the one before stays.
    void measuredFileIsReadOrRefused() {
        const QString good = MeasuredGold();
        QVERIFY(!good.isEmpty());
        platform::SetOpenFileChooser([&](const QString&) { return good; });
        QTest::mouseClick(window_->openMeasured, Qt::LeftButton);
        QCOMPARE(window_->Measured().size(), std::size_t{1024});
        QVERIFY(
            window_->measuredMessage->text().startsWith(QStringLiteral("au.txt: 1024 channels")));
        const SpectrumPicture& p = window_->spectrumPlot->Shown();
        QCOMPARE(p.measured.size(), std::size_t{1024});
        QCOMPARE(p.residuals.size(), std::size_t{1024});
        // 120 nm measured against the boxes' 100 nm: the gold peak's channels lie off.
        double most = 0;
        for (const double r : p.residuals) most = std::max(most, std::fabs(r));
        QVERIFY(most > 5);

        // a setup of other channels leaves the measured counts out, and says so
        window_->channelsBox->setText(QStringLiteral("512"));
        QVERIFY(window_->spectrumPlot->Shown().measured.empty());
        QVERIFY(window_->measuredMessage->text().endsWith(
            QStringLiteral("; not drawn over 512 channels (a fit takes the file's)")));
        window_->channelsBox->setText(QStringLiteral("1024"));
        QCOMPARE(window_->spectrumPlot->Shown().measured.size(), std::size_t{1024});

        const QString bad = Write(QStringLiteral("bad.txt"), "1\n2\nthree\n");
        const std::string why = ion_beam::ParseCounts("1\n2\nthree\n").error();
        QVERIFY(!window_->LoadMeasured(bad));
        QCOMPARE(window_->measuredMessage->text(), QStringLiteral("bad.txt: ") +
                                                       QString::fromStdString(why) +
                                                       QStringLiteral(" (au.txt is still shown)"));
        QVERIFY(!window_->LoadMeasured(work_->path() + QStringLiteral("/none.txt")));
        QVERIFY(
            window_->measuredMessage->text().startsWith(QStringLiteral("none.txt: cannot open")));
        QCOMPARE(window_->Measured().size(), std::size_t{1024});
    }

    // The readout names the channel under the cursor, its energies and counts.
    void readoutFollowsTheCursor() {
        SpectrumPlot* plot = window_->spectrumPlot;
        const SpectrumPicture& p = plot->Shown();
        const double fontHeight = plot->fontMetrics().height();
        const SpectrumAreas a = AreasOf(p, fontHeight);
        const int x = static_cast<int>((a.left + a.right) / 2);
        const std::optional<int> c = ChannelAtX(p, fontHeight, x);
        QVERIFY(c && *c > 400 && *c < 624);
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 50), plot->mapToGlobal(QPointF(x, 50)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        const QString expected =
            QStringLiteral("Channel %1: %2 to %3 keV")
                .arg(*c)
                .arg(QString::fromStdString(
                         calc::FourFigures(p.edgesKeV[static_cast<std::size_t>(*c)])),
                     QString::fromStdString(
                         calc::FourFigures(p.edgesKeV[static_cast<std::size_t>(*c) + 1])));
        QVERIFY2(window_->readout->text().startsWith(expected),
                 qPrintable(window_->readout->text()));
    }

    // A fit runs off the window's thread and gives FitSample's values for the same inputs; Cancel
    // ends one early, and so does an edit.
    void fitIsFitSampleAndCancels() {
        const QString measuredPath = MeasuredGold();
        QVERIFY(window_->LoadMeasured(measuredPath));
        Check(QStringLiteral("thickness1"), true);
        Check(QStringLiteral("fluence"), true);
        test::TypeInto(window_->windowsBox, QStringLiteral("300:1000"));
        QSignalSpy shown(window_, &RbsWindow::FitShown);
        QTest::mouseClick(window_->fitButton, Qt::LeftButton);
        QVERIFY(window_->Fitting());
        QVERIFY(!window_->fitButton->isEnabled() && window_->cancelFit->isEnabled());
        QVERIFY(shown.wait(60000));
        QVERIFY(!window_->Fitting());

        QFile f(measuredPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const std::vector<double> measured =
            ion_beam::ParseCounts(f.readAll().toStdString()).value();
        auto d = MakeDirect({"gold", "100nm", "silicon", "substrate"});
        QVERIFY(d);
        const std::vector<std::string> names = {"thickness1", "fluence"};
        const auto direct = ion_beam::FitSample(measured, {{300, 1000}}, names, d->sample.layers,
                                                window_->ShownSetup());
        QVERIFY(direct);
        const QString result = window_->fitResult->text();
        QVERIFY2(
            result.startsWith(
                QStringLiteral("thickness1 = %1 ± %2 1e15 at/cm2")
                    .arg(QString::fromStdString(calc::FourFigures(direct->fit.values[0])),
                         QString::fromStdString(calc::FourFigures(direct->fit.uncertainties[0])))),
            qPrintable(result));
        // 120 nm of gold in 1e15 atoms/cm2, found from 100 nm
        const double truth = d->sample.layers[0].arealDensityTfu * 1.2;
        QVERIFY2(std::fabs(direct->fit.values[0] / truth - 1) < 2e-3, qPrintable(result));
        QCOMPARE(window_->spectrumPlot->Shown().curves.front().name, std::string("Fit"));
        // the fit's residuals in its window, a gap outside it
        const std::vector<double>& drawn = window_->spectrumPlot->Shown().residuals;
        QCOMPARE(drawn.size(), direct->fit.residuals.size());
        for (std::size_t c = 0; c < drawn.size(); ++c) {
            if (c >= 300 && c < 1000)
                QCOMPARE(drawn[c], direct->fit.residuals[c]);
            else
                QVERIFY(std::isnan(drawn[c]));
        }

        // Cancel at once: the fit ends refused, nothing fitted is drawn.
        shown.clear();
        QTest::mouseClick(window_->fitButton, Qt::LeftButton);
        QTest::mouseClick(window_->cancelFit, Qt::LeftButton);
        QVERIFY(shown.count() > 0 || shown.wait(60000));
        QVERIFY2(window_->fitResult->text().contains(QStringLiteral("cancelled")),
                 qPrintable(window_->fitResult->text()));
        QCOMPARE(window_->spectrumPlot->Shown().curves.front().name, std::string("Total"));

        // An edit ends a fit under way: no outcome of it comes.
        shown.clear();
        QTest::mouseClick(window_->fitButton, Qt::LeftButton);
        test::TypeInto(window_->resolutionBox, QStringLiteral("16"));
        QVERIFY(!window_->Fitting());
        QVERIFY(window_->fitResult->text().contains(QStringLiteral("ended by an edit")));
        QVERIFY(!shown.wait(500));
    }

    // The range window's button opens the window, kept with its state after it is closed.
    void theRangeWindowOpensIt() {
        RangeWindow range;
        range.show();
        auto* button = range.findChild<QPushButton*>(QStringLiteral("openRbsWindow"));
        QVERIFY(button);
        QVERIFY(!platform::Instance<RbsWindow>::Exists());
        QTest::mouseClick(button, Qt::LeftButton);
        RbsWindow* opened = platform::Instance<RbsWindow>::IfExists();
        QVERIFY(opened && opened->isVisible());
        opened->energyBox->setText(QStringLiteral("3"));
        opened->close();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(platform::Instance<RbsWindow>::IfExists(), opened);
        QCOMPARE(opened->energyBox->text(), QStringLiteral("3"));
    }

    // The chart's entries export the picture under its caption; the CSV is the core's.
    void exportsAsTheOtherCharts() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        const auto trigger = [&](const char* name) {
            bool found = false;
            platform::SetContextMenuHook([&](QMenu& menu) {
                auto* a = menu.findChild<QAction*>(QString::fromLatin1(name));
                found = a != nullptr && a->isEnabled();
                if (found) a->trigger();
            });
            test::RightClick(window_->spectrumPlot, QPoint(80, 80));
            platform::SetContextMenuHook(nullptr);
            return found;
        };
        saveTo_ = work_->path() + QStringLiteral("/spectrum.png");
        QVERIFY(trigger("SaveChartPng"));
        window_->setFocus();
        const QImage screen =
            window_->spectrumPlot->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString notCaptioned = test::NotUnderACaption(QImage(saveTo_), screen);
        QVERIFY2(notCaptioned.isEmpty(), qPrintable(notCaptioned));

        saveTo_ = work_->path() + QStringLiteral("/spectrum");
        QVERIFY(trigger("SaveChartCsv"));
        QFile csv(saveTo_ + QStringLiteral(".csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll().toStdString(), ion_beam::SpectrumCsv(*window_->Spectrum()));

        saveTo_ = work_->path() + QStringLiteral("/spectrum.svg");
        QVERIFY(trigger("SaveChartSvg"));
        QFile svg(saveTo_);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray text = svg.readAll();
        QVERIFY(text.contains("Backscattering spectrum: 2.000 MeV He-4, scattering angle 170.0°"));
        QVERIFY(text.contains("Detected energy (keV)"));
        QVERIFY(messages_.isEmpty());
    }
};

QTEST_MAIN(RbsWindowTest)
#include "rbs_window_test.moc"
