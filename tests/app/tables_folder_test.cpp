// Where the program looks for its tables when the working directory has none.
#include "app/tables_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace alpharange;

class TablesFolderTest : public QObject {
    Q_OBJECT
    QString start_;
    QByteArray runtime_;

  private slots:
    // The session's runtime folder is left alone: without one, views are made per run.
    void init() {
        start_ = QDir::currentPath();
        runtime_ = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
    }
    void cleanup() {
        QDir::setCurrent(start_);
        if (!runtime_.isEmpty()) qputenv("XDG_RUNTIME_DIR", runtime_);
    }

    void choosesFirstExistingFolder_data() {
        QTest::addColumn<QStringList>("made");    // folders made under the temporary root
        QTest::addColumn<QString>("workingDir");  // where the program starts
        QTest::addColumn<QString>("expected");    // working directory afterwards
        const QString share = QStringLiteral("prefix/share/alpharange/tables");
        const QString built = QStringLiteral("prefix/tables");
        QTest::newRow("working dir has qe") << QStringList{"here/qe", share, built} << "here"
                                            << "here";
        QTest::newRow("working dir has qec") << QStringList{"here/qec", built} << "here"
                                             << "here";
        QTest::newRow("installed set first")
            << QStringList{"here", share, built} << "here" << share;
        QTest::newRow("build tree set") << QStringList{"here", built} << "here" << built;
        QTest::newRow("none anywhere") << QStringList{"here"} << "here"
                                       << "here";
        // A file named qe is no folder of tables.
        QTest::newRow("qe is a file") << QStringList{"here", built} << "here" << built;
    }
    void choosesFirstExistingFolder() {
        QFETCH(QStringList, made);
        QFETCH(QString, workingDir);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir r(root.path());
        for (const QString& folder : made) QVERIFY(r.mkpath(folder));
        QVERIFY(r.mkpath(QStringLiteral("prefix/bin")));
        if (QString(QTest::currentDataTag()) == QStringLiteral("qe is a file")) {
            QFile f(r.filePath(QStringLiteral("here/qe")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir::setCurrent(r.filePath(workingDir)));
        const QString used =
            UseBundledTablesIfNeeded(r.filePath(QStringLiteral("prefix/bin")), QString());
        const QString want = QDir(r.filePath(expected)).canonicalPath();
        QCOMPARE(QDir(used).canonicalPath(), want);
        QCOMPARE(QDir::current().canonicalPath(), want);
    }

    // Started away from any tables, with tables of the user's own: one list of both, the user's
    // table in place of a bundled one of the same name, each entry its own file.
    void listsTheUsersTablesBesideTheBundledOnes() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir r(root.path());
        const auto write = [&](const QString& path, const QByteArray& text) {
            QVERIFY(r.mkpath(QFileInfo(r.filePath(path)).path()));
            QFile f(r.filePath(path));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        write(QStringLiteral("prefix/tables/qe/26-Fe.qe"), "bundled iron");
        write(QStringLiteral("prefix/tables/qec/Water, liquid.qec"), "bundled water");
        write(QStringLiteral("prefix/tables/qec/Air, dry.qec"), "bundled air");
        write(QStringLiteral("user/qec/Water, liquid.qec"), "my water");
        write(QStringLiteral("user/qec/Ice.qec"), "my ice");
        QVERIFY(r.mkpath(QStringLiteral("here")));
        QVERIFY(r.mkpath(QStringLiteral("prefix/bin")));
        QVERIFY(QDir::setCurrent(r.filePath(QStringLiteral("here"))));
        UseBundledTablesIfNeeded(r.filePath(QStringLiteral("prefix/bin")), r.filePath("user"));
        QCOMPARE(QDir(QStringLiteral("qec")).entryList(QDir::Files, QDir::Name),
                 (QStringList{"Air, dry.qec", "Ice.qec", "Water, liquid.qec"}));
        QCOMPARE(QDir(QStringLiteral("qe")).entryList(QDir::Files), QStringList{"26-Fe.qe"});
        const auto read = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QCOMPARE(read(QStringLiteral("qec/Water, liquid.qec")), QByteArray("my water"));
        QCOMPARE(read(QStringLiteral("qec/Air, dry.qec")), QByteArray("bundled air"));
        QCOMPARE(read(QStringLiteral("qec/Ice.qec")), QByteArray("my ice"));
        // a working directory with its own tables still shows just those
        write(QStringLiteral("own/qec/Mine.qec"), "mine");
        QVERIFY(QDir::setCurrent(r.filePath(QStringLiteral("own"))));
        UseBundledTablesIfNeeded(r.filePath(QStringLiteral("prefix/bin")), r.filePath("user"));
        QCOMPARE(QDir::current().canonicalPath(), QDir(r.filePath("own")).canonicalPath());
    }

    // The cached view is reused while the folders stay as they are, and made anew when a table is
    // added.
    void reusesTheCachedViewUntilATableIsAdded() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir r(root.path());
        const auto write = [&](const QString& path) {
            QVERIFY(r.mkpath(QFileInfo(r.filePath(path)).path()));
            QFile f(r.filePath(path));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("table");
        };
        write(QStringLiteral("bundled/qec/Air, dry.qec"));
        write(QStringLiteral("user/qec/Ice.qec"));
        const QString cache = r.filePath(QStringLiteral("cache"));
        const QString first =
            CachedMergedTablesView(r.filePath("bundled"), r.filePath("user"), cache);
        QVERIFY(!first.isEmpty());
        QCOMPARE(CachedMergedTablesView(r.filePath("bundled"), r.filePath("user"), cache), first);
        QCOMPARE(QDir(first + "/qec").entryList(QDir::Files).size(), 2);
        write(QStringLiteral("user/qec/Steam.qec"));
        const QString second =
            CachedMergedTablesView(r.filePath("bundled"), r.filePath("user"), cache);
        QVERIFY(second != first);
        QCOMPARE(QDir(second + "/qec").entryList(QDir::Files, QDir::Name),
                 (QStringList{"Air, dry.qec", "Ice.qec", "Steam.qec"}));
        // nothing half-made is left beside the views
        QCOMPARE(QDir(cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TablesFolderTest)
#include "tables_folder_test.moc"
