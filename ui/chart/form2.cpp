// Interim body; the controls follow.
#include "ui/chart/form2.h"

namespace alpharange {

Form2::Form2() { setObjectName(QStringLiteral("Form2")); }
Form2::~Form2() = default;
void Form2::Command1_Click() { hide(); }
void Form2::Picture1_MouseMove(int, int, float, float) {}

}  // namespace alpharange
