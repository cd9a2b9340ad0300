// Every kind of bad table file, through the real windows: a good table is loaded, then the bad
// file is clicked in the file list and GO is pressed. Each bad file gives exactly one message
// that names the file and what is wrong, and the table in use stays in use: the row list, the
// chart's caption and canvas, the table and the lookup are as before. Good files with unusual
// names or titles load.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "data/material_table.h"
#include "data/number_format.h"
#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/message_box.h"
#include "platform/picture_box.h"
#include "platform/text_box.h"
#include "tests/data/bad_table_cases.h"
#include "tests/ui/main/chart_probe.h"
#include "tests/ui/main/form1_driver.h"
#include "tests/ui/main/main_window_fixture.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/form2.h"
#include "ui/main/form1.h"
#include "ui/main/form3.h"

using namespace alpharange;

namespace {

const QString Fe = QStringLiteral("26-Fe.qe");
const QString Water = QStringLiteral("Water, liquid.qec");
constexpr qint64 TwoGiB = qint64{1} << 31;

// How a case's file comes about, and what happens to it between the click and GO.
enum Setup {
    Written,             // the content is written before the click
    RemovedAfterClick,   // a good table, removed after the click
    Unreadable,          // a good table without read permission
    Sparse2GiB,          // 2 GiB of nothing (a hole)
    GoodWith2GiBTail,    // a good table followed by a hole up to 2 GiB
    LongLine10MiB,       // one line of 10 MiB
    FolderAfterClick,    // a good table, replaced by a folder after the click
    FifoAfterClick,      // ... by a FIFO
    LinkLoopAfterClick,  // ... by a symbolic link that leads round in a loop
    RemovedDuringLoad,   // a good table, removed while the load yields between its passes
};

QByteArray Crlf(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& l : lines) out += l + "\r\n";
    return out;
}

// The lines of the iron table the build computes, without line ends.
QList<QByteArray> IronLines() {
    QFile f(alpharange::test::BuiltTablesDir() + QStringLiteral("/qe/") + Fe);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The iron table with field `field` (from 1) of file line `line` (from 1) replaced.
QByteArray WithField(int line, int field, const QByteArray& value) {
    QList<QByteArray> lines = IronLines();
    QList<QByteArray> fields = lines[line - 1].simplified().split(' ');
    fields[field - 1] = value;
    lines[line - 1] = fields.join(' ');
    return Crlf(lines);
}

QByteArray WithLine(int line, const QByteArray& text) {
    QList<QByteArray> lines = IronLines();
    lines[line - 1] = text;
    return Crlf(lines);
}

QByteArray FirstLines(int count) { return Crlf(IronLines().mid(0, count)); }

// What must not change when a GO fails.
struct InUse {
    QStringList entries;
    QString caption;
    QImage canvas;
    MaterialTableData table;
    std::string title;
    QString lookup;  // Text4 after Enter with 5 MeV
};

// A step that takes longer has hung: generous, as these checks are about hangs, not speed, and a
// loaded machine (two suites at once) may be many times slower than an idle one.
constexpr qint64 HangBoundMs = 60000;

}  // namespace

class BadFilesTest : public QObject {
    Q_OBJECT

    test::MainWindowFixture main_;
    Form1* form_ = nullptr;
    QStringList& messages_ = main_.messages;
    InUse before_;
    qint64 longestMs_ = 0;
    QString longestStep_;

    QString Abs(const QString& relative) const {
        return QDir(main_.work().path()).filePath(relative);
    }

    void WriteFile(const QString& relative, const QByteArray& bytes) {
        QFile f(Abs(relative));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    QStringList Entries() const { return test::ListEntries(form_->rowList); }

    QString LookUp5() {
        test::EnterEnergy(form_->energyBox, QStringLiteral("5"));
        return form_->resultBox->text();
    }

    // Runs step, times it, and keeps the longest.
    template <class F>
    void Timed(const QString& what, F step) {
        QElapsedTimer t;
        t.start();
        step();
        const qint64 ms = t.elapsed();
        if (ms > longestMs_) {
            longestMs_ = ms;
            longestStep_ = what;
        }
        QVERIFY2(ms < HangBoundMs,
                 qPrintable(what + QStringLiteral(" took ") + QString::number(ms) + " ms"));
    }

    // Selects name in File1 the way the user does (after listing the folder afresh).
    void Click(const QString& name) {
        form_->elementList->SetPath(QStringLiteral("qe"));
        QVERIFY2(test::ClickFile(form_->elementList, name), qPrintable(name));
    }

    void CheckTableInUse() {
        QCOMPARE(form_->rowList->ListCount(), TableRows);
        QCOMPARE(Entries(), before_.entries);
        QCOMPARE(test::ChartCaption(), before_.caption);
        QVERIFY(test::ChartCanvas() == before_.canvas);
        QVERIFY(Module1::MaterialTable == before_.table);
        QCOMPARE(Module1::MaterialTitle, before_.title);
        QVERIFY(form_->energyBox->isEnabled() && form_->resultBox->isEnabled());
        const int shown = static_cast<int>(messages_.size());
        QCOMPARE(LookUp5(), before_.lookup);
        QCOMPARE(messages_.size(), shown);
    }

  private slots:
    void initTestCase() { main_.SetUpProgram(); }

    void cleanupTestCase() {
        qInfo("longest single step (file click or GO): %lld ms (%s)", longestMs_,
              qPrintable(longestStep_));
    }

    void init() {
        QVERIFY(main_.Start({Fe}, {Water}));
        form_ = &main_.form();
        // The table in use: iron.
        QVERIFY(test::ClickFile(form_->elementList, Fe));
        test::ClickGo(*form_);
        QVERIFY(messages_.isEmpty());
        QCOMPARE(form_->rowList->ListCount(), TableRows);
        before_.lookup = LookUp5();
        QVERIFY(!before_.lookup.isEmpty());
        before_.entries = Entries();
        before_.caption = test::ChartCaption();
        before_.canvas = test::ChartCanvas();
        before_.table = Module1::MaterialTable;
        before_.title = Module1::MaterialTitle;
        QCOMPARE(before_.caption, QStringLiteral("  IRON"));
        QVERIFY(!before_.canvas.isNull());
    }

    void cleanup() {
        main_.Stop();
        form_ = nullptr;
    }

    void badFile_data() {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // What the message must say besides the file name; "=" and the rest as a BadTableCase's.
        QTest::addColumn<QString>("what");

        const QByteArray good = Crlf(IronLines());
        QList<QByteArray> lines = IronLines();

        QTest::newRow("removed after the click")
            << int(RemovedAfterClick) << "x.qe" << good << "No such file or directory";
        QTest::newRow("no read permission")
            << int(Unreadable) << "x.qe" << good << "Permission denied";
        QTest::newRow("control bytes in a field")
            << int(Written) << "x.qe"
            << WithField(80, 3, QByteArray("3.1\x00\x01\x1b\x7f\x85", 8) + "E+01")
            << "line 80: '3.1";
        // Every bad content of the shared list, written from the iron table: the message is
        // exactly the loader's.
        std::vector<std::string> ironLines;
        for (const QByteArray& l : lines) ironLines.push_back(l.toStdString());
        for (const testing::BadTableCase& c : testing::BadTableCases()) {
            const std::string bytes = c.bytes(ironLines);
            QTest::addRow("%s", c.name.c_str())
                << int(Written) << "x.qe" << QByteArray::fromStdString(bytes)
                << QStringLiteral("=") + QString::fromStdString(c.message);
        }
        QByteArray utf16("\xFF\xFE");
        for (const QChar c : QString::fromLatin1(good))
            utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);
        QTest::newRow("UTF-16 text") << int(Written) << "x.qe" << utf16 << "line 11: ";
        QTest::newRow("2 GiB sparse")
            << int(Sparse2GiB) << "x.qe" << QByteArray() << "line 1: longer than 65536 bytes";
        QTest::newRow("one 10 MiB line")
            << int(LongLine10MiB) << "x.qe" << QByteArray() << "line 1: longer than 65536 bytes";
        QTest::newRow("folder x.qe")
            << int(FolderAfterClick) << "x.qe" << good << "not a regular file (it is a folder)";
        QTest::newRow("FIFO x.qe") << int(FifoAfterClick) << "x.qe" << good << "not a regular file";
        QTest::newRow("link loop")
            << int(LinkLoopAfterClick) << "x.qe" << good << "Too many levels of symbolic links";
        QTest::newRow("removed during the load")
            << int(RemovedDuringLoad) << "x.qe" << good << "No such file or directory";
        QTest::newRow("bad, name with spaces and umlauts")
            << int(Written) << QStringLiteral("Ärger mit Öl.qe") << FirstLines(1)
            << "has only 1 line";
    }

    void badFile() {
        QFETCH(int, setup);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, what);
        const QString rel = QStringLiteral("qe/") + name;

        if (setup == Unreadable && ::geteuid() == 0)
            QSKIP("running as root: file permissions do not stop reading");
        switch (setup) {
            case Sparse2GiB: {
                QFile f(Abs(rel));
                QVERIFY(f.open(QIODevice::WriteOnly));
                QVERIFY(f.resize(TwoGiB));
                break;
            }
            case LongLine10MiB: {
                QByteArray line;
                line.reserve(10 * 1024 * 1024 + 2);
                while (line.size() < 10 * 1024 * 1024) line += "1.000E-03 ";
                WriteFile(rel, line + "\r\n");
                break;
            }
            default:
                WriteFile(rel, content);
                if (setup == Unreadable)
                    QVERIFY(QFile::setPermissions(Abs(rel), QFileDevice::Permissions{}));
        }
        if (QTest::currentTestFailed()) return;

        Timed(QStringLiteral("click on ") + name, [&] { Click(name); });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(QString::fromStdString(Module1::MaterialFile), rel);

        switch (setup) {
            case RemovedAfterClick:
                QVERIFY(QFile::remove(Abs(rel)));
                break;
            case FolderAfterClick:
                QVERIFY(QFile::remove(Abs(rel)));
                QVERIFY(QDir(main_.work().path()).mkdir(rel));
                break;
            case FifoAfterClick:
                QVERIFY(QFile::remove(Abs(rel)));
                QCOMPARE(::mkfifo(Abs(rel).toLocal8Bit().constData(), 0644), 0);
                break;
            case LinkLoopAfterClick:
                QVERIFY(QFile::remove(Abs(rel)));
                QCOMPARE(::symlink("loop-b", Abs(rel).toLocal8Bit().constData()), 0);
                QCOMPARE(
                    ::symlink("x.qe", Abs(QStringLiteral("qe/loop-b")).toLocal8Bit().constData()),
                    0);
                break;
            case RemovedDuringLoad:
                form_->SetBetweenLoadPasses([this, rel] {
                    QFile::remove(Abs(rel));
                    platform::DoEvents();
                });
                break;
            default:
                break;
        }

        Timed(
            QStringLiteral("GO on ") + name + QStringLiteral(" (") + QTest::currentDataTag() + ')',
            [&] { test::ClickGo(*form_); });
        form_->SetBetweenLoadPasses(platform::DoEvents);
        QCOMPARE(messages_.size(), 1);
        const QString message = messages_.first();
        qInfo("%s", qPrintable(message.toUtf8().toPercentEncoding(" :'/,;()")));
        QVERIFY2(message.startsWith(rel + QStringLiteral(": ")), qPrintable(message));
        QVERIFY2(message.size() > rel.size() + 2, qPrintable(message));
        if (what.startsWith(QLatin1Char('=')))
            QVERIFY2(testing::MessageMatches(message.toStdString(), rel.toStdString(),
                                             what.mid(1).toStdString()),
                     qPrintable(message));
        else
            QVERIFY2(message.contains(what), qPrintable(message));
        // Every character of the message can be shown.
        for (const QChar c : message)
            QVERIFY2(c.isPrint(), qPrintable(message.toUtf8().toPercentEncoding(" :'")));
        CheckTableInUse();
    }

    void goodFile_data() {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("title");

        const QByteArray good = Crlf(IronLines());
        QTest::newRow("name with spaces") << int(Written) << "Iron sample 2.qe" << good << "IRON";
        QTest::newRow("name with non-ASCII letters")
            << int(Written) << QStringLiteral("Fer-Éléments ünd Ω.qe") << good << "IRON";
        QTest::newRow("title not valid UTF-8")
            << int(Written) << "x.qe" << WithLine(2, "FER \xC9TAIN \xFF\xFE end")
            << QString::fromLatin1("FER \xC9TAIN \xFF\xFE end");
        QTest::newRow("good table, then a 2 GiB hole")
            << int(GoodWith2GiBTail) << "x.qe" << good << "IRON";
    }

    void goodFile() {
        QFETCH(int, setup);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, title);
        const QString rel = QStringLiteral("qe/") + name;

        // Another table in use first, so that the load shows.
        QVERIFY(test::ClickFile(form_->compoundList, Water));
        test::ClickGo(*form_);
        QVERIFY(messages_.isEmpty());
        QVERIFY(Module1::MaterialTitle != "IRON");

        WriteFile(rel, content);
        if (setup == GoodWith2GiBTail) {
            QFile f(Abs(rel));
            QVERIFY(f.resize(TwoGiB));
        }
        Timed(QStringLiteral("click on ") + name, [&] { Click(name); });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(form_->titleBox->text(), title);
        Timed(QStringLiteral("GO on ") + name, [&] { test::ClickGo(*form_); });
        QCOMPARE(messages_, QStringList{});
        QCOMPARE(QString::fromStdString(Module1::MaterialTitle), title);
        QCOMPARE(test::ChartCaption(), QStringLiteral("  ") + title);
        QVERIFY(Module1::MaterialTable == before_.table);  // the same numbers and rows as iron
        QCOMPARE(Entries(), before_.entries);
        QCOMPARE(LookUp5(), before_.lookup);
    }

    // Tables the loader takes, with numbers far from those of real materials: they load, the
    // chart is drawn, and the readout and the lookup show numbers or nothing over all the canvas.
    void validButExtremeTable_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("energies 1e-300 to 1e300 MeV, powers 1e300 and 1e-300") << 0;
        QTest::newRow("all powers 1e-300") << 1;
        QTest::newRow("energies 1e-12 MeV apart") << 2;
        QTest::newRow("energies 10 to 100 MeV only") << 3;
        QTest::newRow("largest and smallest doubles") << 4;
    }
    void validButExtremeTable() {
        QFETCH(int, kind);
        QList<QByteArray> lines = IronLines().mid(0, HeaderLines);
        lines[1] = "EXTREME";
        for (int i = 1; i <= TableRows; ++i) {
            const double t = double(i - 1) / (TableRows - 1);
            double e = 0, s1 = 1, s2 = 1, s3 = 2;
            switch (kind) {
                case 0:
                    e = std::pow(10.0, -300 + 600 * t), s1 = 1e300, s2 = 1e-300, s3 = 1e300;
                    break;
                case 1:
                    e = std::pow(10.0, -3 + 6 * t), s1 = 1e-300, s2 = 1e-300, s3 = 2e-300;
                    break;
                case 2:
                    e = 10 + (i - 1) * 1e-12;
                    break;
                case 3:
                    e = std::pow(10.0, 1 + t), s1 = 5, s2 = 0.01, s3 = 5.01;
                    break;
                default:
                    e = i == 1 ? std::numeric_limits<double>::min()
                               : std::pow(10.0, -300 + 608 * t);
                    if (i == TableRows) e = std::numeric_limits<double>::max();
                    s1 = i % 2 ? std::numeric_limits<double>::max()
                               : std::numeric_limits<double>::min();
                    s2 = std::numeric_limits<double>::min(), s3 = s1 + s2;
            }
            lines << QByteArray::number(e, 'g', 17) + ' ' + QByteArray::number(s1, 'g', 17) + ' ' +
                         QByteArray::number(s2, 'g', 17) + ' ' + QByteArray::number(s3, 'g', 17) +
                         " 1 1 1";
        }
        WriteFile(QStringLiteral("qe/x.qe"), Crlf(lines));
        Timed(QStringLiteral("click on x.qe"), [&] { Click(QStringLiteral("x.qe")); });
        Timed(QStringLiteral("GO on an extreme table"), [&] { test::ClickGo(*form_); });
        QCOMPARE(messages_, QStringList{});
        QCOMPARE(test::ChartCaption(), QStringLiteral("  EXTREME"));
        QCOMPARE(form_->rowList->ListCount(), TableRows);

        static const QRegularExpression number(QStringLiteral("^[0-9]\\.[0-9]{3}E[+-][0-9]{2,3}$"));
        auto boxesShowNumbersOrNothing = [&](const QString& after) {
            for (platform::TextBox* box : {form_->energyBox, form_->resultBox})
                QVERIFY2(box->text().isEmpty() || number.match(box->text()).hasMatch(),
                         qPrintable(after + QStringLiteral(": ") + box->text()));
        };
        Form2* chart = platform::Instance<Form2>::IfExists();
        QVERIFY(chart);
        platform::PictureBox* pic = chart->Picture1;
        QElapsedTimer sweep;
        sweep.start();
        for (int y = -2; y <= pic->height() + 2; y += 37)
            for (int x = -2; x <= pic->width() + 2; x += 3) {
                const QPointF at(x + 0.5, y + 0.25);
                QMouseEvent move(QEvent::MouseMove, at, pic->mapToGlobal(at), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(pic, &move);
                boxesShowNumbersOrNothing(QStringLiteral("move to %1, %2").arg(x).arg(y));
                if (QTest::currentTestFailed()) return;
            }
        QVERIFY(sweep.elapsed() < HangBoundMs);
        for (const char* typed : {"5", "0.001", "10000", "1000", "15", "1e-3", "99.5"}) {
            const qsizetype shown = messages_.size();
            test::EnterEnergy(form_->energyBox, QString::fromLatin1(typed));
            boxesShowNumbersOrNothing(QString::fromLatin1(typed));
            QVERIFY(messages_.size() == shown || form_->resultBox->text().isEmpty());
        }
    }

    // The dialog itself, as the user sees it, for a bad file: one modal box naming the file.
    void realMessageBoxForABadFile() {
        WriteFile(QStringLiteral("qe/x.qe"), FirstLines(12));
        Click(QStringLiteral("x.qe"));
        QStringList seen;
        platform::SetMessageBoxInterceptor(nullptr);
        std::function<void()> answer = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(10, answer);
                return;
            }
            seen << box->text() << box->windowTitle();
            QVERIFY(box->icon() == QMessageBox::Warning);
            QCOMPARE(box->buttons().size(), 1);
            box->button(QMessageBox::Ok)->click();
        };
        QTimer::singleShot(10, answer);
        test::ClickGo(*form_);
        main_.SetUpProgram();
        QCOMPARE(seen,
                 (QStringList{QStringLiteral("qe/x.qe: has only 12 lines; a table needs 132 lines"),
                              QStringLiteral("AlphaRange")}));
        QVERIFY(!QApplication::activeModalWidget());
        CheckTableInUse();
    }

    void fileListsShowOnlyRegularTableFiles() {
        const QDir qe(Abs(QStringLiteral("qe")));
        WriteFile(QStringLiteral("qe/good.qe"), Crlf(IronLines()));
        QVERIFY(qe.mkdir(QStringLiteral("folder.qe")));
        QCOMPARE(::mkfifo(qe.filePath(QStringLiteral("fifo.qe")).toLocal8Bit().constData(), 0644),
                 0);
        QVERIFY(QFile::link(qe.filePath(QStringLiteral("good.qe")),
                            qe.filePath(QStringLiteral("link.qe"))));
        QVERIFY(QFile::link(qe.filePath(QStringLiteral("folder.qe")),
                            qe.filePath(QStringLiteral("link-to-folder.qe"))));
        QVERIFY(QFile::link(qe.filePath(QStringLiteral("fifo.qe")),
                            qe.filePath(QStringLiteral("link-to-fifo.qe"))));
        QVERIFY(QFile::link(qe.filePath(QStringLiteral("loop-b.qe")),
                            qe.filePath(QStringLiteral("loop-a.qe"))));
        QVERIFY(QFile::link(qe.filePath(QStringLiteral("loop-a.qe")),
                            qe.filePath(QStringLiteral("loop-b.qe"))));
        WriteFile(QStringLiteral("qe/good.qe.txt"), "x");
        QElapsedTimer t;
        t.start();
        form_->elementList->SetPath(QStringLiteral("qe"));  // must not block on the FIFO
        QVERIFY(t.elapsed() < HangBoundMs);
        QCOMPARE(test::ListEntries(form_->elementList),
                 (QStringList{Fe, QStringLiteral("good.qe"), QStringLiteral("link.qe")}));
        // The same holds for the compound list.
        QVERIFY(QDir(Abs(QStringLiteral("qec"))).mkdir(QStringLiteral("folder.qec")));
        form_->compoundList->SetPath(QStringLiteral("qec"));
        QCOMPARE(form_->compoundList->ListCount(), 1);
        QCOMPARE(form_->compoundList->ListText(0), Water);
    }

    // Iron ends at 1000 MeV, so its last row lies at x = 13.8168, left of the readout's right
    // edge at 13.82. Real mouse moves in between select row 122.
    void cursorPastTheLastRowSelectsTheLastRow_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("listIndex");  // -2: outside, the selection stays
        QTest::newRow("at the last row") << 13.8168 << 121;
        QTest::newRow("13.818") << 13.818 << 121;
        QTest::newRow("13.8199") << 13.8199 << 121;
        QTest::newRow("just above 13.82") << 13.8202 << -2;
        QTest::newRow("right edge of the canvas") << 16.59 << -2;
        QTest::newRow("just left of midway to row 121") << -0.001 << 120;
        QTest::newRow("just right of midway to row 121") << 0.001 << 121;
    }
    void cursorPastTheLastRowSelectsTheLastRow() {
        QFETCH(double, x);
        QFETCH(int, listIndex);
        QCOMPARE(Module1::Energy[TableRows], 1000.0);
        if (std::abs(x) < 0.01)  // an offset from the midpoint between the last two rows
            x +=
                (MarkerX(Module1::Energy[TableRows - 1]) + MarkerX(Module1::Energy[TableRows])) / 2;
        Form2* chart = platform::Instance<Form2>::IfExists();
        QVERIFY(chart && chart->isVisible());
        platform::PictureBox* pic = chart->Picture1;
        form_->rowList->SetListIndex(3);
        const QRect inner = pic->InnerRect();
        const double localX = platform::PictureBox::BorderPixels +
                              (x - pic->ScaleLeft()) * inner.width() / pic->ScaleWidth();
        const double localY = platform::PictureBox::BorderPixels +
                              (9.0 - pic->ScaleTop()) * inner.height() / pic->ScaleHeight();
        const QPointF local(localX, localY);
        const float userX = static_cast<float>(pic->ToUser(local - QPointF(2, 2)).x());
        QVERIFY2(std::abs(userX - x) < 1e-4, qPrintable(QString::number(userX, 'g', 9)));
        QMouseEvent move(QEvent::MouseMove, local, pic->mapToGlobal(local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pic, &move);
        if (listIndex == -2) {
            QCOMPARE(form_->rowList->ListIndex(), 3);
            QVERIFY(!test::EnergyMarkerVisible() && !test::PowerMarkerVisible());
            return;
        }
        QCOMPARE(form_->rowList->ListIndex(), listIndex);
        const auto row = static_cast<std::size_t>(listIndex + 1);
        QCOMPARE(form_->energyBox->text(),
                 QString::fromStdString(FormatScientific(Module1::Energy[row])));
        QCOMPARE(
            form_->resultBox->text(),
            QString::fromStdString(FormatScientific(Module1::StoppingPower[Power::Total][row])));
        QVERIFY(test::EnergyMarkerVisible() && test::PowerMarkerVisible());
        QCOMPARE(test::EnergyMarkerX(),
                 double(userX));  // above 100 MeV the marker stays at the cursor
    }
};

QTEST_MAIN(BadFilesTest)
#include "bad_files_test.moc"
