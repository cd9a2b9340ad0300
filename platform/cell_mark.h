// A table cell whose text cannot be used: marked light red, with the reason as its tooltip and
// as the description a screen reader reads. An empty reason marks it good again.
#pragma once

#include <QString>

class QTableWidgetItem;

namespace alpharange::platform {

void MarkCell(QTableWidgetItem* cell, const QString& reason);

}  // namespace alpharange::platform
