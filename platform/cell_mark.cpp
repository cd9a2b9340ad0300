#include "platform/cell_mark.h"

#include <QBrush>
#include <QColor>
#include <QTableWidgetItem>

namespace alpharange::platform {

void MarkCell(QTableWidgetItem* cell, const QString& reason) {
    const bool bad = !reason.isEmpty();
    cell->setBackground(bad ? QBrush(QColor(255, 216, 216)) : QBrush());
    cell->setToolTip(reason);
    cell->setData(Qt::AccessibleDescriptionRole, reason);
}

}  // namespace alpharange::platform
