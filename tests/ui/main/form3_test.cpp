// The source credit window on its own: frame, place, citation block, focus, Close.
#include "ui/main/form3.h"

#include <QApplication>
#include <QtTest>

#include "platform/fonts.h"
#include "platform/form_instance.h"

using namespace alpharange;

class Form3Test : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { platform::InstallFontSubstitutions(); }

    void borderlessOutOfTaskbarAtItsPlace() {
        Form3& f = platform::Instance<Form3>::Get();
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.windowType(), Qt::Tool);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.geometry(), QRect(83, 200, 395, 196));
    }

    void citationReadsTopToBottomAndOnlyCloseTakesFocus() {
        Form3& f = platform::Instance<Form3>::Get();
        const QList<platform::Label*> order = {f.Label1, f.Label3, f.Label5,
                                               f.Label7, f.Label2, f.Label4};
        const QStringList texts = {"Data from",
                                   "Stopping-Power and Range Tables for",
                                   "Electrons, Protons, and Helium Ions.",
                                   "M. J. Berger, J. S. Coursey, M. A. Zucker and J. Chang",
                                   "NISTIR-4999",
                                   "National Institute of Standards and Technology"};
        for (qsizetype i = 0; i < order.size(); ++i) {
            QCOMPARE(order[i]->text(), texts[i]);
            QVERIFY(order[i]->font().italic());
            // Sized to its text, inside the window.
            QVERIFY(order[i]->width() >= order[i]->fontMetrics().horizontalAdvance(texts[i]));
            QVERIFY(f.rect().contains(order[i]->geometry()));
            if (i > 0) QVERIFY(order[i]->y() > order[i - 1]->y());
        }
        for (QWidget* w : f.findChildren<QWidget*>())
            QCOMPARE(w->focusPolicy() != Qt::NoFocus, w == f.Command1);
        QCOMPARE(f.Shape2->BorderColor(), QColor(255, 255, 255));
        QCOMPARE(f.Shape1->BorderColor(), f.palette().color(QPalette::WindowText));
    }

    void closeHidesAndKeepsIt() {
        Form3& f = platform::Instance<Form3>::Get();
        f.show();
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QVERIFY(platform::Instance<Form3>::Exists());
        QCOMPARE(f.Label2->text(), QStringLiteral("NISTIR-4999"));
    }

    // Enter (on Close, or anywhere in it) and Escape close it as Close does; other keys do not.
    void enterAndEscapeCloseIt_data() {
        QTest::addColumn<bool>("onButton");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter on Close") << true << int(Qt::Key_Return) << true;
        QTest::newRow("Escape on Close") << true << int(Qt::Key_Escape) << true;
        QTest::newRow("keypad Enter on the window") << false << int(Qt::Key_Enter) << true;
        QTest::newRow("Escape on the window") << false << int(Qt::Key_Escape) << true;
        QTest::newRow("a letter") << true << int(Qt::Key_A) << false;
    }
    void enterAndEscapeCloseIt() {
        QFETCH(bool, onButton);
        QFETCH(int, key);
        QFETCH(bool, closes);
        Form3& f = platform::Instance<Form3>::Get();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClick(onButton ? static_cast<QWidget*>(f.Command1) : &f, Qt::Key(key));
        QCOMPARE(f.isVisible(), !closes);
        QVERIFY(platform::Instance<Form3>::Exists());
        f.hide();
    }
};

QTEST_MAIN(Form3Test)
#include "form3_test.moc"
