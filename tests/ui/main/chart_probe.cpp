#include "tests/ui/main/chart_probe.h"

#include "platform/form_instance.h"
#include "platform/line_control.h"
#include "platform/picture_box.h"
#include "ui/chart/form2.h"

namespace alpharange::test {
namespace {
Form2* Chart() { return platform::Instance<Form2>::IfExists(); }
}  // namespace

bool ChartShown() { return Chart() && Chart()->isVisible(); }
QString ChartCaption() { return Chart() ? Chart()->windowTitle() : QString(); }
bool EnergyMarkerVisible() { return Chart() && Chart()->Line1->Visible(); }
bool PowerMarkerVisible() { return Chart() && Chart()->Line2->Visible(); }
double EnergyMarkerX() { return Chart() ? Chart()->Line1->X1() : 0; }
double PowerMarkerY() { return Chart() ? Chart()->Line2->Y1() : 0; }
QImage ChartCanvas() { return Chart() ? Chart()->Picture1->Image() : QImage(); }
void DiscardChart() { platform::Instance<Form2>::Discard(); }

}  // namespace alpharange::test
