#include "ui/main/form3.h"

#include <QKeyEvent>

#include "platform/command_button.h"
#include "platform/control_name.h"
#include "platform/fonts.h"
#include "platform/screen_placement.h"
#include "platform/twips.h"

namespace alpharange {
namespace {

using platform::MakeControl;

}  // namespace

Form3::Form3() {
    using platform::NamedFont;
    using platform::TwipsRect;
    platform::SetControlName(this, QStringLiteral("Form3"));
    // A tool window stays out of the taskbar; no frame, so no title bar, moving or resizing.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // It has no title bar; assistive tools name it by what it holds.
    setAccessibleName(QStringLiteral("Source of the data"));
    setGeometry(TwipsRect(1245, 3000, 5925, 2940));
    setFixedSize(size());
    platform::KeepOnScreen(this);

    // The two frame outlines: a white one, and one in window-text colour just below and right.
    Shape2 = MakeControl<platform::Shape>(this, QStringLiteral("Shape2"));
    Shape2->setGeometry(TwipsRect(15, 0, 5895, 2895));
    Shape2->SetBorderColor(QColor(255, 255, 255));
    Shape1 = MakeControl<platform::Shape>(this, QStringLiteral("Shape1"));
    Shape1->setGeometry(TwipsRect(25, 25, 5895, 2895));

    const QFont italic12 = NamedFont(platform::TimesNewRoman, 12, false, true);
    auto label = [this](const QString& name, const QString& text, QRect box, const QFont& font) {
        auto* l = MakeControl<platform::Label>(this, name);
        l->setFont(font);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->SetCaption(text);
        l->SetAutoSize(true);
        l->Place(box);
        return l;
    };
    Label1 =
        label(QStringLiteral("Label1"), QStringLiteral("Data from"), TwipsRect(240, 240, 960, 255),
              NamedFont(platform::TimesNewRoman, 11.25, false, true));
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Stopping-Power and Range Tables for"),
                   TwipsRect(480, 600, 3675, 285), italic12);
    Label5 = label(QStringLiteral("Label5"), QStringLiteral("Electrons, Protons, and Helium Ions."),
                   TwipsRect(1680, 840, 3555, 285), italic12);
    Label7 = label(QStringLiteral("Label7"),
                   QStringLiteral("M. J. Berger, J. S. Coursey, M. A. Zucker and J. Chang"),
                   TwipsRect(480, 1200, 4815, 285), italic12);
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("NISTIR-4999"),
                   TwipsRect(600, 1680, 1260, 285), italic12);
    Label4 = label(QStringLiteral("Label4"),
                   QStringLiteral("National Institute of Standards and Technology"),
                   TwipsRect(600, 2040, 4575, 285), italic12);

    Command1 = MakeControl<platform::CommandButton>(this, QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("Close"));
    Command1->setFont(NamedFont(platform::TimesNewRoman, 9.75, false, true));
    Command1->setGeometry(TwipsRect(2520, 2520, 855, 375));
    Command1->setAccessibleName(QStringLiteral("Close"));
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
}

void Form3::Command1_Click() { hide(); }

void Form3::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape close it as its Close button does, wherever the focus is in it.
    if (platform::IsPressKey(*event) || event->key() == Qt::Key_Escape) {
        Command1_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace alpharange
