// The list box: a list filled afresh (with updates held back meanwhile) and laid out at once
// paints once, with its scroll bar in place, rather than once before and once after the scroll
// bar appears.
#include "platform/list_box.h"

#include <QScrollBar>
#include <QtTest>

namespace {

// Counts the paints of a widget.
class PaintCount : public QObject {
  public:
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void Settle() {
    QCoreApplication::sendPostedEvents();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

class ListBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void AFillLaidOutAtOncePaintsOnce() {
        alpharange::platform::ListBox list;
        list.resize(300, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        for (int round = 0; round < 3; ++round) {
            list.Clear();
            Settle();
            PaintCount count(list.viewport());
            list.setUpdatesEnabled(false);
            for (int i = 0; i < 122; ++i) list.AddItem(QStringLiteral(" row %1").arg(i));
            list.setUpdatesEnabled(true);
            list.LayOutRows();
            Settle();
            QCOMPARE(count.paints, 1);
            QVERIFY(list.verticalScrollBar()->isVisible());
            QCOMPARE(list.ListCount(), 122);
        }
    }
};

QTEST_MAIN(ListBoxTest)
#include "list_box_test.moc"
