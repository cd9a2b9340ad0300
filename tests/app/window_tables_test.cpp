// The main window with a table of the user's own: its file list shows the user's table beside the
// bundled ones (or a folder of tables it is started in), choosing it reads its title, and the
// window says which folders it lists.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/tables_folder.h"
#include "platform/form_instance.h"
#include "ui/main/form1.h"

using namespace alpharange;

class WindowTablesTest : public QObject {
    Q_OBJECT
  private slots:
    void listsTheUsersOwnTableByTitle() {
        QTemporaryDir root;
        const QDir r(root.path());
        QFile built(QStringLiteral(ALPHARANGE_TABLES_DIR "/qec/Water, liquid.qec"));
        QVERIFY(built.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = built.readAll().split('\n');
        lines[1] = "WATER ICE\r";
        QVERIFY(r.mkpath("data/alpharange/tables/qec") && r.mkpath("here"));
        QFile mine(r.filePath("data/alpharange/tables/qec/Water ice.qec"));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write(lines.join('\n'));
        mine.close();
        qputenv("XDG_DATA_HOME", QFile::encodeName(r.filePath("data")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(r.filePath("cache")));
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("ALPHARANGE_TABLES");
        QVERIFY(QDir::setCurrent(r.filePath("here")));

        // as main starts it, from a program beside the built tables
        SetListedTablesFolder(WindowTablesFolder(QStringLiteral(ALPHARANGE_TABLES_DIR "/../app")));
        Form1& form = platform::Instance<Form1>::Get();
        QCOMPARE(form.elementList->ListCount(), 26);
        QStringList compounds;
        for (int i = 0; i < form.compoundList->ListCount(); ++i)
            compounds << form.compoundList->ListText(i);
        QCOMPARE(compounds.size(), 49);  // the 48 bundled and the user's
        const auto ice = static_cast<int>(compounds.indexOf(QStringLiteral("Water ice.qec")));
        QVERIFY(ice >= 0);
        form.compoundList->SetListIndex(ice);
        form.File2_Click();
        QCOMPARE(form.titleBox->text(), QStringLiteral("WATER ICE"));
        form.compoundList->SetListIndex(
            static_cast<int>(compounds.indexOf(QStringLiteral("Water, liquid.qec"))));
        form.File2_Click();
        QCOMPARE(form.titleBox->text(), QStringLiteral("WATER, LIQUID"));
        QCOMPARE(QDir::current().canonicalPath(), QDir(r.filePath("here")).canonicalPath());
        platform::Instance<Form1>::Discard();
    }

    // Started as scripts/run starts it, inside a folder of tables: the user's table is listed
    // beside that folder's, and the line under the lists says so, naming both folders; a folder
    // asked for alone (ALPHARANGE_TABLES) is listed alone, and the line says that.
    void saysWhichFoldersItLists_data() {
        QTest::addColumn<bool>("alone");
        QTest::addColumn<int>("compounds");
        QTest::addColumn<QString>("line");
        QTest::newRow("the working directory and the user's")
            << false << 2 << "Listed: the user's table folder and the working directory";
        QTest::newRow("ALPHARANGE_TABLES alone")
            << true << 1 << "Listed: the folder ALPHARANGE_TABLES names";
    }
    void saysWhichFoldersItLists() {
        QFETCH(bool, alone);
        QFETCH(int, compounds);
        QFETCH(QString, line);
        QTemporaryDir root;
        const QDir r(root.path());
        QVERIFY(r.mkpath("data/alpharange/tables/qec") && r.mkpath("tables/qec") &&
                r.mkpath("tables/qe"));
        for (const char* to : {"data/alpharange/tables/qec/Ice.qec", "tables/qec/Air, dry.qec"})
            QVERIFY(QFile::copy(QStringLiteral(ALPHARANGE_TABLES_DIR "/qec/Air, dry.qec"),
                                r.filePath(QString::fromLatin1(to))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(r.filePath("data")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(r.filePath("cache")));
        qunsetenv("XDG_RUNTIME_DIR");
        if (alone) {
            qputenv("ALPHARANGE_TABLES", QFile::encodeName(r.filePath("tables")));
        } else {
            qunsetenv("ALPHARANGE_TABLES");
        }
        QVERIFY(QDir::setCurrent(r.filePath("tables")));

        const QString exe = QStringLiteral(ALPHARANGE_TABLES_DIR "/../app");
        SetListedTablesFolder(WindowTablesFolder(exe));
        const TablesSources sources = WindowTablesSources(exe);
        SetListedTablesSources(sources.line, sources.folders);
        Form1& form = platform::Instance<Form1>::Get();
        QCOMPARE(form.compoundList->ListCount(), compounds);
        QCOMPARE(form.tablesLine->accessibleName(), line);
        QVERIFY(form.tablesLine->isVisibleTo(&form));
        QVERIFY(line.startsWith(form.tablesLine->text().chopped(1)));
        const QStringList folders = form.tablesLine->toolTip().split(QLatin1Char('\n'));
        const QString here = QDir(r.filePath("tables")).canonicalPath();
        QVERIFY2(folders.filter(here).size() == 1, qPrintable(folders.join('|')));
        QCOMPARE(folders.filter(r.filePath("data/alpharange/tables")).size(), alone ? 0 : 1);
        platform::Instance<Form1>::Discard();
        qunsetenv("ALPHARANGE_TABLES");
    }
};

QTEST_MAIN(WindowTablesTest)
#include "window_tables_test.moc"
