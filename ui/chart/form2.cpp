// The chart window: a fixed dialog frame with its close box, kept out of the taskbar, at a fixed
// place just right of the main window. The Close button hides it with all it holds; the close box
// discards it, and the next use creates it afresh.
#include "ui/chart/form2.h"

#include <QPushButton>

#include "platform/command_button.h"
#include "platform/control_name.h"
#include "platform/fonts.h"
#include "platform/line_control.h"
#include "platform/palette.h"
#include "platform/picture_box.h"
#include "platform/screen_placement.h"
#include "platform/scrolling_form.h"
#include "platform/twips.h"
#include "ui/chart/chart_export.h"
#include "ui/chart/chart_frame.h"

namespace alpharange {
namespace {

platform::LineControl* MarkerLine(platform::PictureBox* canvas, const QString& name) {
    auto* line = new platform::LineControl(canvas, name);
    line->setObjectName(name);
    line->SetBorderColor(QColor(255, 255, 0));
    line->SetBorderWidth(1);
    return line;
}

}  // namespace

Form2::Form2() {
    platform::SetControlName(this, QStringLiteral("Form2"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setGeometry(platform::TwipsRect(12045, 630, 8145, 8220));  // the client area, on the screen
    setFixedSize(platform::TwipsSize(8145, 8220));
    // Its fixed place, unless that is off the screen; on a screen too small for it (1366 x 768 at
    // 200 %) it is made as large as the screen allows, and its form scrolls.
    platform::KeepOnScreen(this);
    QWidget* surface = platform::MakeScrollingSurface(this, platform::TwipsSize(8145, 8220));

    Picture1 = new platform::PictureBox(surface);
    platform::SetControlName(Picture1, QStringLiteral("Picture1"));
    Picture1->setGeometry(platform::TwipsRect(120, 120, 7935, 7935));
    Picture1->setAccessibleName(QStringLiteral("Stopping power chart"));
    Picture1->SetBackColor(QColor(0, 0, 128));
    Picture1->SetForeColor(QColor(255, 255, 255));
    Picture1->SetFontName(platform::TimesNewRoman);
    Picture1->SetFontSize(12);
    Picture1->SetScale(CanvasLeft, CanvasTop, CanvasWidth, CanvasHeight);
    Picture1->Cls();

    // Line2 stands above Line1: the later line is drawn on top.
    Line1 = MarkerLine(Picture1, QStringLiteral("Line1"));
    Line1->SetX1(5.67f);
    Line1->SetY1(FrameTop);
    Line1->SetX2(5.67f);
    Line1->SetY2(0);
    Line2 = MarkerLine(Picture1, QStringLiteral("Line2"));
    Line2->SetX1(0);
    Line2->SetY1(6.62f);
    Line2->SetX2(FrameRight);
    Line2->SetY2(6.62f);

    Command1 = new platform::CommandButton(QStringLiteral("Close"), surface);
    platform::SetControlName(Command1, QStringLiteral("Command1"));
    Command1->setGeometry(platform::TwipsRect(120, 7800, 975, 375));
    Command1->setFont(platform::NamedFont(platform::TimesNewRoman, 11.25));
    Command1->setAccessibleName(QStringLiteral("Close"));
    Command1->raise();

    setTabOrder(Picture1, Command1);

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Picture1, &platform::PictureBox::MouseMove, this, &Form2::Picture1_MouseMove);
    AddChartExport(*this);
}

Form2::~Form2() = default;

void Form2::Command1_Click() { hide(); }

}  // namespace alpharange
