// DrawChart: the whole chart of the loaded table into the canvas's persistent image, in the
// order that decides what stays visible (grid, curves, covering bands, frame, legend, texts).
#include <array>
#include <cmath>
#include <cstddef>

#include "calc/units.h"
#include "data/material_table.h"
#include "platform/event_loop.h"
#include "platform/form_instance.h"
#include "platform/palette.h"
#include "platform/picture_box.h"
#include "ui/chart/chart_frame.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/form2.h"

namespace alpharange {
namespace {

using platform::PaletteColor;
using platform::PictureBox;
using Kind = PictureBox::LineKind;
using End = PictureBox::PrintEnd;

// Palette indices of the drawing's colours.
constexpr int CoverColour = 1;  // dark blue, the canvas background: the covering boxes
constexpr int GridColour = 8;   // grey
constexpr int ElectronicColour = 12;
constexpr int NuclearColour = 14;
constexpr int TotalColour = 15;  // white: also the plot frame and the legend frame

// Font sizes in points.
constexpr double LegendSize = 12.5;
constexpr double NumberSize = 14;  // the "10" of the axis numbers and the axis texts
constexpr double ExponentSize = 8;

struct Label {
    float at;  // x for the energy numbers, y for the stopping-power numbers
    const char* exponent;
};

constexpr std::array<Label, 8> EnergyNumbers = {{
    {-0.4f, "-3"},
    {1.9f, "-2"},
    {4.2f, "-1"},
    {6.5f, "0"},
    {8.8f, "1"},
    {11.1f, "2"},
    {13.4f, "3"},
    {15.6f, "4"},
}};
constexpr std::array<Label, 9> PowerNumbers = {{
    {0.4f, "-4"},
    {2.6f, "-3"},
    {4.9f, "-2"},
    {7.2f, "-1"},
    {9.5f, "0"},
    {11.8f, "1"},
    {14.1f, "2"},
    {16.4f, "3"},
    {18.7f, "4"},
}};

// A value the logarithmic axes can show: positive and finite.
bool Plottable(double v) { return v > 0 && std::isfinite(v); }

void At(PictureBox& pic, float x, float y) {
    pic.SetCurrentX(x);
    pic.SetCurrentY(y);
}

// "10" with its exponent as a superscript: the exponent follows at the same top, smaller.
void PowerOfTen(PictureBox& pic, float x, float y, const char* exponent) {
    At(pic, x, y);
    pic.Print(QStringLiteral("10"), End::Continued);
    pic.SetFontSize(ExponentSize);
    pic.Print(QString::fromLatin1(exponent));
    pic.SetFontSize(NumberSize);
}

void DrawGrid(PictureBox& pic) {
    const double ln10 = std::log(10.0);
    const QColor grey = PaletteColor(GridColour);
    for (int i = 0; i <= 7; ++i)
        for (int j = 1; j <= 10; ++j) {
            const auto y = static_cast<float>(i * ln10 + std::log(j));
            pic.Line(0, y, FrameRight, y, grey);
        }
    for (int i = 0; i <= 6; ++i)
        for (int j = 1; j <= 10; ++j) {
            const auto x = static_cast<float>(i * ln10 + std::log(j));
            pic.Line(x, 0, x, FrameTop, grey);
        }
}

// One curve: it starts on x = 0 at row 1's stopping power (a point in the foreground colour),
// then runs through rows 2 to 122. A row whose energy or stopping power has no logarithm is
// left out; the curve goes on from the last point drawn.
void DrawCurve(PictureBox& pic, int c, const QColor& colour) {
    const auto& s = Module1::StoppingPower[static_cast<std::size_t>(c)];
    bool started = false;
    if (Plottable(s[1])) {
        pic.PSet(0, static_cast<float>(ChartY(s[1])));
        started = true;
    }
    for (std::size_t i = 2; i <= static_cast<std::size_t>(TableRows); ++i) {
        const double e = Module1::Energy[i];
        if (!Plottable(e) || !Plottable(s[i])) continue;
        const auto x = static_cast<float>(ChartX(e));
        const auto y = static_cast<float>(ChartY(s[i]));
        if (started) {
            pic.LineTo(x, y, colour);
        } else {
            At(pic, x, y);
            started = true;
        }
    }
}

void DrawBoxes(PictureBox& pic) {
    const QColor cover = PaletteColor(CoverColour);
    const QColor white = PaletteColor(TotalColour);
    const auto top = static_cast<float>(CanvasTop);
    pic.Line(0, FrameTop, CanvasRight, top, cover, Kind::FilledBox);    // band above the frame
    pic.Line(0, 0, CanvasRight, CanvasBottom, cover, Kind::FilledBox);  // band below the frame
    pic.Line(0, 0, FrameRight, FrameTop, white, Kind::Box);             // plot frame
    pic.Line(10.5f, 15, 15.8f, 18.2f, cover, Kind::FilledBox);          // legend background
    pic.Line(11, 16.9f, 12.5f, 16.9f, PaletteColor(ElectronicColour));  // electronic sample
    pic.Line(11, 16.2f, 12.5f, 16.2f, PaletteColor(NuclearColour));     // nuclear sample
    pic.Line(11, 15.5f, 12.5f, 15.5f, white);                           // total sample
    pic.Line(10.5f, 15, 15.8f, 18.2f, white, Kind::Box);                // legend frame
}

void DrawTexts(PictureBox& pic) {
    pic.SetFontSize(LegendSize);
    At(pic, 11, 18.1f);
    pic.Print(QStringLiteral("Stopping Power"));
    At(pic, 13, 17.3f);
    pic.Print(QStringLiteral("Electronic"));
    At(pic, 13, 16.6f);
    pic.Print(QStringLiteral("Nuclear"));
    At(pic, 13, 15.9f);
    pic.Print(QStringLiteral("Total"));

    pic.SetFontSize(NumberSize);
    for (const Label& n : EnergyNumbers) PowerOfTen(pic, n.at, -0.1f, n.exponent);

    At(pic, 5, -0.8f);
    pic.SetFontSize(NumberSize);
    pic.Print(QStringLiteral("Kinetic energy of Helium ion,   MeV"));

    for (const Label& n : PowerNumbers) PowerOfTen(pic, -1.1f, n.at, n.exponent);

    At(pic, -1.5f, 17.8f);
    pic.SetFontSize(NumberSize);
    pic.Print(QStringLiteral("MeV"));
    At(pic, -1.5f, 17.2f);
    pic.Print(QStringLiteral("cm"), End::Continued);
    pic.SetFontSize(ExponentSize);
    pic.Print(QStringLiteral("2"), End::Continued);
    pic.SetFontSize(NumberSize);
    pic.Print(QStringLiteral("/g"));
}

// What the chart shows, for a screen reader: the material, the curves and the axes' ranges,
// and the largest total stopping power of the table's rows.
QString Description() {
    const auto& total = Module1::StoppingPower[Power::Total];
    std::size_t peak = 0;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(TableRows); ++i)
        if (Plottable(total[i]) && (peak == 0 || total[i] > total[peak])) peak = i;
    // the values as the windows write every number, each with its unit
    const auto value = [](double v, const calc::Unit& unit) {
        return QString::fromStdString(calc::ValueText(v, unit, calc::UnitText::Shown));
    };
    QString text = QStringLiteral(
                       "%1: electronic (red), nuclear (yellow) and total (white) stopping power "
                       "against kinetic energy; energy from 0.001 to 10000 MeV and stopping power "
                       "from 0.0001 to 10000 MeV cm²/g, both logarithmic")
                       .arg(QString::fromStdString(Module1::MaterialTitle).trimmed());
    if (peak > 0)
        text +=
            QStringLiteral("; table rows from %1 to %2, total stopping power highest, %3, at %4")
                .arg(value(Module1::Energy[1], calc::units::MeV),
                     value(Module1::Energy[TableRows], calc::units::MeV),
                     value(total[peak], calc::units::MeVCm2PerGram),
                     value(Module1::Energy[peak], calc::units::MeV));
    return text + QStringLiteral(".");
}

}  // namespace

void DrawChart() {
    Form2& f = platform::Instance<Form2>::Get();
    PictureBox& pic = *f.Picture1;

    f.setWindowTitle(QStringLiteral("  ") + QString::fromStdString(Module1::MaterialTitle));
    pic.Cls();
    pic.SetDrawWidth(1);
    DrawGrid(pic);
    pic.SetDrawWidth(2);
    DrawCurve(pic, 1, PaletteColor(ElectronicColour));
    DrawCurve(pic, 2, PaletteColor(NuclearColour));
    DrawCurve(pic, 3, PaletteColor(TotalColour));
    DrawBoxes(pic);
    DrawTexts(pic);
    HideMarkers();
    pic.setAccessibleDescription(Description());
    platform::ShowForm(f);
}

}  // namespace alpharange
