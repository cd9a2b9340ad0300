// The forms layer's keyboard and placement rules: Enter presses a focused command button (plain
// and graphical) in a plain window, as Space does; a window is moved onto the free area of its
// screen, and made smaller only when it does not fit, never below its minimum size.
#include <QtTest>

#include "platform/command_button.h"
#include "platform/graphical_button.h"
#include "platform/screen_placement.h"

using namespace alpharange;

class WindowKeysAndPlacesTest : public QObject {
    Q_OBJECT
  private slots:
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<bool>("graphical");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        for (const bool graphical : {false, true}) {
            const char* kind = graphical ? "graphical" : "command";
            QTest::addRow("%s Return", kind) << graphical << int(Qt::Key_Return) << 0 << 1;
            QTest::addRow("%s keypad Enter", kind)
                << graphical << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
            QTest::addRow("%s Space", kind) << graphical << int(Qt::Key_Space) << 0 << 1;
            QTest::addRow("%s Ctrl+Return", kind)
                << graphical << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
            QTest::addRow("%s Escape", kind) << graphical << int(Qt::Key_Escape) << 0 << 0;
        }
    }
    void enterPressesTheFocusedButton() {
        QFETCH(bool, graphical);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        QWidget window;  // a plain window, not a dialog
        QAbstractButton* button =
            graphical ? static_cast<QAbstractButton*>(new platform::GraphicalButton(&window))
                      : new platform::CommandButton(QStringLiteral("Go"), &window);
        button->setGeometry(10, 10, 60, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        button->setFocus();
        int clicked = 0;
        connect(button, &QAbstractButton::clicked, [&] { ++clicked; });
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::qWait(20);
        QCOMPARE(clicked, clicks);
    }

    void windowsAreMovedOntoTheFreeArea_data() {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("placed");
        const QSize none(0, 0);
        // The chart window at 12045, 630 twips (803, 42 px), 543 x 548, on a 2400 x 1800 screen
        // at scale 2 (1200 x 900 logical): its frame (4 px, a 28 px title bar) ends at
        // 1200, so the client area starts at 1200 - 4 - 543 = 653.
        QTest::newRow("chart at scale 2") << QRect(803, 42, 543, 548) << QRect(0, 0, 1200, 900)
                                          << none << QRect(653, 42, 543, 548);
        QTest::newRow("already on the screen stays put")
            << QRect(100, 100, 400, 300) << QRect(0, 0, 1366, 768) << none
            << QRect(100, 100, 400, 300);
        // Above and left of the free area (a panel 30 px high at the top): onto its edges.
        QTest::newRow("off the top left")
            << QRect(-50, 0, 400, 300) << QRect(0, 30, 1366, 738) << none << QRect(4, 58, 400, 300);
        // Taller than 1366 x 768 at scale 2 (683 x 384): as high as the free area allows.
        QTest::newRow("too tall is made smaller")
            << QRect(20, 40, 600, 900) << QRect(0, 0, 683, 384) << QSize(400, 300)
            << QRect(20, 28, 600, 384 - 32);
        // Never below its minimum size: then it starts at the top left corner of the free area.
        QTest::newRow("minimum kept") << QRect(20, 40, 600, 900) << QRect(0, 0, 683, 384)
                                      << QSize(700, 400) << QRect(4, 28, 700, 400);
    }
    void windowsAreMovedOntoTheFreeArea() {
        QFETCH(QRect, client);
        QFETCH(QRect, available);
        QFETCH(QSize, minimum);
        QFETCH(QRect, placed);
        QCOMPARE(platform::PlacedInside(client, QMargins(4, 28, 4, 4), available, minimum), placed);
    }

    // A shown window that runs off the screen comes back onto it.
    void aShownWindowLiesOnItsScreen() {
        QWidget window;
        window.setGeometry(5000, 4000, 300, 200);
        platform::KeepOnScreen(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(window.screen()->availableGeometry().contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(window.x()).arg(window.y())));
        QCOMPARE(window.size(), QSize(300, 200));
    }
};

QTEST_MAIN(WindowKeysAndPlacesTest)
#include "window_keys_and_places_test.moc"
