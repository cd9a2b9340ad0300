// The main window and the chart window on a screen smaller than their forms (run at 200 %): the
// windows stay on the screen, and every control can be reached, the form scrolling to the one
// that takes the focus.
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "platform/form_instance.h"
#include "platform/picture_box.h"
#include "tests/ui/main/form1_driver.h"
#include "tests/ui/main/main_window_fixture.h"
#include "ui/chart/form2.h"
#include "ui/main/form1.h"

using namespace alpharange;

class SmallScreenTest : public QObject {
    Q_OBJECT
    test::MainWindowFixture main_;

    // Whether all of w is inside the window's client area, where it can be seen and clicked; for
    // a control larger than the window, its top left.
    static bool Seen(const QWidget* w) {
        const QRect at(w->mapTo(w->window(), QPoint(0, 0)), w->size());
        const QRect window = w->window()->rect();
        const bool fits = at.width() < window.width() / 2 && at.height() < window.height() / 2;
        return fits ? window.contains(at) : window.contains(at.topLeft());
    }

  private slots:
    void initTestCase() { main_.SetUpProgram(); }
    void cleanup() { main_.Stop(); }

    void everyControlIsReachedOnTheScreen() {
        QVERIFY(main_.Start({QStringLiteral("26-Fe.qe")}, {}));
        Form1& form = main_.form();
        const QRect screen = form.screen()->availableGeometry();
        QVERIFY2(screen.width() < 787 && screen.height() < 592, "the screen holds the whole form");
        QTRY_VERIFY(screen.contains(form.geometry()));

        QVERIFY(test::ClickFile(form.elementList, QStringLiteral("26-Fe.qe")));
        test::ClickGo(form);
        form.activateWindow();  // GO has shown the chart window, which took the focus
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWidget* controls[] = {form.goButton,  form.energyBox,    form.exitButton,
                               form.resultBox, form.elementList,  form.clearButton,
                               form.rowList,   form.sourceButton, form.titleBox};
        for (QWidget* w : controls) {
            w->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY2(Seen(w), qPrintable(w->objectName()));
        }
        // Tab alike, through the whole order and back to the first list
        form.elementList->setFocus();
        for (int i = 0; i < 11; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            QVERIFY(now);
            QTRY_VERIFY2(Seen(now), qPrintable(now->objectName()));
        }
        // the energy box still works where it is scrolled to
        test::EnterEnergy(form.energyBox, QStringLiteral("5"));
        QVERIFY(!form.resultBox->text().isEmpty());

        // the chart window alike: on the screen, its Close button reached
        Form2& chart = platform::Instance<Form2>::Get();
        QVERIFY(chart.isVisible());
        QTRY_VERIFY(screen.contains(chart.geometry()));
        chart.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&chart));
        chart.Command1->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(Seen(chart.Command1));
        chart.Picture1->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(Seen(chart.Picture1));
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
