// The main window keeps the material and the energy used last from one start to the next.
#include <QTemporaryDir>
#include <QtTest>

#include "data/lookup.h"
#include "data/material_table.h"
#include "platform/saved_state.h"
#include "tests/ui/main/form1_driver.h"
#include "tests/ui/main/main_window_fixture.h"
#include "ui/main/form1.h"

using namespace alpharange;

namespace {
const QString Fe = QStringLiteral("26-Fe.qe");
const QString Water = QStringLiteral("Water, liquid.qec");
}  // namespace

class RememberedTest : public QObject {
    Q_OBJECT
    test::MainWindowFixture main_;
    QTemporaryDir config_;

  private slots:
    void initTestCase() {
        main_.SetUpProgram();
        QVERIFY(config_.isValid());
    }
    void init() { platform::SetSavedStateFile(config_.filePath(QStringLiteral("state.json"))); }
    void cleanup() {
        main_.Stop();
        platform::SetSavedStateFile(QString());
        QFile::remove(config_.filePath(QStringLiteral("state.json")));
    }

    // Loaded and looked up in one run; the next run has the same table chosen, and its first GO
    // looks the same energy up again (typed in keV, shown as the lookup writes it).
    void theNextStartChoosesTheLastMaterialAndEnergy() {
        QVERIFY(main_.Start({Fe}, {Water}));
        QVERIFY(test::ClickFile(main_.form().compoundList, Water));
        test::ClickGo(main_.form());
        test::EnterEnergy(main_.form().energyBox, QStringLiteral("5300 keV"));
        const QString result = main_.form().resultBox->text();
        QVERIFY(!result.isEmpty());
        main_.Stop();

        platform::SetSavedStateFile(config_.filePath(QStringLiteral("state.json")));
        QVERIFY(main_.Start({Fe}, {Water}));
        Form1& form = main_.form();
        QCOMPARE(form.compoundList->FileName(), Water);
        QCOMPARE(form.elementList->ListIndex(), -1);
        QCOMPARE(form.titleBox->text(), QStringLiteral("WATER, LIQUID"));
        QVERIFY(form.energyBox->text().isEmpty() && !form.energyBox->isEnabled());
        test::ClickGo(form);
        QCOMPARE(QString::fromStdString(Module1::MaterialTitle), QStringLiteral("WATER, LIQUID"));
        QCOMPARE(form.energyBox->text(), QStringLiteral("5.300E+00"));
        QCOMPARE(form.resultBox->text(), result);
        QCOMPARE(main_.messages, QStringList{});
        // only the first GO brings it back
        test::ClickGo(form);
        QVERIFY(form.energyBox->text().isEmpty());
    }

    // What was saved but is no longer there, or no longer taken, leaves the window as a first
    // start has it, with no message.
    void whatCannotBeUsedIsLeftOut_data() {
        QTest::addColumn<QString>("material");
        QTest::addColumn<QString>("energy");
        QTest::newRow("table gone") << "qec/Gone.qec"
                                    << "5";
        QTest::newRow("wrong folder") << "qe/Water, liquid.qec"
                                      << "5";
        QTest::newRow("energy out of range") << "qec/Water, liquid.qec"
                                             << "1e9";
        QTest::newRow("no energy") << "qec/Water, liquid.qec"
                                   << "abc";
    }
    void whatCannotBeUsedIsLeftOut() {
        QFETCH(QString, material);
        QFETCH(QString, energy);
        platform::SaveValue(QStringLiteral("main/material"), material);
        platform::SaveValue(QStringLiteral("main/energy"), energy);
        QVERIFY(main_.Start({Fe}, {Water}));
        Form1& form = main_.form();
        const bool listed = material == QStringLiteral("qec/Water, liquid.qec");
        QCOMPARE(form.compoundList->ListIndex() >= 0, listed);
        QCOMPARE(form.elementList->ListIndex(), -1);
        if (listed) {
            test::ClickGo(form);
            QVERIFY(form.energyBox->text().isEmpty() && form.resultBox->text().isEmpty());
        }
        QCOMPARE(main_.messages, QStringList{});
    }
};

QTEST_MAIN(RememberedTest)
#include "remembered_test.moc"
