// The saved state: texts by key in one file, kept whole, never written through a link.
#include "platform/saved_state.h"

#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace alpharange::platform;

namespace {

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class SavedStateTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  private slots:
    void init() { QVERIFY(dir_.isValid()); }
    void cleanup() { SetSavedStateFile(QString()); }

    // Read back by the next run; what another run saved meanwhile under another name is kept.
    void keepsTextsByNameAcrossRuns() {
        const QString file = Path("config/alpharange/state.json");  // its folders are made
        SetSavedStateFile(file);
        QCOMPARE(SavedValue(QStringLiteral("a")).value_or(QStringLiteral("none")),
                 QStringLiteral("none"));
        QVERIFY(SaveValue(QStringLiteral("a"), QStringLiteral("qec/Water, liquid.qec")).isEmpty());
        SetSavedStateFile(file);  // another copy of the program, started now
        QVERIFY(SaveValue(QStringLiteral("b"), QStringLiteral("5.3 MeV")).isEmpty());
        SetSavedStateFile(file);
        QCOMPARE(SavedValue(QStringLiteral("a")).value_or(QString()),
                 QStringLiteral("qec/Water, liquid.qec"));
        QCOMPARE(SavedValue(QStringLiteral("b")).value_or(QString()), QStringLiteral("5.3 MeV"));
    }

    // A file that is not the store's counts as empty, and is replaced whole at the next save.
    void aFileThatIsNotTheStoresCountsAsEmpty_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("a=1\n");
        QTest::newRow("an array") << QByteArray("[\"a\"]");
        QTest::newRow("a number under the name") << QByteArray("{\"a\": 5}");
        QTest::newRow("larger than 4 MiB")
            << QByteArray("{\"a\": \"") + QByteArray(4 << 20, 'x') + QByteArray("\"}");
    }
    void aFileThatIsNotTheStoresCountsAsEmpty() {
        QFETCH(QByteArray, bytes);
        const QString file = Path("state.json");
        QVERIFY(Write(file, bytes));
        SetSavedStateFile(file);
        QCOMPARE(SavedValue(QStringLiteral("a")).value_or(QStringLiteral("none")),
                 QStringLiteral("none"));
        QVERIFY(SaveValue(QStringLiteral("b"), QStringLiteral("2")).isEmpty());
        SetSavedStateFile(file);
        QCOMPARE(SavedValue(QStringLiteral("b")).value_or(QString()), QStringLiteral("2"));
        QVERIFY(QFile::remove(file));
    }

    // A link planted at the file's place is refused, saying so: the file it points to stays as it
    // was.
    void aLinkAtTheFileIsNeverWrittenThrough() {
        const QString target = Path("precious.txt");
        QVERIFY(Write(target, "keep me"));
        const QString file = Path("linked.json");
        QVERIFY(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(file)) == 0);
        SetSavedStateFile(file);
        QVERIFY(!SaveValue(QStringLiteral("a"), QStringLiteral("x")).isEmpty());
        QCOMPARE(Read(target), QByteArray("keep me"));
        QVERIFY(QFileInfo(file).isSymLink());
    }

    // Without a file, nothing is read, written or kept: every window starts as at a first start.
    void withoutAFileNothingIsKept() {
        SetSavedStateFile(QString());
        QVERIFY(SaveValue(QStringLiteral("a"), QStringLiteral("y")).isEmpty());
        QVERIFY(!SavedValue(QStringLiteral("a")));
    }
};

QTEST_MAIN(SavedStateTest)
#include "saved_state_test.moc"
