// The range window keeps its work, driven as a user does (offscreen): its layers saved to a layers
// file that alpharange-calc reads to the same energies and opened back, bad files refused in the
// file's and the line's words with the stack left as it was, undo and redo of every change of the
// layers from the keyboard and the stack's context menu, the last layers kept to the next start,
// and the data behind the stack and the Bragg curve as CSV, the stack's as the command writes it.
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "platform/form_instance.h"
#include "platform/open_file.h"
#include "platform/picture_export.h"
#include "platform/saved_state.h"
#include "tests/ui/built_tables.h"
#include "ui/range/bragg_plot.h"
#include "ui/range/range_window.h"

using namespace alpharange;

namespace {

const QString Water = QStringLiteral("Water, liquid.qec");
const QString Mylar = QStringLiteral("Mylar (PET).qec");
const QString Air = QStringLiteral("Air, dry.qec");

// What alpharange-calc writes to standard output for args in the working directory.
QByteArray Calc(const QStringList& args) {
    return test::CommandOutput(QStringLiteral(ALPHARANGE_CALC_TOOL), args);
}

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class KeepWorkTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::BuiltTablesDir> work_;
    RangeWindow* window_ = nullptr;
    QStringList messages_;
    QString saveTo_, openFrom_;

    // The entries of the stack's context menu, opened from the keyboard (the menu key) and read
    // while it is open: their object names, each with whether it is enabled.
    QStringList StackMenu(const QString& trigger = QString()) {
        QStringList entries;
        platform::SetContextMenuHook([&](QMenu& menu) {
            for (QAction* a : menu.actions()) {
                if (a->isSeparator()) continue;
                entries << a->objectName() + (a->isEnabled() ? "" : " (off)");
                if (a->objectName() == trigger) a->trigger();
            }
        });
        window_->StackTable->setFocus();
        QTest::keyClick(window_->StackTable, Qt::Key_Menu);
        platform::SetContextMenuHook({});
        return entries;
    }
    void TypeIntoCell(int row, int column, const QString& text) {
        QTableWidget* t = window_->StackTable;
        t->setFocus();
        t->setCurrentCell(row, column);
        QTest::keyClick(t, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QStringList Thicknesses() {
        QStringList t;
        for (const StackRow& r : window_->Rows()) t << r.thickness + " " + r.unit;
        return t;
    }
    void NewWindow() {
        delete window_;
        window_ = new RangeWindow();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }
    // Mylar 12 µm, then air 2 cm at 5 MeV: the ion stops in the air.
    void MylarThenAir() {
        QVERIFY(window_->ChooseMaterial("qec/" + Water.toStdString()));
        window_->EnergyBox->setText(QStringLiteral("5"));
        window_->AppendLayer("qec/" + Mylar.toStdString(), QStringLiteral("12"),
                             QStringLiteral("µm"));
        window_->AppendLayer("qec/" + Air.toStdString(), QStringLiteral("2"), QStringLiteral("cm"));
    }

  private slots:
    void initTestCase() {
        test::InstallWindowTestHooks(messages_, saveTo_);
        platform::SetOpenFileChooser([this](const QString&) { return openFrom_; });
    }

    void init() {
        work_ =
            std::make_unique<test::BuiltTablesDir>(QStringList{}, QStringList{Water, Mylar, Air});
        QVERIFY(work_->ok());
        platform::SetSavedStateFile(work_->path() + "/config/state.json");
        messages_.clear();
        window_ = nullptr;
        NewWindow();
    }

    void cleanup() {
        delete window_;
        window_ = nullptr;
        platform::Instance<RangeWindow>::Discard();
        platform::SetSavedStateFile(QString());
        work_.reset();
    }

    // Saved from the context menu, the layers are a file the command reads to the window's
    // energies, and opened again (from a button) they are the same layers; a typed density goes
    // with its layer.
    void savedLayersAreTheCommandsAndOpenBack() {
        MylarThenAir();
        window_->AppendLayer("qec/" + Water.toStdString(), QStringLiteral("0.5"),
                             QStringLiteral("mg/cm²"));
        window_->DensityBox->setText(QStringLiteral("1.1"));
        QTest::keyClick(window_->DensityBox, Qt::Key_Return);
        saveTo_ = work_->path() + "/stack";  // ".txt" is added
        StackMenu(QStringLiteral("SaveLayers"));
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
        const QString file = saveTo_ + ".txt";
        const QByteArray text = Contents(file);
        QVERIFY2(text.contains("\nPOLYETHYLENE TEREPHTHALATE (MYLAR) 12um\n") &&
                     text.contains("\nWATER, LIQUID@1.1 0.5mg/cm2\n"),
                 text.constData());

        // The command's CSV of that file is the window's own, byte for byte.
        const QByteArray command = Calc({"through", "5", "--layers", file, "--csv"});
        QVERIFY(!command.isEmpty());
        QCOMPARE(window_->StackCsv(), command);

        const StackRows before = window_->Rows();
        window_->SetRows({});
        openFrom_ = file;
        QTest::mouseClick(window_->OpenLayersButton, Qt::LeftButton);
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
        QCOMPARE(Thicknesses(), (QStringList{"12 µm", "2 cm", "0.5 mg/cm²"}));
        for (std::size_t k = 0; k < before.size(); ++k)
            QCOMPARE(window_->Rows()[k].path, before[k].path);
        QCOMPARE(window_->StackCsv(), command);
    }

    // A file that cannot be used is refused naming it (and the line at fault), and the stack
    // stays as it was.
    void aBadLayersFileIsRefusedByFileAndLine_data() {
        QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << QByteArray() << "cannot open";
        QTest::newRow("no layers") << QByteArray("# only a remark\n\n") << "no layers";
        QTest::newRow("no unit") << QByteArray("mylar 12um\n\nwater 30\n")
                                 << "line 3: 30: give a unit";
        QTest::newRow("unknown material")
            << QByteArray("mylar 12um\r\n# a remark\r\nunobtainium 1um\r\n")
            << "line 3: no table is called";
        QTest::newRow("length without density")
            << QByteArray("mylar 1um\nwater@abc 1um\n") << "line 2:";
        QTest::newRow("a line too long") << QByteArray(5000, 'x') << "line 1: longer than";
        QTest::newRow("a binary file") << QByteArray(
                                              "\x7f"
                                              "ELF\x01\x00\x00\x00",
                                              8)
                                       << "line 1:";
    }
    void aBadLayersFileIsRefusedByFileAndLine() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        MylarThenAir();
        const StackRows before = window_->Rows();
        const QString file = work_->path() + "/bad layers.txt";
        if (!bytes.isEmpty()) QVERIFY(Write(file, bytes));
        QVERIFY(!window_->OpenLayersFile(file));
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].startsWith(file + ": ") && messages_[0].contains(says),
                 qPrintable(messages_[0]));
        QVERIFY(window_->Rows() == before);
    }

    // A folder or a FIFO chosen as a layers file is refused at once, never waited on.
    void aFolderOrAFifoIsRefused() {
        QVERIFY(!window_->OpenLayersFile(work_->path()));
        const QString fifo = work_->path() + "/fifo";
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!window_->OpenLayersFile(fifo));
        QCOMPARE(messages_.size(), 2);
        for (const QString& m : messages_)
            QVERIFY2(m.contains(QStringLiteral("not a regular file")), qPrintable(m));
    }

    // Every change of the layers is a step back (Ctrl+Z) and forward again (Ctrl+Shift+Z), the
    // same steps from the context menu; an energy typed is no step.
    void undoAndRedoStepThroughTheLayerChanges() {
        QCOMPARE(StackMenu(), (QStringList{"UndoLayers (off)", "RedoLayers (off)", "OpenLayers",
                                           "SaveLayers", "SaveStackCsv (off)"}));
        MylarThenAir();  // two steps
        TypeIntoCell(0, RangeWindow::ThicknessColumn, QStringLiteral("20"));
        window_->StackTable->setCurrentCell(1, RangeWindow::ThicknessColumn);
        QTest::mouseClick(window_->MoveLayerUp, Qt::LeftButton);
        window_->EnergyBox->setText(QStringLiteral("6"));
        QCOMPARE(Thicknesses(), (QStringList{"2 cm", "20 µm"}));

        QTableWidget* t = window_->StackTable;
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Thicknesses(), (QStringList{"20 µm", "2 cm"}));
        QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Thicknesses(), (QStringList{"12 µm", "2 cm"}));
        StackMenu(QStringLiteral("UndoLayers"));
        QCOMPARE(Thicknesses(), (QStringList{"12 µm"}));
        QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Thicknesses(), QStringList());
        QCOMPARE(StackMenu().mid(0, 2), (QStringList{"UndoLayers (off)", "RedoLayers"}));
        // the energy typed stays what it is
        QCOMPARE(window_->EnergyBox->text(), QStringLiteral("6"));

        QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Thicknesses(), (QStringList{"12 µm"}));
        StackMenu(QStringLiteral("RedoLayers"));
        QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Thicknesses(), (QStringList{"20 µm", "2 cm"}));
        // a new change after a step back leaves nothing to redo
        t->setCurrentCell(1, RangeWindow::ThicknessColumn);
        QTest::keyClick(t, Qt::Key_Delete);
        QCOMPARE(Thicknesses(), (QStringList{"20 µm"}));
        QCOMPARE(StackMenu().mid(0, 2), (QStringList{"UndoLayers", "RedoLayers (off)"}));
        // while a cell is edited, Ctrl+Z is its editor's
        t->setCurrentCell(0, RangeWindow::ThicknessColumn);
        QTest::keyClick(t, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClicks(editor, QStringLiteral("5"));
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(Thicknesses(), (QStringList{"20 µm"}));
        QVERIFY(messages_.isEmpty());
    }

    // The last layers come back at the next start (with a density typed for one); a store that
    // cannot be read, or kept layers whose table is gone, start an empty stack that says why.
    void theLastLayersComeBackAtTheNextStart() {
        MylarThenAir();
        TypeIntoCell(1, RangeWindow::ThicknessColumn, QStringLiteral("1.5"));
        const StackRows kept = window_->Rows();
        NewWindow();
        QVERIFY(window_->Rows() == kept);
        QCOMPARE(window_->RestoreNote(), QString());
        // nothing to undo in a new session
        QVERIFY(!window_->UndoLayers->isEnabled());

        // the table of a kept layer gone
        work_.reset();
        work_ = std::make_unique<test::BuiltTablesDir>(QStringList{}, QStringList{Water, Mylar});
        platform::SetSavedStateFile(work_->path() + "/config/state.json");
        QVERIFY(QDir(work_->path()).mkdir(QStringLiteral("config")));
        QVERIFY(Write(work_->path() + "/config/state.json",
                      QByteArray("{\"range/layers\": \"mylar 12um\\nair 2cm\\n\"}")));
        NewWindow();
        QCOMPARE(window_->Rows().size(), std::size_t{0});
        QVERIFY2(window_->RestoreNote().startsWith(
                     QStringLiteral("the layers kept from the last session: line 2: ")),
                 qPrintable(window_->RestoreNote()));
        QVERIFY(window_->StackMessage->text().contains(window_->RestoreNote()));

        // a store that is no JSON, or too large: an empty stack, and the store is written again
        for (const QByteArray& junk :
             {QByteArray("\x00\x01 not json", 12), QByteArray(5 << 20, '{')}) {
            QVERIFY(Write(work_->path() + "/config/state.json", junk));
            NewWindow();
            QCOMPARE(window_->Rows().size(), std::size_t{0});
        }
        window_->AppendLayer("qec/" + Mylar.toStdString(), QStringLiteral("3"),
                             QStringLiteral("µm"));
        QCOMPARE(platform::SavedValue(QStringLiteral("range/layers")).value_or(QString()),
                 QStringLiteral("# Layers of the range window, front to back: MATERIAL "
                                "THICKNESS a line.\nPOLYETHYLENE TEREPHTHALATE (MYLAR) 3um\n"));
        QVERIFY(messages_.isEmpty());
    }

    // A link planted where the store is kept is never written through.
    void theStoreIsNeverWrittenThroughALink() {
        const QString target = work_->path() + "/elsewhere.json",
                      store = work_->path() + "/link.json";
        QVERIFY(Write(target, "{}"));
        QVERIFY(QFile::link(target, store));
        platform::SetSavedStateFile(store);
        QVERIFY(!platform::SaveValue(QStringLiteral("k"), QStringLiteral("v")).isEmpty());
        QCOMPARE(Contents(target), QByteArray("{}"));
    }

    // The values at the energy, saved from the results' menu, are the command's numbers to the
    // last bit, per mass thickness and per length.
    void theValuesAtTheEnergyAreTheCommandsInFull() {
        QVERIFY(window_->ChooseMaterial("qec/" + Water.toStdString()));
        window_->EnergyBox->setText(QStringLiteral("5.3"));
        saveTo_ = work_->path() + "/at";
        platform::SetContextMenuHook([](QMenu& menu) {
            for (QAction* a : menu.actions())
                if (a->objectName() == QLatin1String("SaveAtCsv") && a->isEnabled()) a->trigger();
        });
        window_->AtResults->setFocus();
        QTest::keyClick(window_->AtResults, Qt::Key_Menu);
        platform::SetContextMenuHook({});
        const QStringList saved = test::Lines(QString::fromUtf8(Contents(saveTo_ + ".csv")));
        QCOMPARE(saved.size(), 8);
        QCOMPARE(saved[0], QStringLiteral("# WATER, LIQUID at 5.3 MeV, density 1 g/cm3"));
        const QStringList command = test::Lines(
            QString::fromUtf8(Calc({QStringLiteral("at"), "qec/" + Water, "5.3", "--csv"})));
        QCOMPARE(command.size(), 2);
        const QStringList names = command[0].split(','), values = command[1].split(',');
        const auto value = [&](const char* name) { return values[names.indexOf(name)]; };
        struct Row {
            int line;
            const char* mass;
            const char* length;  // "" for none
        };
        for (const Row& r :
             {Row{2, "electronic_MeV_cm2_g", ""}, Row{4, "total_MeV_cm2_g", "total_keV_um"},
              Row{5, "csda_range_g_cm2", "csda_range_um"},
              Row{6, "projected_range_g_cm2", "projected_range_um"}, Row{7, "detour", ""}}) {
            const QStringList f = saved[r.line].split(',');
            QCOMPARE(f[1], value(r.mass));
            if (*r.length) QCOMPARE(f[3], value(r.length));
        }
        QCOMPARE(saved[3].section(',', 0, 0), QStringLiteral("nuclear stopping power"));
        QVERIFY(messages_.isEmpty());
    }

    // The Bragg curve's data: every sample in full, its depth in µm and g/cm², its stopping power
    // in keV/µm and MeV cm²/g, the layer it lies in; the caption names the energy and the layers.
    void braggCurveDataIsEverySampleInFull() {
        MylarThenAir();
        const BraggPlotModel& m = window_->BraggCurve->Model();
        QVERIFY(m.message.empty() && m.depthUm.size() > 100);
        QString csvFile;
        platform::SetContextMenuHook([&](QMenu& menu) {
            for (QAction* a : menu.actions())
                if (a->objectName() == QLatin1String("SaveChartCsv")) a->trigger();
        });
        saveTo_ = work_->path() + "/bragg";
        window_->BraggCurve->setFocus();
        QTest::keyClick(window_->BraggCurve, Qt::Key_Menu);
        platform::SetContextMenuHook({});
        const QStringList lines =
            test::Lines(QString::fromUtf8(Contents(work_->path() + "/bragg.csv")));
        QCOMPARE(lines.size(), static_cast<qsizetype>(m.depthUm.size()) + 2);
        QCOMPARE(lines[0], QStringLiteral("# Bragg curve: 5 MeV through POLYETHYLENE TEREPHTHALATE "
                                          "(MYLAR) 12 µm, AIR, DRY (NEAR SEA LEVEL) 2 cm"));
        QCOMPARE(lines[1], QStringLiteral("depth_um,depth_g_cm2,stopping_keV_um,"
                                          "stopping_MeV_cm2_g,layer,material"));
        const double mylar = 1.4, air = 0.00120479;  // g/cm3, as the tables state them
        for (std::size_t k = 0; k < m.depthUm.size(); ++k) {
            const QStringList f = lines[static_cast<qsizetype>(k) + 2].split(',');
            QCOMPARE(f[0].toDouble(), m.depthUm[k]);  // full precision: the same double
            QCOMPARE(f[2].toDouble(), m.stoppingKeVPerUm[k]);
            // at the boundary, the second of the two samples is the air's
            const double face = m.layers[0].endUm, d = m.depthUm[k];
            QVERIFY(std::abs(face - 12) < 1e-9);
            const bool inAir = f[4] == QLatin1String("2");
            QCOMPARE(inAir, d > face || (d == face && k > 0 && m.depthUm[k - 1] == face));
            QCOMPARE(f.mid(5).join(','),
                     inAir ? QStringLiteral("\"AIR, DRY (NEAR SEA LEVEL)\"")
                           : QStringLiteral("POLYETHYLENE TEREPHTHALATE (MYLAR)"));
            const double g =
                inAir ? face * 1e-4 * mylar + (d - face) * 1e-4 * air : d * 1e-4 * mylar;
            QVERIFY(std::abs(f[1].toDouble() - g) <= 1e-12 * (1 + g));
            const double s = m.stoppingKeVPerUm[k] * 10 / (inAir ? air : mylar);
            QVERIFY(std::abs(f[3].toDouble() - s) <= 1e-12 * s);
        }
        // the picture's caption names the energy and the layers too
        saveTo_ = work_->path() + "/bragg.svg";
        platform::SetContextMenuHook([&](QMenu& menu) {
            for (QAction* a : menu.actions())
                if (a->objectName() == QLatin1String("SaveChartSvg")) a->trigger();
        });
        QTest::keyClick(window_->BraggCurve, Qt::Key_Menu);
        platform::SetContextMenuHook({});
        QVERIFY(Contents(saveTo_).contains(
            "<title>Bragg curve: 5 MeV through POLYETHYLENE TEREPHTHALATE (MYLAR) 12 µm, AIR, DRY "
            "(NEAR SEA LEVEL) 2 cm</title>"));
        QVERIFY(messages_.isEmpty());
    }
};

QTEST_MAIN(KeepWorkTest)
#include "keep_work_test.moc"
