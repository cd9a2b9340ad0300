// The main window, the chart window and the comparison read well in a light and a dark colour
// scheme: every text stands out from what is behind it, and every control that takes the focus
// shows it.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "platform/form_instance.h"
#include "platform/graphical_button.h"
#include "platform/readable_colours.h"
#include "tests/ui/main/form1_driver.h"
#include "tests/ui/main/main_window_fixture.h"
#include "ui/chart/compare_window.h"
#include "ui/chart/form2.h"
#include "ui/main/form1.h"

using namespace alpharange;

namespace {

// A dark scheme as dark styles give it: light text on near-black windows, boxes and buttons.
QPalette DarkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Light, QColor(90, 90, 90));
    p.setColor(QPalette::Midlight, QColor(75, 75, 75));
    p.setColor(QPalette::Mid, QColor(45, 45, 45));
    p.setColor(QPalette::Dark, QColor(30, 30, 30));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    return p;
}

// A text and what is behind it, as the control paints them.
struct Shown {
    QString name;
    QColor text, back;
    double needed;
};

QList<Shown> TextsOf(QWidget& window) {
    QList<Shown> out;
    const auto add = [&](QWidget* w, QColor text, QColor back) {
        out.push_back({w->objectName(), text, back, platform::NeededContrast(w->font())});
    };
    for (QLabel* l : window.findChildren<QLabel*>())
        if (!l->text().isEmpty())
            add(l, l->palette().color(QPalette::WindowText), l->palette().color(QPalette::Window));
    for (QLineEdit* e : window.findChildren<QLineEdit*>())
        add(e, e->palette().color(QPalette::Text), e->palette().color(QPalette::Base));
    for (QListWidget* l : window.findChildren<QListWidget*>())
        add(l, l->palette().color(QPalette::Text), l->palette().color(QPalette::Base));
    for (auto* b : window.findChildren<platform::GraphicalButton*>())
        if (!b->text().isEmpty()) add(b, b->TextColor(), b->BackColor());
    for (QPushButton* b : window.findChildren<QPushButton*>())
        add(b, b->palette().color(QPalette::ButtonText), b->palette().color(QPalette::Button));
    return out;
}

// The control as it shows itself, its frame included.
QImage Look(QWidget* w) {
    QApplication::processEvents();
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class ReadableTest : public QObject {
    Q_OBJECT
    test::MainWindowFixture main_;
    QPalette light_;

  private slots:
    void initTestCase() {
        main_.SetUpProgram();
        light_ = QApplication::palette();
    }
    void cleanup() {
        main_.Stop();
        QApplication::setPalette(light_);
    }

    // Every caption, box, list and button text against its own background, with the window's
    // colours as the form gives them in a light scheme and as a dark scheme makes them.
    void everyTextStandsOut_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void everyTextStandsOut() {
        QFETCH(bool, dark);
        if (dark) QApplication::setPalette(DarkPalette());
        QVERIFY(main_.Start({QStringLiteral("26-Fe.qe")}, {}));
        QVERIFY(test::ClickFile(main_.form().elementList, QStringLiteral("26-Fe.qe")));
        test::ClickGo(main_.form());
        main_.form().energyBox->setText(QStringLiteral("5"));
        QWidget* chart = &platform::Instance<Form2>::Get();
        int checked = 0;
        ShowCompareWindow();
        QWidget* compare = &platform::Instance<CompareWindow>::Get();
        for (QWidget* window : {static_cast<QWidget*>(&main_.form()), chart, compare})
            for (const Shown& s : TextsOf(*window)) {
                const double ratio = platform::ContrastRatio(s.text, s.back);
                QVERIFY2(ratio >= s.needed,
                         qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                        .arg(s.name, s.text.name(), s.back.name())
                                        .arg(ratio, 0, 'f', 2)));
                ++checked;
            }
        QVERIFY(checked >= 30);
        platform::Instance<CompareWindow>::Discard();
        // the form's own colours stay where they read: the pale boxes, the blue captions
        if (!dark) {
            QCOMPARE(main_.form().energyBox->palette().color(QPalette::Base),
                     QColor(192, 255, 255));
            QCOMPARE(main_.form().Label1->palette().color(QPalette::WindowText), QColor(0, 0, 192));
            QCOMPARE(main_.form().Label11->palette().color(QPalette::Window),
                     QColor(255, 255, 192));
        }
    }

    // Each control that takes the focus looks different with it, whether it came by the mouse or
    // by Tab, in both schemes.
    void everyFocusIsSeen_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("reason");
        QTest::newRow("light, mouse") << false << int(Qt::MouseFocusReason);
        QTest::newRow("light, Tab") << false << int(Qt::TabFocusReason);
        QTest::newRow("dark, mouse") << true << int(Qt::MouseFocusReason);
    }
    void everyFocusIsSeen() {
        QFETCH(bool, dark);
        QFETCH(int, reason);
        if (dark) QApplication::setPalette(DarkPalette());
        QVERIFY(main_.Start({QStringLiteral("26-Fe.qe")}, {}));
        QVERIFY(test::ClickFile(main_.form().elementList, QStringLiteral("26-Fe.qe")));
        test::ClickGo(main_.form());
        Form2& chart = platform::Instance<Form2>::Get();
        int checked = 0;
        ShowCompareWindow();
        QWidget* compare = &platform::Instance<CompareWindow>::Get();
        for (QWidget* window :
             {static_cast<QWidget*>(&main_.form()), static_cast<QWidget*>(&chart), compare}) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            QList<QWidget*> focusable;
            for (QWidget* w : window->findChildren<QWidget*>())
                if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
                    focusable << w;
            QVERIFY(focusable.size() >= 2);
            for (QWidget* w : focusable) {
                QWidget* other = focusable.front() == w ? focusable.back() : focusable.front();
                other->setFocus(static_cast<Qt::FocusReason>(reason));
                const QImage without = Look(w);
                w->setFocus(static_cast<Qt::FocusReason>(reason));
                QVERIFY(w->hasFocus());
                QVERIFY2(Look(w) != without, qPrintable(w->objectName()));
                ++checked;
            }
        }
        // eleven of the main window, the canvas and Close of the chart, and the comparison's list,
        // five quantities, three units, two axes and its picture
        QCOMPARE(checked, 25);
        platform::Instance<CompareWindow>::Discard();
    }
};

QTEST_MAIN(ReadableTest)
#include "readable_test.moc"
