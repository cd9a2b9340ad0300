// The range window at work: the material and its density, the layers, and every value brought
// up to date from the boxes (the values at an energy and for a range in range_window_values.cpp,
// the stack and its Bragg curve in range_window_stack.cpp).
#include "ui/range/range_window.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <algorithm>

#include "ui/range/range_window_text.h"
#include "ui/range/stop_view.h"

namespace alpharange {

using range_text::Mark;
using range_text::Q;
using range_text::S;
using range_text::Shown;

void RangeWindow::FilterMaterials(const QString& text) {
    const QString wanted = text.trimmed();
    for (int i = 0; i < MaterialList->count(); ++i) {
        QListWidgetItem* item = MaterialList->item(i);
        item->setHidden(!wanted.isEmpty() && !item->text().contains(wanted, Qt::CaseInsensitive) &&
                        !item->toolTip().contains(wanted, Qt::CaseInsensitive));
    }
}

bool RangeWindow::ChooseMaterial(const std::string& path) {
    for (int i = 0; i < MaterialList->count(); ++i)
        if (MaterialList->item(i)->data(Qt::UserRole).toString() == Q(path)) {
            MaterialList->item(i)->setHidden(false);
            MaterialList->setCurrentRow(i);
            MaterialList->scrollToItem(MaterialList->item(i));
            return true;
        }
    return false;
}

std::string RangeWindow::ChosenMaterial() const {
    const QListWidgetItem* item = MaterialList->currentItem();
    return item ? S(item->data(Qt::UserRole).toString()) : std::string();
}

calc::Result<std::shared_ptr<const calc::LoadedTable>> RangeWindow::TableAt(
    const std::string& path) {
    const auto typed = densities_.find(path);
    return tables_->Open(path,
                         typed == densities_.end() ? std::nullopt : std::optional(typed->second));
}

const calc::Table* RangeWindow::ChosenTable(std::string& error) {
    const std::string path = ChosenMaterial();
    if (path.empty()) {
        error = "choose a material";
        return nullptr;
    }
    const auto t = TableAt(path);
    if (!t) {
        error = t.error();
        return nullptr;
    }
    return &(*t)->table;
}

void RangeWindow::MaterialChosen() {
    std::string error;
    const calc::Table* table = ChosenTable(error);
    densityError_.clear();
    if (table && table->density()) {
        DensityBox->setText(Q(calc::FourFigures(*table->density())));
        Mark(DensityBox, DensityMessage, "");
    } else {
        DensityBox->clear();
        const std::string none = table && !table->densityNote().empty()
                                     ? table->densityNote() + "; type a density for lengths"
                                     : "the table states no density; type one for lengths";
        Mark(DensityBox, DensityMessage, table ? none : error);
    }
    Recompute();
}

void RangeWindow::DensityEdited() {
    std::string error;
    if (!ChosenTable(error)) return;
    // Each density typed is a table of its own: a long session is kept from holding them all.
    if (tables_->LoadedCount() > 64) tables_->ForgetLoaded();
    // Refused, the table keeps its last density, but nothing is shown from it (see
    // DensityUnusable).
    const calc::Result<double> d = ReadDensity(S(DensityBox->text()));
    if (d) densities_[ChosenMaterial()] = *d;
    densityError_ = d.error();
    Mark(DensityBox, DensityMessage, densityError_);
    Recompute();
}

std::string RangeWindow::DensityUnusable(const calc::Table& table) const {
    if (densityError_.empty()) return {};
    return "the density of " + table.title() + " cannot be used: " + densityError_;
}

void RangeWindow::AppendLayer(const std::string& path, const QString& thickness,
                              const QString& unit) {
    const auto t = TableAt(path);
    updating_ = true;
    const int row = StackTable->rowCount();
    StackTable->insertRow(row);
    auto* material = new QTableWidgetItem(t ? Q((*t)->table.title()) : Q(path));
    material->setData(Qt::UserRole, Q(path));
    StackTable->setItem(row, MaterialColumn, material);
    StackTable->setItem(row, ThicknessColumn, new QTableWidgetItem(thickness));
    auto* u = new QTableWidgetItem(unit);
    u->setData(Qt::UserRole, unit);
    StackTable->setItem(row, UnitColumn, u);
    for (int c = EnergyInColumn; c < ColumnCount; ++c)
        StackTable->setItem(row, c, OutputItem(QString()));
    StackTable->setCurrentCell(row, ThicknessColumn);
    updating_ = false;
    Recompute();
}

void RangeWindow::RemoveCurrentLayer() {
    const int row = StackTable->currentRow();
    if (row < 0) return;
    StackTable->removeRow(row);
    if (StackTable->rowCount() > 0)
        StackTable->setCurrentCell(std::min(row, StackTable->rowCount() - 1), ThicknessColumn);
    Recompute();
}

void RangeWindow::MoveCurrentLayer(int by) {
    const int row = StackTable->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= StackTable->rowCount()) return;
    updating_ = true;
    for (int c = 0; c < ColumnCount; ++c) {
        QTableWidgetItem* a = StackTable->takeItem(row, c);
        QTableWidgetItem* b = StackTable->takeItem(to, c);
        StackTable->setItem(row, c, b);
        StackTable->setItem(to, c, a);
    }
    StackTable->setCurrentCell(to, StackTable->currentColumn());
    updating_ = false;
    Recompute();
}

bool RangeWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the table's own keys: while a cell is edited, its editor has the keys.
    if (watched == StackTable && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            RemoveCurrentLayer();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RangeWindow::Recompute() {
    std::string tableError;
    const calc::Table* table = ChosenTable(tableError);
    std::optional<double> energy;
    std::string energyError;
    const calc::Result<double> e = ReadEnergy(S(EnergyBox->text()), S(EnergyUnit->currentText()));
    if (e) {
        energy = *e;
    } else {
        energyError = e.error();
    }
    ShowAt(table, energy, energyError);
    if (!table) EnergyMessage->setText(Q(tableError));
    ShowInverse(table);
    ShowStack(table, energy, energyError);
    LayersChanged();
    StopIons->InputsChanged();
    emit Recomputed();
}

}  // namespace alpharange
