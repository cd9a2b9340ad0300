#include "tests/ui/chart/chart_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <cmath>
#include <cstddef>

#include "data/material_table.h"
#include "data/table_reader.h"
#include "platform/form_instance.h"
#include "platform/picture_box.h"
#include "ui/chart/form2.h"

namespace alpharange::test {

Form2& Chart() { return platform::Instance<Form2>::Get(); }

void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

bool LoadBuiltTable(const QString& relativePath) {
    const QString path = QStringLiteral(ALPHARANGE_TABLES_DIR) + QLatin1Char('/') + relativePath;
    if (!QFile::exists(path)) return false;
    Module1::MaterialFile = path.toStdString();
    return LoadMaterialTable().ok();
}

void FillSyntheticTable(double electronic, double nuclear, double total) {
    MaterialTableData table{};
    for (std::size_t i = 1; i <= static_cast<std::size_t>(TableRows); ++i) {
        table.Energy[i] =
            0.001 * std::pow(10.0, 7.0 * static_cast<double>(i - 1) / (TableRows - 1));
        table.StoppingPower[Power::Electronic][i] = electronic;
        table.StoppingPower[Power::Nuclear][i] = nuclear;
        table.StoppingPower[Power::Total][i] = total;
    }
    Module1::MaterialTable = table;
    Module1::MaterialTitle = "SYNTHETIC";
}

QImage CanvasImage() { return Chart().Picture1->Image(); }

// The canvas is 525 x 525 pixels: x from -1.5 over 18.1 units, y from 19.1 down over 21 units.
// Points reach the drawing in single precision.
QPoint CanvasPixel(double xd, double yd) {
    const double x = static_cast<float>(xd);
    const double y = static_cast<float>(yd);
    return QPoint(static_cast<int>(std::floor((x + 1.5) * 525 / 18.1 + 0.5)),
                  static_cast<int>(std::floor((19.1 - y) * 525 / 21 + 0.5)));
}

QColor CanvasColorAtPixel(QPoint p) { return Chart().Picture1->PixelAt(p.x(), p.y()); }

QColor CanvasColor(double x, double y) { return CanvasColorAtPixel(CanvasPixel(x, y)); }

}  // namespace alpharange::test
