// The context menus, the only way to copy and save a picture: a screen reader reads one as a menu
// of its entries and can press them, and the keyboard opens it.
#include <QAccessible>
#include <QMenu>
#include <QtTest>

#include "platform/accessibility.h"
#include "platform/picture_box.h"
#include "platform/picture_export.h"

using namespace alpharange;

class ContextMenuTest : public QObject {
    Q_OBJECT

    static platform::PictureSource Source() {
        platform::PictureSource source;
        source.image = [] { return QImage(QSize(10, 10), QImage::Format_RGB32); };
        source.size = [] { return QSize(10, 10); };
        source.draw = [](QPainter&) {};
        source.fileName = [] { return QStringLiteral("picture"); };
        return source;
    }

  private slots:
    void initTestCase() { platform::InstallAccessibility(); }

    void aMenuReadsAsAMenuOfItsEntries() {
        QWidget owner;
        QMenu menu(&owner);
        platform::AddPictureExportActions(menu, &owner, Source());
        menu.popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&menu);
        QVERIFY(read != nullptr);
        QCOMPARE(read->role(), QAccessible::PopupMenu);
        QStringList entries;
        for (int i = 0; i < read->childCount(); ++i) {
            QAccessibleInterface* entry = read->child(i);
            QCOMPARE(entry->role(), QAccessible::MenuItem);
            entries << entry->text(QAccessible::Name);
            QVERIFY(entry->actionInterface() != nullptr);
            QVERIFY(!entry->actionInterface()->actionNames().isEmpty());
        }
        QCOMPARE(entries,
                 (QStringList{QStringLiteral("Copy chart"), QStringLiteral("Save chart as PNG…"),
                              QStringLiteral("Save chart as SVG…")}));
        menu.close();
    }

    void theKeyboardOpensTheMenu() {
        platform::PictureBox box;
        box.resize(120, 80);
        platform::AddPictureExportMenu(&box, Source());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
        QTRY_VERIFY(box.hasFocus());
        int opened = 0;
        QStringList seen;
        platform::SetContextMenuHook([&](QMenu& menu) {
            ++opened;
            for (QAction* a : menu.actions()) seen << a->text();
        });
        QTest::keyClick(&box, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(opened, 1);
        QTest::keyClick(&box, Qt::Key_Menu);
        QCOMPARE(opened, 2);
        platform::SetContextMenuHook(nullptr);
        QVERIFY(seen.contains(QStringLiteral("Save chart as PNG…")));
    }
};

QTEST_MAIN(ContextMenuTest)
#include "context_menu_test.moc"
