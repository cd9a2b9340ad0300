// One table of every control of the three windows, checked against the live windows at start:
// place and size, caption, font, colours, tooltip, tab order, enabled and visible state, and what
// assistive tools read (through QAccessible, as a screen reader asks for it).
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/decoration_line.h"
#include "platform/form_instance.h"
#include "platform/graphical_button.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/picture_box.h"
#include "platform/shape.h"
#include "platform/text_box.h"
#include "tests/ui/main/main_window_fixture.h"
#include "ui/chart/form2.h"
#include "ui/main/form1.h"
#include "ui/main/form3.h"

using namespace alpharange;

namespace {

// Families after substitution of the named fonts.
constexpr const char* Times = "Liberation Serif";
constexpr const char* Gothic = "IPAGothic";
constexpr const char* Mincho = "IPAPMincho";

// A colour as "r,g,b", a palette role of the system ("WindowText", "Button"), "clear" for a
// transparent background, or "" where nothing is checked.
struct Control {
    const char* window;
    const char* name;
    // Twips; a label sized to its caption keeps its anchor. A line gives its ends, x1, y1, x2, y2.
    int left, top, width, height;
    const char* caption;  // a trailing '*' matches a beginning
    const char* family;
    double points;
    bool bold, italic;
    const char* fore;
    const char* back;
    const char* tooltip;
    int tab;  // tab index of a control that takes the focus, -1 for one that does not
    bool enabled;
    const char* accessibleName;  // "" for a part of a caption that another label reads whole
};

// What a screen reader reads as the description where it is not the tooltip.
const std::map<QString, QString> Descriptions = {
    {QStringLiteral("Form1.List1"),
     QStringLiteral("Columns: kinetic energy in MeV; electronic, nuclear and total stopping power "
                    "in MeV cm²/g; CSDA and projected range in g/cm²")},
};

// clang-format off
const Control Controls[] = {
    // window, name, left, top, width, height, caption, font, points, bold, italic, fore, back, tooltip, tab, enabled, accessible name
    {"Form1", "Form1", 225, 510, 11805, 8880, "Alpha-particle (Helium ion) Stopping Power and Range", Gothic, 9.75, false, false, "", "Button", "", -1, true, "Alpha-particle (Helium ion) Stopping Power and Range"},
    {"Form1", "File1", 120, 600, 1455, 5790, "", Times, 12, false, false, "0,0,0", "", "", 0, true, "Z-Elements"},
    {"Form1", "File2", 1680, 600, 2895, 5790, "", Times, 12, false, false, "", "", "", 1, true, "Compounds and Mixtures"},
    {"Form1", "Command2", 3720, 7320, 855, 735, "", Gothic, 12, false, false, "", "0,128,0", " GO ", 5, true, "GO"},
    {"Form1", "Text1", 120, 6735, 4455, 390, "", Times, 12, false, false, "", "", "", 6, true, "Material"},
    {"Form1", "List1", 4800, 840, 6855, 7080, "", Gothic, 9.75, false, false, "0,0,0", "255,255,255", "", 8, true, "Table rows"},
    {"Form1", "Text3", 8640, 8040, 1575, 285, "", Times, 11.25, false, false, "", "192,255,255", "", 10, false, "Kinetic energy of Helium ion"},
    {"Form1", "Text4", 8640, 8400, 1575, 285, "", Times, 11.25, false, false, "", "192,255,255", "", 11, false, "Total stopping power"},
    {"Form1", "Command1", 120, 8040, 855, 615, "", Gothic, 9.75, false, false, "", "0,128,0", " bye ", 13, true, "Exit"},
    {"Form1", "Command3", 120, 7320, 855, 615, "", Gothic, 12, false, false, "", "Button", " 出典 ", 14, true, "Source of the data"},
    {"Form1", "Picture1", 2640, 7560, 480, 480, "", Gothic, 9.75, false, false, "WindowText", "", " モー さわるな ! ", 30, true, "モー さわるな !"},
    {"Form1", "Command4", 8040, 8040, 615, 255, "⇒", Gothic, 9.75, false, false, "", "255,255,192", "", 35, true, "New energy"},
    {"Form1", "Label2", 240, 240, 255, 285, "Z-", Times, 12, false, false, "0,0,192", "clear", "", -1, true, "Z-"},
    {"Form1", "Label1", 540, 240, 825, 285, "Elements", Times, 12, false, false, "0,0,192", "clear", "", -1, true, "Elements"},
    {"Form1", "Label3", 1800, 240, 2385, 285, "Compounds and Mixtures", Times, 12, false, false, "0,0,192", "clear", "", -1, true, "Compounds and Mixtures"},
    {"Form1", "Label28", 4920, 0, 675, 285, "Kinetic", Times, 12, false, false, "0,0,192", "clear", "", -1, true, "Kinetic energy"},
    {"Form1", "Label8", 5040, 240, 615, 375, "energy", Times, 12, false, false, "0,0,192", "clear", "", -1, true, ""},
    {"Form1", "Label7", 5160, 600, 495, 255, "MeV", Times, 11.25, false, false, "0,0,192", "clear", "", -1, true, "MeV"},
    {"Form1", "Label9", 6840, 15, 1485, 285, "Stopping Power", Times, 12, false, false, "0,0,192", "clear", "", -1, true, "Stopping Power"},
    {"Form1", "Label10", 6120, 300, 915, 255, "Electronic", Times, 11.25, false, false, "0,0,192", "clear", "", -1, true, "Electronic"},
    {"Form1", "Label12", 7200, 300, 735, 255, "Nuclear", Times, 11.25, false, false, "0,0,192", "clear", "", -1, true, "Nuclear"},
    {"Form1", "Label13", 8280, 300, 465, 255, "Total", Times, 11.25, false, false, "0,0,192", "clear", "", -1, true, "Total"},
    {"Form1", "Label29", 7170, 600, 495, 255, "MeV", Times, 11.25, false, false, "0,0,192", "clear", "", -1, true, "MeV cm²/g"},
    {"Form1", "Label17(1)", 7695, 600, 285, 255, "cm", Times, 11.25, false, false, "0,0,192", "clear", "", -1, true, ""},
    {"Form1", "Label19(1)", 7980, 600, 105, 225, "2", Times, 9, false, false, "0,0,192", "clear", "", -1, true, ""},
    {"Form1", "Label18(1)", 8070, 600, 195, 255, "/g", Times, 11.25, false, false, "0,0,192", "clear", "", -1, true, ""},
    {"Form1", "Label16", 9720, 15, 585, 255, "Range", Times, 11.25, false, false, "0,0,192", "clear", "", -1, true, "Range"},
    {"Form1", "Label22", 9360, 300, 525, 225, "CSDA", Times, 9.75, false, false, "0,0,192", "clear", "", -1, true, "CSDA"},
    {"Form1", "Label24", 10320, 300, 855, 255, "Projected", Times, 11.25, false, false, "0,0,192", "clear", "", -1, true, "Projected"},
    {"Form1", "Label17(3)", 9840, 600, 465, 255, "g/cm", Times, 11.25, false, false, "0,0,192", "clear", "", -1, true, "g/cm²"},
    {"Form1", "Label19(3)", 10380, 600, 105, 225, "2", Times, 9, false, false, "0,0,192", "clear", "", -1, true, ""},
    {"Form1", "Label11", 4800, 8040, 3255, 285, "Kinetic energy of Helium ion", Times, 11.25, false, false, "", "255,255,192", "", -1, true, "Kinetic energy of Helium ion"},
    {"Form1", "Label26", 10200, 8040, 1455, 285, "MeV", Times, 9.75, false, false, "", "255,255,192", "", -1, true, "MeV"},
    {"Form1", "Label25", 4800, 8400, 3855, 285, "Total stopping power", Times, 11.25, false, false, "", "255,255,192", "", -1, true, "Total stopping power"},
    {"Form1", "Label27", 10200, 8400, 1455, 285, "MeV cm2/g", Times, 9.75, false, false, "", "255,255,192", "", -1, true, "MeV cm2/g"},
    {"Form1", "Label14", 1800, 7680, 330, 315, "α", Mincho, 15.75, true, false, "255,0,0", "clear", " alpha particle = helium ion ", -1, true, "α"},
    {"Form1", "Label6", 1500, 8520, 2430, 225, "AlphaRange *", Times, 9, false, false, "64,64,64", "clear", "", -1, true, "AlphaRange *"},
    {"Form1", "TablesLine", 120, 6420, 4455, 255, "Listed: the bundled tables", Times, 9, false, false, "64,64,64", "clear", "the bundled tables: /tables", -1, true, "Listed: the bundled tables"},
    {"Form1", "Shape1", 1680, 7680, 615, 375, "", nullptr, 0, false, false, "WindowText", "", "", -1, true, ""},
    {"Form1", "Line1", 2280, 7920, 2520, 7800, "", nullptr, 0, false, false, "WindowText", "", "", -1, true, ""},
    {"Form1", "Line2", 2280, 7800, 2520, 7800, "", nullptr, 0, false, false, "WindowText", "", "", -1, true, ""},
    {"Form1", "Line3", 2280, 7800, 2280, 7920, "", nullptr, 0, false, false, "Button", "", "", -1, true, ""},

    {"Form2", "Form2", 12045, 630, 8145, 8220, "", nullptr, 0, false, false, "", "", "", -1, true, ""},
    {"Form2", "Picture1", 120, 120, 7935, 7935, "", Times, 12, false, false, "255,255,255", "0,0,128", "", 0, true, "Stopping power chart"},
    {"Form2", "Command1", 120, 7800, 975, 375, "Close", Times, 11.25, false, false, "", "", "", 1, true, "Close"},

    {"Form3", "Form3", 1245, 3000, 5925, 2940, "", nullptr, 0, false, false, "", "", "", -1, true, "Source of the data"},
    {"Form3", "Label1", 240, 240, 960, 255, "Data from", Times, 11.25, false, true, "", "clear", "", -1, true, "Data from"},
    {"Form3", "Label3", 480, 600, 3675, 285, "Stopping-Power and Range Tables for", Times, 12, false, true, "", "clear", "", -1, true, "Stopping-Power and Range Tables for"},
    {"Form3", "Label5", 1680, 840, 3555, 285, "Electrons, Protons, and Helium Ions.", Times, 12, false, true, "", "clear", "", -1, true, "Electrons, Protons, and Helium Ions."},
    {"Form3", "Label7", 480, 1200, 4815, 285, "M. J. Berger, J. S. Coursey, M. A. Zucker and J. Chang", Times, 12, false, true, "", "clear", "", -1, true, "M. J. Berger, J. S. Coursey, M. A. Zucker and J. Chang"},
    {"Form3", "Label2", 600, 1680, 1260, 285, "NISTIR-4999", Times, 12, false, true, "", "clear", "", -1, true, "NISTIR-4999"},
    {"Form3", "Label4", 600, 2040, 4575, 285, "National Institute of Standards and Technology", Times, 12, false, true, "", "clear", "", -1, true, "National Institute of Standards and Technology"},
    {"Form3", "Command1", 2520, 2520, 855, 375, "Close", Times, 9.75, false, true, "", "", "", 0, true, "Close"},
    {"Form3", "Shape2", 15, 0, 5895, 2895, "", nullptr, 0, false, false, "255,255,255", "", "", -1, true, ""},
    {"Form3", "Shape1", 25, 25, 5895, 2895, "", nullptr, 0, false, false, "WindowText", "", "", -1, true, ""},
};
// clang-format on

int Px(int twips) { return (twips + 7) / 15; }

QString Rgb(const QColor& c) {
    return c.isValid() ? QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue())
                       : QStringLiteral("none");
}

// The expected colour as "r,g,b".
QString Expected(const char* colour) {
    const QString c = QString::fromUtf8(colour);
    if (c == QLatin1String("WindowText"))
        return Rgb(QApplication::palette().color(QPalette::WindowText));
    if (c == QLatin1String("Button")) return Rgb(QApplication::palette().color(QPalette::Button));
    return c;
}

QString ForeColour(QWidget* w) {
    if (auto* p = qobject_cast<platform::PictureBox*>(w)) return Rgb(p->ForeColor());
    if (auto* s = qobject_cast<platform::Shape*>(w)) return Rgb(s->BorderColor());
    if (auto* l = qobject_cast<platform::DecorationLine*>(w)) return Rgb(l->BorderColor());
    if (qobject_cast<QLabel*>(w)) return Rgb(w->palette().color(QPalette::WindowText));
    return Rgb(w->palette().color(QPalette::Active, QPalette::Text));
}

QString BackColour(QWidget* w) {
    if (auto* p = qobject_cast<platform::PictureBox*>(w)) return Rgb(p->BackColor());
    if (auto* b = qobject_cast<platform::GraphicalButton*>(w)) return Rgb(b->BackColor());
    if (qobject_cast<QLabel*>(w))
        return w->autoFillBackground() ? Rgb(w->palette().color(QPalette::Window))
                                       : QStringLiteral("clear");
    if (w->isWindow()) return Rgb(w->palette().color(QPalette::Window));
    return Rgb(w->palette().color(QPalette::Active, QPalette::Base));
}

QString Caption(QWidget* w) {
    if (w->isWindow()) return w->windowTitle();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* t = qobject_cast<QLineEdit*>(w)) return t->text();
    return QString();
}

QString Accessible(QWidget* w, QAccessible::Text what) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(what) : QStringLiteral("(no accessible interface)");
}

void CheckText(const QString& actual, const char* expected, const char* what) {
    QString e = QString::fromUtf8(expected);
    if (e.endsWith(QLatin1Char('*'))) {
        e.chop(1);
        QVERIFY2(actual.startsWith(e), qPrintable(QStringLiteral("%1 '%2'").arg(what, actual)));
    } else {
        QVERIFY2(actual == e,
                 qPrintable(QStringLiteral("%1 '%2', expected '%3'").arg(what, actual, e)));
    }
}

}  // namespace

class ControlsTest : public QObject {
    Q_OBJECT
    test::MainWindowFixture main_;
    std::map<QString, QWidget*> windows_;

  private slots:
    void initTestCase() {
        main_.SetUpProgram();
        SetListedTablesSources(QStringLiteral("Listed: the bundled tables"),
                               QStringLiteral("the bundled tables: /tables"));
        QVERIFY(main_.Start({QStringLiteral("26-Fe.qe")}, {}));
        windows_[QStringLiteral("Form1")] = &main_.form();
        windows_[QStringLiteral("Form2")] = &platform::Instance<Form2>::Get();
        windows_[QStringLiteral("Form3")] = &platform::Instance<Form3>::Get();
        for (const auto& [name, w] : windows_) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
        main_.form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main_.form()));
    }
    void cleanupTestCase() { main_.Stop(); }

    void control_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < static_cast<int>(std::size(Controls)); ++i)
            QTest::addRow("%s.%s", Controls[i].window, Controls[i].name) << i;
    }
    void control() {
        QFETCH(int, row);
        const Control& c = Controls[row];
        QWidget* window = windows_.at(QString::fromLatin1(c.window));
        const QString name = QString::fromUtf8(c.name);
        QWidget* w = name == window->objectName() ? window : window->findChild<QWidget*>(name);
        QVERIFY2(w, "no control of that name");
        if (w != window) QCOMPARE(w->window(), window);

        // Place and size: a label sized to its caption may grow, around its centre when centred.
        const QRect box(Px(c.left), Px(c.top), Px(c.width), Px(c.height));
        auto* label = qobject_cast<platform::Label*>(w);
        auto* line = qobject_cast<platform::DecorationLine*>(w);
        if (line) {
            QCOMPARE(line->Segment(), QLine(Px(c.left), Px(c.top), Px(c.width), Px(c.height)));
        } else if (label && label->size() != box.size()) {
            QCOMPARE(label->y(), box.y());
            QVERIFY2(
                label->width() >= box.width() && label->height() >= box.height(),
                qPrintable(QStringLiteral("%1 x %2").arg(label->width()).arg(label->height())));
            if (label->alignment() & Qt::AlignHCenter)
                QVERIFY(std::abs(2 * label->x() + label->width() - 2 * box.x() - box.width()) <= 1);
            else
                QCOMPARE(label->x(), box.x());
        } else if (w->isWindow() && w != &main_.form()) {
            // At its place, or, where that runs off the screen, moved just onto it. (The main
            // window keeps its place.)
            const QRect screen = w->screen()->availableGeometry();
            const QRect frame = w->frameGeometry();
            const int right = screen.right() - (frame.right() - w->geometry().right());
            QCOMPARE(w->size(), box.size());
            QCOMPARE(w->geometry().y(), box.y());
            QCOMPARE(w->geometry().x(), std::min(box.x(), right + 1 - box.width()));
            QVERIFY(screen.contains(frame) || box.bottom() > screen.bottom());
        } else {
            QCOMPARE(w->geometry(), box);
        }

        CheckText(Caption(w), c.caption, "caption");
        if (c.family) {
            auto* canvas = qobject_cast<platform::PictureBox*>(w);
            const QFont font = canvas ? canvas->TextFont() : w->font();
            QCOMPARE(QFontInfo(font).family(), QString::fromLatin1(c.family));
            QCOMPARE(font.pointSizeF(), c.points);
            QCOMPARE(font.bold(), c.bold);
            QCOMPARE(font.italic(), c.italic);
        }
        if (*c.fore) QCOMPARE(ForeColour(w), Expected(c.fore));
        if (*c.back) QCOMPARE(BackColour(w), Expected(c.back));
        QCOMPARE(w->toolTip(), QString::fromUtf8(c.tooltip));
        QCOMPARE(w->isEnabled(), c.enabled);
        QVERIFY(w->isVisible());
        if (w != window) QCOMPARE(w->focusPolicy() != Qt::NoFocus, c.tab >= 0);

        // What a screen reader says: the name, and the tooltip as the description.
        CheckText(Accessible(w, QAccessible::Name), c.accessibleName, "accessible name");
        const auto described = Descriptions.find(QStringLiteral("%1.%2").arg(c.window, name));
        QCOMPARE(Accessible(w, QAccessible::Description), described != Descriptions.end()
                                                              ? described->second
                                                              : QString::fromUtf8(c.tooltip));
        // A part of a caption read whole elsewhere is left out of what is read.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        QCOMPARE(a->state().invisible, label && !*c.accessibleName);
    }

    // Windows are read as windows: the main window a frame, the two others dialogs.
    void windowsAreFramesAndDialogs() {
        const std::map<QString, QAccessible::Role> roles = {
            {QStringLiteral("Form1"), QAccessible::Window},
            {QStringLiteral("Form2"), QAccessible::Dialog},
            {QStringLiteral("Form3"), QAccessible::Dialog}};
        for (const auto& [name, role] : roles)
            QCOMPARE(QAccessible::queryAccessibleInterface(windows_.at(name))->role(), role);
        // The chart's canvas is a picture.
        QCOMPARE(QAccessible::queryAccessibleInterface(platform::Instance<Form2>::Get().Picture1)
                     ->role(),
                 QAccessible::Graphic);
    }

    // Tab moves through the controls that take the focus in the order of their tab indices.
    void tabOrderFollowsTheTabIndices() {
        for (const auto& [windowName, window] : windows_) {
            std::vector<const Control*> focusable;
            for (const Control& c : Controls)
                if (windowName == QLatin1String(c.window) && c.tab >= 0) focusable.push_back(&c);
            std::sort(focusable.begin(), focusable.end(),
                      [](const Control* a, const Control* b) { return a->tab < b->tab; });
            QStringList expected, chain;
            for (const Control* c : focusable) expected << QString::fromUtf8(c->name);
            QWidget* first = window->findChild<QWidget*>(expected.first());
            QWidget* w = first;
            do {
                if (w->focusPolicy() & Qt::TabFocus) chain << w->objectName();
                w = w->nextInFocusChain();
            } while (w != first && chain.size() < 40);
            QCOMPARE(chain, expected);
        }
    }

    // Every child widget of the three windows is in the table (the controls of a window that
    // scrolls its form, of the form's surface).
    void tableHasEveryControl() {
        for (const auto& [windowName, window] : windows_) {
            QStringList inTable;
            for (const Control& c : Controls)
                if (windowName == QLatin1String(c.window)) inTable << QString::fromUtf8(c.name);
            QWidget* surface = window->findChild<QWidget*>(QStringLiteral("FormSurface"));
            for (QWidget* w :
                 (surface ? surface : window)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                QVERIFY2(inTable.contains(w->objectName()),
                         qPrintable(windowName + QStringLiteral(": ") + w->objectName()));
        }
    }

    // The chart window's name is its caption, which the drawing sets.
    void chartWindowIsNamedByItsCaption() {
        test::MainWindowFixture& m = main_;
        Form1& form = m.form();
        form.elementList->SetListIndex(0);
        form.Command2_Click();
        Form2& chart = platform::Instance<Form2>::Get();
        QCOMPARE(chart.windowTitle(), QStringLiteral("  IRON"));
        QCOMPARE(Accessible(&chart, QAccessible::Name), QStringLiteral("  IRON"));
    }
};

QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
