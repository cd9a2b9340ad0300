// The two marker lines above the chart: Line1 (vertical, an energy) and Line2 (horizontal, a
// stopping power). They are line controls, not part of the drawing, so moving them redraws nothing.
#include "platform/form_instance.h"
#include "platform/line_control.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/form2.h"

namespace alpharange {

void ShowEnergyMarker(double E) {
    Form2& f = platform::Instance<Form2>::Get();
    const auto v = static_cast<float>(MarkerX(E));
    f.Line1->SetX1(v);
    f.Line1->SetX2(v);
    f.Line1->SetVisible(true);
}

void ShowStoppingPowerMarker(double S) {
    Form2& f = platform::Instance<Form2>::Get();
    const auto v = static_cast<float>(MarkerY(S));
    f.Line2->SetY1(v);
    f.Line2->SetY2(v);
    f.Line2->SetVisible(true);
}

void ShowCrosshair(float x, float y) {
    Form2& f = platform::Instance<Form2>::Get();
    f.Line1->SetX1(x);
    f.Line1->SetX2(x);
    f.Line2->SetY1(y);
    f.Line2->SetY2(y);
    f.Line1->SetVisible(true);
    f.Line2->SetVisible(true);
}

void HideMarkers() {
    Form2& f = platform::Instance<Form2>::Get();
    f.Line1->SetVisible(false);
    f.Line2->SetVisible(false);
}

}  // namespace alpharange
