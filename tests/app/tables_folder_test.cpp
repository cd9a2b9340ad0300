// Where the program looks for its tables when the working directory has none.
#include "app/tables_folder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace alpharange;

class TablesFolderTest : public QObject {
    Q_OBJECT
    QString start_;

  private slots:
    void init() { start_ = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(start_); }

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
        const QString used = UseBundledTablesIfNeeded(r.filePath(QStringLiteral("prefix/bin")));
        const QString want = QDir(r.filePath(expected)).canonicalPath();
        QCOMPARE(QDir(used).canonicalPath(), want);
        QCOMPARE(QDir::current().canonicalPath(), want);
    }
};

QTEST_GUILESS_MAIN(TablesFolderTest)
#include "tables_folder_test.moc"
