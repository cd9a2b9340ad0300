// The controls of Form1: places, sizes, colours, fonts, tooltips and the focus order.
#include <QFontMetricsF>

#include "platform/control_name.h"
#include "platform/fonts.h"
#include "platform/picture_label.h"
#include "platform/readable_colours.h"
#include "platform/screen_placement.h"
#include "platform/scrolling_form.h"
#include "platform/twips.h"
#include "ui/main/form1.h"
#include "ui/main/pictures.h"

#ifndef ALPHARANGE_VERSION
#define ALPHARANGE_VERSION "0"
#endif

namespace alpharange {
namespace {

using platform::NamedFont;
using platform::TwipsRect;

const QColor Blue(0, 0, 192);
const QColor PaleYellow(255, 255, 192);
const QColor PaleCyan(192, 255, 255);
const QColor DarkGreen(0, 128, 0);

using platform::MakeControl;

// Half-width characters of the row list are 7 pixels apart, so the row texts stand under
// the column captions above the list whatever the installed font's own advance.
QFont RowListFont(const QFont& windowFont) {
    QFont font = windowFont;
    const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
    const qreal wanted = 105.0 / platform::TwipsPerPixel;
    if (advance > 0 && advance != wanted)
        font.setLetterSpacing(QFont::AbsoluteSpacing, wanted - advance);
    font.setKerning(false);
    return font;
}

}  // namespace

void Form1::BuildControls() {
    platform::SetControlName(this, QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Alpha-particle (Helium ion) Stopping Power and Range"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(WindowIconPicture()));
    // The client area's place on the screen: the window manager puts its frame around it.
    setGeometry(TwipsRect(225, 510, 11805, 8880));
    // On a screen too small for the form (1366 x 768 at 200 %) the window is kept on it, and the
    // form scrolls within it.
    platform::KeepOnScreenWhenLarger(this);
    setFont(NamedFont(platform::MsGothic, 9.75));
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, p.color(QPalette::Button));
        setPalette(p);
        setAutoFillBackground(true);
    }

    QWidget* surface = platform::MakeScrollingSurface(this, platform::TwipsSize(11805, 8880));

    const QFont times12 = NamedFont(platform::TimesNewRoman, 12);
    const QFont times1125 = NamedFont(platform::TimesNewRoman, 11.25);
    const QFont times975 = NamedFont(platform::TimesNewRoman, 9.75);
    const QFont times9 = NamedFont(platform::TimesNewRoman, 9);
    const QFont gothic12 = NamedFont(platform::MsGothic, 12);

    // Decoration first, so that it lies under everything else.
    Shape1 = MakeControl<platform::Shape>(surface, QStringLiteral("Shape1"));
    Shape1->SetKind(platform::Shape::Kind::RoundedRectangle);
    Shape1->setGeometry(TwipsRect(1680, 7680, 615, 375));
    Line1 = MakeControl<platform::DecorationLine>(surface, QStringLiteral("Line1"));
    Line1->SetPoints(2280, 7920, 2520, 7800);
    Line2 = MakeControl<platform::DecorationLine>(surface, QStringLiteral("Line2"));
    Line2->SetPoints(2280, 7800, 2520, 7800);
    Line3 = MakeControl<platform::DecorationLine>(surface, QStringLiteral("Line3"));
    Line3->SetPoints(2280, 7800, 2280, 7920);
    Line3->SetBorderColor(palette().color(QPalette::Button));

    // Labels.
    auto label = [surface](const QString& name, const QString& caption, QRect box,
                           const QFont& font) {
        auto* l = MakeControl<platform::Label>(surface, name);
        l->setFont(font);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->SetCaption(caption);
        l->Place(box);
        return l;
    };
    auto blue = [&](const QString& name, const QString& caption, QRect box, const QFont& font) {
        auto* l = label(name, caption, box, font);
        l->SetForeColor(Blue);
        l->SetAutoSize(true);
        return l;
    };
    auto boxed = [&](const QString& name, const QString& caption, QRect box, const QFont& font) {
        auto* l = label(name, caption, box, font);
        l->SetBackColor(PaleYellow);
        l->SetSingleBorder(true);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    Label2 = blue(QStringLiteral("Label2"), QStringLiteral("Z-"), TwipsRect(240, 240, 255, 285),
                  times12);
    Label1 = blue(QStringLiteral("Label1"), QStringLiteral("Elements"),
                  TwipsRect(540, 240, 825, 285), times12);
    Label3 = blue(QStringLiteral("Label3"), QStringLiteral("Compounds and Mixtures"),
                  TwipsRect(1800, 240, 2385, 285), times12);
    Label28 = blue(QStringLiteral("Label28"), QStringLiteral("Kinetic"),
                   TwipsRect(4920, 0, 675, 285), times12);
    Label8 = blue(QStringLiteral("Label8"), QStringLiteral("energy"),
                  TwipsRect(5040, 240, 615, 375), times12);
    Label7 = blue(QStringLiteral("Label7"), QStringLiteral("MeV"), TwipsRect(5160, 600, 495, 255),
                  times1125);
    Label9 = blue(QStringLiteral("Label9"), QStringLiteral("Stopping Power"),
                  TwipsRect(6840, 15, 1485, 285), times12);
    Label10 = blue(QStringLiteral("Label10"), QStringLiteral("Electronic"),
                   TwipsRect(6120, 300, 915, 255), times1125);
    Label12 = blue(QStringLiteral("Label12"), QStringLiteral("Nuclear"),
                   TwipsRect(7200, 300, 735, 255), times1125);
    Label13 = blue(QStringLiteral("Label13"), QStringLiteral("Total"),
                   TwipsRect(8280, 300, 465, 255), times1125);
    Label29 = blue(QStringLiteral("Label29"), QStringLiteral("MeV"), TwipsRect(7170, 600, 495, 255),
                   times1125);
    Label17_1 = blue(QStringLiteral("Label17(1)"), QStringLiteral("cm"),
                     TwipsRect(7695, 600, 285, 255), times1125);
    Label19_1 = blue(QStringLiteral("Label19(1)"), QStringLiteral("2"),
                     TwipsRect(7980, 600, 105, 225), times9);
    Label18_1 = blue(QStringLiteral("Label18(1)"), QStringLiteral("/g"),
                     TwipsRect(8070, 600, 195, 255), times1125);
    Label16 = blue(QStringLiteral("Label16"), QStringLiteral("Range"),
                   TwipsRect(9720, 15, 585, 255), times1125);
    Label22 = blue(QStringLiteral("Label22"), QStringLiteral("CSDA"),
                   TwipsRect(9360, 300, 525, 225), times975);
    Label24 = blue(QStringLiteral("Label24"), QStringLiteral("Projected"),
                   TwipsRect(10320, 300, 855, 255), times1125);
    Label17_3 = blue(QStringLiteral("Label17(3)"), QStringLiteral("g/cm"),
                     TwipsRect(9840, 600, 465, 255), times1125);
    Label19_3 = blue(QStringLiteral("Label19(3)"), QStringLiteral("2"),
                     TwipsRect(10380, 600, 105, 225), times9);
    Label11 = boxed(QStringLiteral("Label11"), QStringLiteral("Kinetic energy of Helium ion"),
                    TwipsRect(4800, 8040, 3255, 285), times1125);
    Label26 = boxed(QStringLiteral("Label26"), QStringLiteral("MeV"),
                    TwipsRect(10200, 8040, 1455, 285), times975);
    Label25 = boxed(QStringLiteral("Label25"), QStringLiteral("Total stopping power"),
                    TwipsRect(4800, 8400, 3855, 285), times1125);
    Label27 = boxed(QStringLiteral("Label27"), QStringLiteral("MeV cm2/g"),
                    TwipsRect(10200, 8400, 1455, 285), times975);
    Label14 = label(QStringLiteral("Label14"), QStringLiteral("α"), TwipsRect(1800, 7680, 330, 315),
                    NamedFont(platform::MsPMincho, 15.75, true));
    Label14->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label14->SetForeColor(QColor(255, 0, 0));
    Label14->SetAutoSize(true);
    Label14->setToolTip(QStringLiteral(" alpha particle = helium ion "));
    Label6 = label(QStringLiteral("Label6"), QStringLiteral("AlphaRange " ALPHARANGE_VERSION),
                   TwipsRect(1500, 8520, 2430, 225), times9);
    Label6->SetForeColor(QColor(64, 64, 64));
    Label6->SetAutoSize(true);
    // Under the two lists, where their tables come from.
    tablesLine =
        label(QStringLiteral("TablesLine"), QString(), TwipsRect(120, 6420, 4455, 255), times9);
    tablesLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tablesLine->SetForeColor(QColor(64, 64, 64));

    // Controls, made in focus order.
    elementList = MakeControl<platform::FileListBox>(surface, QStringLiteral("File1"));
    elementList->setGeometry(TwipsRect(120, 600, 1455, 5790));
    elementList->setFont(times12);
    elementList->SetPattern(QStringLiteral("*.qe"));
    platform::SetReadableColours(elementList, QPalette::Text, QPalette::Base, Qt::black, QColor());

    compoundList = MakeControl<platform::FileListBox>(surface, QStringLiteral("File2"));
    compoundList->setGeometry(TwipsRect(1680, 600, 2895, 5790));
    compoundList->setFont(times12);
    compoundList->SetPattern(QStringLiteral("*.qec"));

    goButton = MakeControl<platform::GraphicalButton>(surface, QStringLiteral("Command2"));
    goButton->setGeometry(TwipsRect(3720, 7320, 855, 735));
    goButton->SetBackColor(DarkGreen);
    goButton->setFont(gothic12);
    goButton->SetPicture(GoPicture());
    goButton->setToolTip(QStringLiteral(" GO "));

    titleBox = MakeControl<platform::TextBox>(surface, QStringLiteral("Text1"));
    titleBox->setGeometry(TwipsRect(120, 6735, 4455, 390));
    titleBox->setFont(times12);
    titleBox->setAlignment(Qt::AlignCenter);
    titleBox->setCursor(Qt::ArrowCursor);
    // The program writes the title and the result; typing there would change nothing but what
    // is shown, so they take the focus and a selection (to copy) but no typing.
    titleBox->setReadOnly(true);

    rowList = MakeControl<platform::ListBox>(surface, QStringLiteral("List1"));
    rowList->setGeometry(TwipsRect(4800, 840, 6855, 7080));
    rowList->setFont(RowListFont(font()));
    platform::SetReadableColours(rowList, QPalette::Text, QPalette::Base, Qt::black, Qt::white);

    energyBox = MakeControl<platform::TextBox>(surface, QStringLiteral("Text3"));
    energyBox->setGeometry(TwipsRect(8640, 8040, 1575, 285));
    energyBox->setFont(times1125);
    energyBox->setAlignment(Qt::AlignCenter);
    energyBox->SetBackColor(PaleCyan);

    resultBox = MakeControl<platform::TextBox>(surface, QStringLiteral("Text4"));
    resultBox->setGeometry(TwipsRect(8640, 8400, 1575, 285));
    resultBox->setFont(times1125);
    resultBox->setAlignment(Qt::AlignCenter);
    resultBox->SetBackColor(PaleCyan);
    resultBox->setReadOnly(true);

    exitButton = MakeControl<platform::GraphicalButton>(surface, QStringLiteral("Command1"));
    exitButton->setGeometry(TwipsRect(120, 8040, 855, 615));
    exitButton->SetBackColor(DarkGreen);
    exitButton->SetPicture(ExitPicture());
    exitButton->setToolTip(QStringLiteral(" bye "));

    sourceButton = MakeControl<platform::GraphicalButton>(surface, QStringLiteral("Command3"));
    sourceButton->setGeometry(TwipsRect(120, 7320, 855, 615));
    sourceButton->setFont(gothic12);
    sourceButton->SetPicture(SourcePicture());
    sourceButton->setToolTip(QStringLiteral(" 出典 "));

    alphaPicture = MakeControl<platform::PictureLabel>(surface, QStringLiteral("Picture1"));
    alphaPicture->setPixmap(AlphaPicture());
    alphaPicture->setGeometry(QRect(platform::TwipsPoint(2640, 7560), QSize(32, 32)));
    alphaPicture->setToolTip(QStringLiteral(" モー さわるな ! "));

    clearButton = MakeControl<platform::GraphicalButton>(surface, QStringLiteral("Command4"));
    clearButton->setGeometry(TwipsRect(8040, 8040, 615, 255));
    clearButton->SetBackColor(PaleYellow);
    clearButton->setText(QStringLiteral("⇒"));

    // What a screen reader says: the caption beside or above a box or list, what a picture
    // button does. Labels read their captions; the tooltips are the descriptions.
    elementList->setAccessibleName(QStringLiteral("Z-Elements"));
    compoundList->setAccessibleName(QStringLiteral("Compounds and Mixtures"));
    goButton->setAccessibleName(QStringLiteral("GO"));
    titleBox->setAccessibleName(QStringLiteral("Material"));
    rowList->setAccessibleName(QStringLiteral("Table rows"));
    energyBox->setAccessibleName(Label11->text());
    resultBox->setAccessibleName(Label25->text());
    exitButton->setAccessibleName(QStringLiteral("Exit"));
    sourceButton->setAccessibleName(QStringLiteral("Source of the data"));
    alphaPicture->setAccessibleName(alphaPicture->toolTip().trimmed());
    clearButton->setAccessibleName(QStringLiteral("New energy"));
    // The column captions over the row list are read whole, not in their pieces ("2", "/g"),
    // and the list says what its columns hold.
    Label28->ReadAs(QStringLiteral("Kinetic energy"), {Label8});
    Label29->ReadAs(QStringLiteral("MeV cm²/g"), {Label17_1, Label19_1, Label18_1});
    Label17_3->ReadAs(QStringLiteral("g/cm²"), {Label19_3});
    rowList->setAccessibleDescription(
        QStringLiteral("Columns: kinetic energy in MeV; electronic, nuclear and total stopping "
                       "power in MeV cm²/g; CSDA and projected range in g/cm²"));

    const QList<QWidget*> order = {elementList,  compoundList, goButton,   titleBox,
                                   rowList,      energyBox,    resultBox,  exitButton,
                                   sourceButton, alphaPicture, clearButton};
    for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void Form1::ShowTablesSources(const QString& line, const QString& folders) {
    tablesLine->setText(
        tablesLine->fontMetrics().elidedText(line, Qt::ElideRight, tablesLine->width()));
    tablesLine->setToolTip(folders);
    tablesLine->setAccessibleName(line);
    tablesLine->setAccessibleDescription(folders);
}

}  // namespace alpharange
