// The soak: drives the real windows offscreen for a long while and checks as it goes.
//
//   alpharange_soak TABLES_DIR GO_CYCLES MOUSE_MOVES ENERGY_ENTRIES [SEED]
//
// TABLES_DIR holds the qe and qec folders (the bundled set the build writes). After a warm-up
// (one GO over every table, with moves and entries), GO_CYCLES presses of GO go round all the
// tables, each clicked in its file list first; between them come MOUSE_MOVES mouse moves over
// the chart's canvas (inside the readout area, on its edges and outside it) and ENERGY_ENTRIES
// energies typed into the energy box with Enter (valid, invalid and extreme). Now and then the
// chart window is closed by its close box or hidden by its Close button before GO.
//
// Checked throughout: every GO lists 122 rows and captions the chart with the title; the
// energy and result boxes are empty or show a number in the form 0.000E+00; a move inside the
// readout area selects the row nearest to the cursor and shows it, a move outside it hides the
// markers and changes nothing else; an entry shows the lookup's answer or, out of range, one
// message and two empty boxes. Resident memory is read after the warm-up and at the end (and
// not judged in a build with AddressSanitizer).
// Exit status: 0 all well, 1 a check failed, 2 memory grew by more than 2 MiB, 3 bad arguments.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "calc/quantity.h"
#include "data/lookup.h"
#include "data/material_table.h"
#include "data/number_format.h"
#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/file_list_box.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/line_control.h"
#include "platform/message_box.h"
#include "platform/picture_box.h"
#include "tests/address_sanitizer.h"
#include "tests/ui/main/form1_driver.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/chart_readout.h"
#include "ui/chart/form2.h"
#include "ui/main/form1.h"

using namespace alpharange;

namespace {

constexpr long MaxGrowthBytes = 2L * 1024 * 1024;

// Under AddressSanitizer freed memory is held in quarantine, so resident memory grows by design
// and says nothing about leaks: the growth is reported, not judged.
constexpr bool JudgeMemory = !alpharange::testing::AddressSanitizer;

long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

struct Longest {
    qint64 ns = 0;
    QString what;
    void Take(qint64 t, const QString& w) {
        if (t > ns) {
            ns = t;
            what = w;
        }
    }
};

class Soak {
  public:
    explicit Soak(quint32 seed) : rng_(seed) {}

    bool Start() {
        platform::InstallFontSubstitutions();
        platform::SetMessageBoxInterceptor([this](const QString& text) { messages_ << text; });
        platform::SetEndProgramHook([this] { Fail(QStringLiteral("the program ended")); });
        form_ = &platform::Instance<Form1>::Get();
        form_->show();
        for (platform::FileListBox* list : {form_->elementList, form_->compoundList})
            for (const QString& name : test::ListEntries(list)) tables_.emplace_back(list, name);
        return !tables_.empty();
    }

    std::size_t TableCount() const { return tables_.size(); }

    // One GO on table t, then moves and entries.
    // Now and then the entries come with the chart window gone (discarded by its close box, so
    // that the next use creates it afresh) or hidden by its Close button.
    void Cycle(long t, long moves, long entries) {
        Go(static_cast<std::size_t>(t) % tables_.size());
        for (long i = 0; i < moves; ++i) Move();
        if (Form2* chart = Chart()) {
            if (t % 10 == 3) {
                chart->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                Check(!Chart(), QStringLiteral("the chart's close box left it in place"));
            } else if (t % 10 == 7) {
                QTest::mouseClick(chart->Command1, Qt::LeftButton);
                Check(!chart->isVisible(),
                      QStringLiteral("the chart's Close button left it shown"));
            }
        }
        for (long i = 0; i < entries; ++i) Entry();
    }

    long failures() const { return failures_; }
    long gos() const { return gos_; }
    long moves() const { return moves_; }
    long entries() const { return entries_; }
    QString Mix() const {
        return QStringLiteral(
                   "moves checked inside the readout area %1, outside %2; entries looked up %3, "
                   "refused %4")
            .arg(inside_)
            .arg(outside_)
            .arg(accepted_)
            .arg(refused_);
    }
    const Longest& longestGo() const { return longestGo_; }
    const Longest& longestMove() const { return longestMove_; }
    const Longest& longestEntry() const { return longestEntry_; }

  private:
    void Fail(const QString& what) {
        if (++failures_ <= 20) std::fprintf(stderr, "FAIL: %s\n", qPrintable(what));
    }
    void Check(bool ok, const QString& what) {
        if (!ok) Fail(what);
    }

    // The boxes are empty or show a number in the form 0.000E+00.
    void CheckBoxes(const QString& after) {
        static const QRegularExpression number(QStringLiteral("^[0-9]\\.[0-9]{3}E[+-][0-9]{2}$"));
        for (platform::TextBox* box : {form_->energyBox, form_->resultBox}) {
            const QString t = box->text();
            Check(t.isEmpty() || number.match(t).hasMatch(),
                  after + QStringLiteral(": ") + box->objectName() + QStringLiteral(" shows '") +
                      t + '\'');
        }
    }

    Form2* Chart() const { return platform::Instance<Form2>::IfExists(); }

    void Go(std::size_t t) {
        const auto& [list, name] = tables_[t];
        const qsizetype shown = messages_.size();
        QElapsedTimer timer;
        timer.start();
        const bool clicked = test::ClickFile(list, name);
        test::ClickGo(*form_);
        longestGo_.Take(timer.nsecsElapsed(), name);
        ++gos_;
        const QString what = QStringLiteral("GO on ") + name;
        Check(clicked, what + QStringLiteral(": the file list did not select it"));
        Check(messages_.size() == shown, what + QStringLiteral(": message ") +
                                             (messages_.isEmpty() ? QString() : messages_.last()));
        Check(form_->rowList->ListCount() == TableRows,
              what + QStringLiteral(": List1 has ") + QString::number(form_->rowList->ListCount()) +
                  " entries");
        Check(form_->rowList->ListIndex() == -1, what + QStringLiteral(": a row is selected"));
        Check(Chart() && Chart()->isVisible(), what + QStringLiteral(": no chart window"));
        Check(Chart() && Chart()->windowTitle() == QStringLiteral("  ") + Q(Module1::MaterialTitle),
              what + QStringLiteral(": chart caption"));
        Check(form_->titleBox->text() == Q(Module1::MaterialTitle),
              what + QStringLiteral(": title box"));
        Check(form_->energyBox->text().isEmpty() && form_->resultBox->text().isEmpty(),
              what + QStringLiteral(": boxes"));
    }

    // A position in Picture1's own pixels: inside, on the edges of the box and of the readout
    // area, just outside, or far away.
    QPointF RandomPosition(platform::PictureBox* pic) {
        const double w = pic->width(), h = pic->height();
        const double b = platform::PictureBox::BorderPixels;
        const QRect inner = pic->InnerRect();
        auto pixelX = [&](double x) {
            return b + (x - pic->ScaleLeft()) * inner.width() / pic->ScaleWidth();
        };
        auto pixelY = [&](double y) {
            return b + (y - pic->ScaleTop()) * inner.height() / pic->ScaleHeight();
        };
        auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * rng_.generateDouble(); };
        switch (rng_.bounded(5)) {
            case 0:
            case 1:
                return {uniform(0, w), uniform(0, h)};
            case 2: {  // on an edge of the readout area, give or take a hair
                const double edgesX[] = {pixelX(0), pixelX(ReadoutMaxX), pixelX(13.8168)};
                const double edgesY[] = {pixelY(0), pixelY(ReadoutMaxY)};
                const double hair = uniform(-0.05, 0.05);
                if (rng_.bounded(2)) return {edgesX[rng_.bounded(3)] + hair, uniform(0, h)};
                return {uniform(0, w), edgesY[rng_.bounded(2)] + hair};
            }
            case 3: {  // on the box's own edges
                const double xs[] = {0, 1, b, w - b - 1, w - 1, w};
                const double ys[] = {0, 1, b, h - b - 1, h - 1, h};
                return {xs[rng_.bounded(6)], ys[rng_.bounded(6)]};
            }
            default:
                return {uniform(-300, w + 300), uniform(-300, h + 300)};  // mostly outside
        }
    }

    void Move() {
        Form2* chart = Chart();
        if (!chart || !chart->isVisible()) return;
        platform::PictureBox* pic = chart->Picture1;
        const QPointF local = RandomPosition(pic);
        const int indexBefore = form_->rowList->ListIndex();
        const QString t3 = form_->energyBox->text(), t4 = form_->resultBox->text();
        const bool throughTheWindow = rng_.bounded(16) == 0;
        QElapsedTimer timer;
        timer.start();
        if (throughTheWindow) {
            // As the window system delivers it: to whatever lies under the pointer.
            QTest::mouseMove(pic, local.toPoint());
        } else {
            // Now and then with a button held, as in a drag that leaves the box.
            const Qt::MouseButtons held = rng_.bounded(8) == 0 ? Qt::LeftButton : Qt::NoButton;
            const Qt::KeyboardModifiers keys =
                rng_.bounded(8) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
            QMouseEvent move(QEvent::MouseMove, local, pic->mapToGlobal(local), Qt::NoButton, held,
                             keys);
            QApplication::sendEvent(pic, &move);
        }
        longestMove_.Take(timer.nsecsElapsed(),
                          QStringLiteral("move to %1, %2").arg(local.x()).arg(local.y()));
        ++moves_;
        const QString what = QStringLiteral("move to (%1, %2)").arg(local.x()).arg(local.y());
        CheckBoxes(what);
        if (throughTheWindow) return;

        const QPointF user = pic->ToUser(local - QPointF(platform::PictureBox::BorderPixels,
                                                         platform::PictureBox::BorderPixels));
        const float x = static_cast<float>(user.x()), y = static_cast<float>(user.y());
        const bool inside = !(x < 0.0f || x > ReadoutMaxX || y < 0.0f || y > ReadoutMaxY);
        ++(inside ? inside_ : outside_);
        if (!inside) {
            Check(form_->rowList->ListIndex() == indexBefore,
                  what + QStringLiteral(": outside, the selection changed"));
            Check(form_->energyBox->text() == t3 && form_->resultBox->text() == t4,
                  what + QStringLiteral(": outside, the boxes changed"));
            Check(!chart->Line1->Visible() && !chart->Line2->Visible(),
                  what + QStringLiteral(": outside, markers shown"));
            Check(pic->MousePointer() == 0, what + QStringLiteral(": outside, no arrow"));
            return;
        }
        const int index = form_->rowList->ListIndex();
        Check(index >= 0 && index < TableRows, what + QStringLiteral(": inside, no row selected"));
        if (index < 0 || index >= TableRows) return;
        const auto row = static_cast<std::size_t>(index + 1);
        // The row selected is the nearest one (within the single-precision search's slack).
        double nearest = 1e300;
        for (std::size_t i = 1; i <= static_cast<std::size_t>(TableRows); ++i)
            nearest = std::min(nearest, std::abs(double{x} - MarkerX(Module1::Energy[i])));
        Check(std::abs(double{x} - MarkerX(Module1::Energy[row])) <= nearest + 1e-5,
              what + QStringLiteral(": row ") + QString::number(row) +
                  QStringLiteral(" is not the nearest"));
        Check(form_->energyBox->text() == Q(FormatScientific(Module1::Energy[row])) &&
                  form_->resultBox->text() ==
                      Q(FormatScientific(Module1::StoppingPower[Power::Total][row])),
              what + QStringLiteral(": boxes do not show row ") + QString::number(row));
        Check(chart->Line1->Visible() && chart->Line2->Visible(),
              what + QStringLiteral(": inside, markers hidden"));
        Check(chart->Line2->Y1() == y,
              what + QStringLiteral(": horizontal marker not at the cursor"));
        Check(pic->MousePointer() == 2, what + QStringLiteral(": inside, no crosshair"));
    }

    QString RandomEnergyText() {
        static const QStringList fixed = {"",
                                          "abc",
                                          "-1",
                                          "1e999",
                                          "nan",
                                          "0.001",
                                          "10000",
                                          "1000.0001",
                                          "1000",
                                          "1e-3",
                                          "1E+04",
                                          "0.0009999",
                                          "10000.0001",
                                          "inf",
                                          "-inf",
                                          "-0",
                                          "  5  ",
                                          "5,5",
                                          "1e-999",
                                          "+5",
                                          ".5",
                                          "5.",
                                          "1e",
                                          "0x10",
                                          "1.000E+02",
                                          "100",
                                          "99.99999",
                                          "0.0010000001",
                                          QString(300, '9'),
                                          QStringLiteral("0.") + QString(300, '0') + "1",
                                          QStringLiteral("١٢"),
                                          QStringLiteral("１０"),
                                          "5e-1e2",
                                          "--5",
                                          "5 MeV",
                                          "1e+308",
                                          "4.9406564584124654e-324"};
        switch (rng_.bounded(4)) {
            case 0:
                return fixed[static_cast<int>(rng_.bounded(static_cast<quint32>(fixed.size())))];
            case 1: {  // a random number, log-uniform from 1e-5 to 1e6 MeV
                const double e = std::pow(10.0, -5 + 11 * rng_.generateDouble());
                const char formats[] = {'g', 'e', 'f', 'E'};
                const char format =
                    formats[rng_.bounded(4)];  // drawn in this order, whatever the compiler
                const int precision = static_cast<int>(rng_.bounded(12));
                return QString::number(e, format, precision);
            }
            case 2: {  // random characters
                static const QString alphabet = QStringLiteral("0123456789.eE+-, abcxyzäΩ\u00a0");
                QString s;
                const int n = static_cast<int>(rng_.bounded(12));
                for (int i = 0; i < n; ++i)
                    s += alphabet[static_cast<int>(
                        rng_.bounded(static_cast<quint32>(alphabet.size())))];
                return s;
            }
            default: {  // a valid energy within the table
                const double e = std::pow(10.0, -3 + 6 * rng_.generateDouble());
                return QString::number(e, 'g', 6);
            }
        }
    }

    // Types text key by key; characters beyond ASCII come as keys that carry the character.
    static void TypeInto(QWidget* box, const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
                QTest::keyClick(box, static_cast<char>(c.unicode()));
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
        }
    }

    void Entry() {
        if (!form_->energyBox->isEnabled()) return;
        const QString text = RandomEnergyText();
        const qsizetype shown = messages_.size();
        QElapsedTimer timer;
        timer.start();
        form_->energyBox->setText(QString());
        TypeInto(form_->energyBox, text);
        const QString typed = form_->energyBox->text();
        QTest::keyClick(form_->energyBox, Qt::Key_Return);
        longestEntry_.Take(timer.nsecsElapsed(),
                           QStringLiteral("entry '") +
                               (text.size() > 40 ? text.left(37) + QStringLiteral("...") : text) +
                               '\'');
        ++entries_;
        const QString what = QStringLiteral("entry '") + text + '\'';
        Check(typed == text, what + QStringLiteral(": the box took '") + typed + '\'');
        CheckBoxes(what);
        // What the box takes: the energy grammar (a bare number in MeV, or a number and its
        // unit), refused in its own words where it is no energy; the lookup at the energy read.
        const std::string trimmed = typed.trimmed().toStdString();
        std::string energy = trimmed;
        QString refusal;
        if (!trimmed.empty()) {
            const calc::Result<calc::Quantity> q =
                calc::ParseQuantity(trimmed, calc::QuantityKind::Energy);
            if (q) {
                energy = FormatShortest(calc::InBase(*q));
            } else {
                refusal = Q(q.error());
            }
        }
        if (!refusal.isEmpty()) {
            ++refused_;
            Check(messages_.size() == shown + 1 && messages_.last() == refusal,
                  what + QStringLiteral(": messages ") +
                      messages_.mid(shown).join(QStringLiteral(" | ")));
            Check(form_->energyBox->text().isEmpty() && form_->resultBox->text().isEmpty(),
                  what + QStringLiteral(": the boxes were not emptied"));
            return;
        }
        const LookupResult r = LookupStoppingPower(Module1::MaterialTable, energy);
        ++(r.InRange ? accepted_ : refused_);
        if (r.InRange) {
            Check(messages_.size() == shown,
                  what + QStringLiteral(": a message for an energy in range"));
            Check(form_->energyBox->text() == Q(r.EnergyText) &&
                      form_->resultBox->text() == Q(r.TotalPowerText),
                  what + QStringLiteral(": the boxes do not show the lookup"));
            Form2* chart = Chart();
            Check(!chart || (chart->Line1->Visible() && chart->Line2->Visible()),
                  what + QStringLiteral(": markers"));
        } else {
            Check(messages_.size() == shown + 1 &&
                      messages_.last() == QStringLiteral("This value is out of range."),
                  what + QStringLiteral(": messages ") +
                      messages_.mid(shown).join(QStringLiteral(" | ")));
            Check(form_->energyBox->text().isEmpty() && form_->resultBox->text().isEmpty(),
                  what + QStringLiteral(": the boxes were not emptied"));
        }
    }

    QRandomGenerator rng_;
    Form1* form_ = nullptr;
    std::vector<std::pair<platform::FileListBox*, QString>> tables_;
    QStringList messages_;
    long failures_ = 0, gos_ = 0, moves_ = 0, entries_ = 0;
    long inside_ = 0, outside_ = 0, accepted_ = 0, refused_ = 0;
    Longest longestGo_, longestMove_, longestEntry_;
};

// Qt's own warnings go to stderr, except the offscreen platform's word that it cannot raise a
// window, which comes with every GO.
void Messages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (text.contains(QStringLiteral("does not support raise()"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (type == QtFatalMsg) std::abort();
}

double Ms(qint64 ns) { return static_cast<double>(ns) / 1e6; }

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(Messages);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool ok[4] = {args.size() >= 5 && args.size() <= 6, true, true, true};
    const long cycles = args.value(2).toLong(&ok[1]);
    const long moves = args.value(3).toLong(&ok[2]);
    const long entries = args.value(4).toLong(&ok[3]);
    const quint32 seed = args.size() == 6 ? args.value(5).toUInt() : 20240607u;
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || cycles < 1 || moves < 0 || entries < 0) {
        std::fprintf(
            stderr,
            "usage: alpharange_soak TABLES_DIR GO_CYCLES MOUSE_MOVES ENERGY_ENTRIES [SEED]\n");
        return 3;
    }
    if (!QDir::setCurrent(args[1]) || !QDir(QStringLiteral("qe")).exists()) {
        std::fprintf(stderr, "alpharange_soak: %s holds no qe folder\n", qPrintable(args[1]));
        return 3;
    }

    QElapsedTimer total;
    total.start();
    Soak soak(seed);
    if (!soak.Start()) {
        std::fprintf(stderr, "alpharange_soak: no table files listed in %s\n", qPrintable(args[1]));
        return 3;
    }
    // Warm-up: every table once, with moves and entries in the same proportion as later.
    const long tables = static_cast<long>(soak.TableCount());
    for (long t = 0; t < tables; ++t)
        soak.Cycle(t, std::min(moves / cycles + 1, 100L), std::min(entries / cycles + 1, 10L));
    platform::DoEvents();
    const long warm = ResidentBytes();
    const double warmSeconds = static_cast<double>(total.elapsed()) / 1000;

    for (long c = 0; c < cycles; ++c) {
        const long m = moves * (c + 1) / cycles - moves * c / cycles;
        const long e = entries * (c + 1) / cycles - entries * c / cycles;
        soak.Cycle(c, m, e);
    }
    platform::DoEvents();
    const long end = ResidentBytes();
    const long growth = end - warm;

    std::printf("tables: %ld; warm-up %.1f s\n", tables, warmSeconds);
    std::printf("done: %ld GO, %ld mouse moves, %ld energy entries in %.1f s (warm-up included)\n",
                soak.gos(), soak.moves(), soak.entries(),
                static_cast<double>(total.elapsed()) / 1000);
    std::printf("%s\n", qPrintable(soak.Mix()));
    std::printf(
        "resident memory: %.2f MiB after warm-up, %.2f MiB at the end, growth %+.1f KiB (limit %ld "
        "KiB)\n",
        static_cast<double>(warm) / 1048576, static_cast<double>(end) / 1048576,
        static_cast<double>(growth) / 1024, MaxGrowthBytes / 1024);
    std::printf("longest GO: %.2f ms (%s)\n", Ms(soak.longestGo().ns),
                qPrintable(soak.longestGo().what));
    std::printf("longest mouse move: %.2f ms (%s)\n", Ms(soak.longestMove().ns),
                qPrintable(soak.longestMove().what));
    std::printf("longest energy entry: %.2f ms (%s)\n", Ms(soak.longestEntry().ns),
                qPrintable(soak.longestEntry().what));
    std::printf("failed checks: %ld\n", soak.failures());
    std::fflush(stdout);
    platform::Instance<Form2>::Discard();
    platform::Instance<Form1>::Discard();
    if (soak.failures() > 0) return 1;
    if (!JudgeMemory) {
        std::printf("memory growth not judged: built with AddressSanitizer\n");
        return 0;
    }
    if (growth > MaxGrowthBytes) return 2;
    return 0;
}
