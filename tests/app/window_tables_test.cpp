// The main window started away from any tables, with a table of the user's own: its file list
// shows the user's table beside the bundled ones, and choosing it reads its title.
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
};

QTEST_MAIN(WindowTablesTest)
#include "window_tables_test.moc"
