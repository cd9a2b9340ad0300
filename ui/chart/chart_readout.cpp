// The cursor readout, Picture1's MouseMove: a crosshair at the cursor, and the table row whose
// energy lies nearest to the cursor's abscissa selected in the main window's row list.
#include "ui/chart/chart_readout.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "data/material_table.h"
#include "platform/picture_box.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/form2.h"

namespace alpharange {
namespace {

std::function<void(int)>& RowSelector() {
    static std::function<void(int)> selector;
    return selector;
}

double RowPosition(int i) { return MarkerX(Module1::Energy[static_cast<std::size_t>(i)]); }

// The row nearest to x, searching upward from row 1 over the single-precision row positions.
// The search ends at the last row at the latest: a table that ends at 1000 MeV has its last row
// left of ReadoutMaxX, and a cursor right of it then gets the last row.
int NearestRow(float x) {
    int i = 1;
    while (i < TableRows && static_cast<float>(RowPosition(i)) <= x) ++i;
    if (i == 1) return 1;
    const double wide = x;
    const double here = std::abs(wide - RowPosition(i));
    const double below = std::abs(wide - RowPosition(i - 1));
    return here > below ? i - 1 : i;  // equal distances: the higher row
}

}  // namespace

void SetRowSelector(std::function<void(int listIndex)> selector) {
    RowSelector() = std::move(selector);
}

void SelectRow(int listIndex) {
    if (RowSelector()) RowSelector()(listIndex);
}

void Form2::Picture1_MouseMove(int /*button*/, int /*shift*/, float x, float y) {
    if (x < 0.0f || x > ReadoutMaxX || y < 0.0f || y > ReadoutMaxY) {
        Picture1->SetMousePointer(0);
        HideMarkers();
        return;
    }
    Picture1->SetMousePointer(2);
    const int row = NearestRow(x);
    ShowCrosshair(x, y);
    SelectRow(row - 1);
}

}  // namespace alpharange
