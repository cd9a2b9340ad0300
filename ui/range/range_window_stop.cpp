// What the range window's "Where ions stop" view runs over: the energy box's beam into the stack's
// layers as typed, or, with no layers, into the chosen material as a semi-infinite target.
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include "ui/range/range_window.h"
#include "ui/range/stop_view.h"

namespace alpharange {
namespace {

std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

void RangeWindow::ConnectStopView() {
    StopIons->Inputs = [this]() -> calc::Result<StopInputs> {
        std::string tableError;
        const calc::Table* chosen = ChosenTable(tableError);
        const calc::Result<double> energy =
            ReadEnergy(S(EnergyBox->text()), S(EnergyUnit->currentText()));
        if (!energy) return calc::Error(energy.error());
        StopInputs in;
        in.request.energyMeV = *energy;
        in.description = Described(*energy);
        const int rows = StackTable->rowCount();
        if (rows == 0) {
            if (!chosen) return calc::Error(tableError);
            in.request.tables.push_back(TableAt(ChosenMaterial()).value());
            in.request.thicknesses.push_back(std::nullopt);
            in.lengths = DensityUnusable(*chosen).empty();
            return in;
        }
        for (int row = 0; row < rows; ++row) {
            const std::string where = "layer " + std::to_string(row + 1) + ": ";
            const QTableWidgetItem* m = StackTable->item(row, MaterialColumn);
            const QTableWidgetItem* t = StackTable->item(row, ThicknessColumn);
            const QTableWidgetItem* u = StackTable->item(row, UnitColumn);
            if (!m || !t || !u) return calc::Error(where + "type a thickness");
            const auto table = TableAt(S(m->data(Qt::UserRole).toString()));
            if (!table) return calc::Error(where + table.error());
            const calc::Result<calc::Quantity> q =
                ReadThicknessQuantity(S(t->text()), S(u->text()));
            if (!q) return calc::Error(where + q.error());
            // The chosen material's layers take the density of its box: none while it is refused.
            const bool refused = &(*table)->table == chosen && !DensityUnusable(*chosen).empty();
            if (refused && q->unit.dimension == calc::Dimension::Length)
                return calc::Error(where + DensityUnusable(*chosen));
            in.request.tables.push_back(*table);
            in.request.thicknesses.push_back(*q);
            in.lengths = rows == 1 && !refused;
        }
        return in;
    };
    StopIons->Signature = [this] {
        std::string s = ChosenMaterial() + '\n' + S(DensityBox->text()) + '\n' +
                        S(EnergyBox->text()) + ' ' + S(EnergyUnit->currentText());
        for (int row = 0; row < StackTable->rowCount(); ++row)
            for (int c : {MaterialColumn, ThicknessColumn, UnitColumn}) {
                const QTableWidgetItem* item = StackTable->item(row, c);
                s += '\n';
                if (item)
                    s +=
                        S(c == MaterialColumn ? item->data(Qt::UserRole).toString() : item->text());
            }
        return s;
    };
}

void RangeWindow::closeEvent(QCloseEvent* event) {
    StopIons->EndRun(QStringLiteral("The run ended when the window was closed."));
    QWidget::closeEvent(event);
}

}  // namespace alpharange
