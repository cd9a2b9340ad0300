// The range window keeps its work: the layers saved to and opened from a layers file (the one
// alpharange-calc --layers reads), the last layers kept from one start of the program to the
// next, undo and redo of every change of the layers, and the stack's values as CSV.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>

#include "calc/layer_file.h"
#include "calc/layer_tables.h"
#include "calc/material_word.h"
#include "calc/stack_csv.h"
#include "calc/table_finder.h"
#include "calc/units.h"
#include "data/number_format.h"
#include "data/read_file.h"
#include "platform/message_box.h"
#include "platform/open_file.h"
#include "platform/picture_export.h"
#include "platform/save_file.h"
#include "platform/saved_state.h"
#include "ui/range/range_boxes.h"
#include "ui/range/range_window.h"
#include "ui/range/range_window_text.h"

namespace alpharange {

using range_text::Q;
using range_text::S;

namespace {

const QString SavedLayersKey = QStringLiteral("range/layers");
const QString LayersFilter = QStringLiteral("Layers files (*.txt);;All files (*)");

// Far more layers than a window shows usefully, and a file far larger than their lines.
constexpr std::size_t MaxWindowLayers = 10000;
constexpr std::size_t MaxLayersFileBytes = 16 * 1024 * 1024;

}  // namespace

StackRows RangeWindow::Rows() const {
    StackRows rows;
    for (int row = 0; row < StackTable->rowCount(); ++row) {
        const auto text = [&](int c, bool data) {
            const QTableWidgetItem* item = StackTable->item(row, c);
            return !item ? QString() : data ? item->data(Qt::UserRole).toString() : item->text();
        };
        rows.push_back(
            {text(MaterialColumn, true), text(ThicknessColumn, false), text(UnitColumn, false)});
    }
    return rows;
}

void RangeWindow::SetRows(const StackRows& rows) {
    updating_ = true;
    StackTable->setRowCount(0);
    for (const StackRow& r : rows) {
        const int row = StackTable->rowCount();
        StackTable->insertRow(row);
        const auto t = TableAt(S(r.path));
        auto* material = new QTableWidgetItem(t ? Q((*t)->table.title()) : r.path);
        material->setData(Qt::UserRole, r.path);
        StackTable->setItem(row, MaterialColumn, material);
        StackTable->setItem(row, ThicknessColumn, new QTableWidgetItem(r.thickness));
        auto* u = new QTableWidgetItem(r.unit);
        u->setData(Qt::UserRole, r.unit);
        StackTable->setItem(row, UnitColumn, u);
        for (int c = EnergyInColumn; c < ColumnCount; ++c)
            StackTable->setItem(row, c, OutputItem(QString()));
    }
    if (!rows.empty()) StackTable->setCurrentCell(0, ThicknessColumn);
    updating_ = false;
    Recompute();
}

void RangeWindow::LayersChanged() {
    if (!history_.Changed(Rows())) return;
    restoreNote_.clear();  // said until the layers change
    UndoLayers->setEnabled(history_.CanUndo());
    RedoLayers->setEnabled(history_.CanRedo());
    // Kept as written to a layers file; layers that cannot be written are not kept.
    std::string error;
    const std::optional<std::string> text = LayersFileText(error);
    if (text || StackTable->rowCount() == 0)
        platform::SaveValue(SavedLayersKey, Q(text.value_or(std::string())));
}

void RangeWindow::StepLayers(bool back) {
    const std::optional<StackRows> rows = back ? history_.Undo() : history_.Redo();
    UndoLayers->setEnabled(history_.CanUndo());
    RedoLayers->setEnabled(history_.CanRedo());
    if (rows) SetRows(*rows);
}

std::string RangeWindow::LayerName(const std::string& path) const {
    for (const calc::TableEntry& e : Entries()) {
        if (e.path != path) continue;
        // the shortest name that finds this table again, as the command finds it
        for (const std::string& name : {e.title, e.stem}) {
            if (name.empty() || name.front() == '#') continue;
            const calc::Result<std::string> found = calc::FindTable(name, Entries());
            if (found && *found == path) return name;
        }
    }
    return path;
}

std::optional<std::string> RangeWindow::LayersFileText(std::string& error) const {
    std::vector<calc::LayerEntry> entries;
    const StackRows rows = Rows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const StackRow& r = rows[k];
        const calc::Result<calc::Quantity> q = ReadThicknessQuantity(S(r.thickness), S(r.unit));
        if (!q) {
            error = "layer " + std::to_string(k + 1) + ": " + q.error();
            return std::nullopt;
        }
        std::string material = LayerName(S(r.path));
        if (const auto typed = densities_.find(S(r.path)); typed != densities_.end())
            material += "@" + FormatShortest(typed->second);
        entries.push_back({std::move(material), *q});
    }
    calc::Result<std::string> text = calc::LayerFileText(
        entries, "Layers of the range window, front to back: MATERIAL THICKNESS a line.");
    if (!text) {
        error = text.error();
        return std::nullopt;
    }
    return std::move(text).value();
}

std::string RangeWindow::ReadLayersText(std::string_view text, const std::string& shown,
                                        StackRows& rows, std::map<std::string, double>& densities) {
    calc::LayerFile file;
    file.OpenText(text, shown);
    std::vector<calc::LayerEntry> entries;
    std::vector<std::int64_t> lines;
    if (std::string refusal = file.ReadAll(entries, MaxWindowLayers,
                                           "more than " + std::to_string(MaxWindowLayers) +
                                               " layers (the window takes at most " +
                                               std::to_string(MaxWindowLayers) + ")",
                                           &lines);
        !refusal.empty())
        return refusal;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const calc::LayerEntry& e = entries[k];
        // the table and thickness as the command takes them, then the table's path in the list
        if (const calc::Result<calc::Layer> layer = calc::LayerOf(*tables_, e); !layer)
            return file.Where(lines[k]) + layer.error();
        const calc::MaterialWord word = calc::SplitMaterialDensity(e.material);
        const calc::Result<std::string> path = calc::FindTable(word.name, Entries());
        if (!path) return file.Where(lines[k]) + path.error();
        if (word.density) densities[*path] = *word.density;
        rows.push_back({Q(*path), Q(FormatShortest(e.thickness.value)),
                        Q(std::string(calc::EntryOf(e.thickness.unit).shown))});
    }
    return "";
}

bool RangeWindow::OpenLayersFile(const QString& path) {
    const std::string shown = S(QDir::toNativeSeparators(path));
    const calc::Result<std::string> bytes =
        ReadWholeFile(QFile::encodeName(path).toStdString(), MaxLayersFileBytes);
    StackRows rows;
    std::map<std::string, double> densities;
    std::string refusal =
        bytes ? ReadLayersText(*bytes, shown, rows, densities) : shown + ": " + bytes.error();
    if (!refusal.empty()) {
        platform::MsgBox(Q(refusal));
        return false;
    }
    for (const auto& [table, density] : densities) densities_[table] = density;
    SetRows(rows);
    if (const auto chosen = densities.find(ChosenMaterial()); chosen != densities.end())
        DensityBox->setText(Q(FormatShortest(chosen->second)));
    return true;
}

bool RangeWindow::SaveLayersFile(const QString& path) {
    std::string error;
    const std::optional<std::string> text = LayersFileText(error);
    QString failed;
    if (!text) {
        failed = QStringLiteral("The layers cannot be saved: %1").arg(Q(error));
    } else if (!platform::WriteFileAtomically(path, QByteArray::fromStdString(*text), failed)) {
        // failed says why, naming the file
    } else {
        return true;
    }
    platform::MsgBox(failed);
    return false;
}

QByteArray RangeWindow::StackCsv() const {
    if (!lastStack_) return {};
    std::string csv(calc::StackCsvHeader);
    for (const calc::LayerOutcome& o : lastStack_->layers)
        csv += calc::StackCsvRow(o, calc::StackCsvMaterial(*o.layer.table));
    return QByteArray::fromStdString(csv);
}

QByteArray RangeWindow::AtCsv() const {
    if (!lastAt_) return {};
    const calc::Columns& q = *lastAt_;
    const std::optional<calc::ColumnsPerLength> l =
        lastAtDensity_ ? std::optional(calc::PerLength(q, *lastAtDensity_)) : std::nullopt;
    std::string csv = "# " + lastAtTitle_ + " at " + FormatShortest(q.energy) + " MeV" +
                      (lastAtDensity_ ? ", density " + FormatShortest(*lastAtDensity_) + " g/cm3"
                                      : std::string()) +
                      "\nquantity,per_mass_thickness,unit,per_length,unit\n";
    const auto row = [&](const char* name, double mass, const char* massUnit,
                         std::optional<double> length, const char* lengthUnit) {
        csv += std::string(name) + "," + FormatShortest(mass) + "," + massUnit + "," +
               (length ? FormatShortest(*length) + "," + lengthUnit : std::string(",")) + "\n";
    };
    const auto per = [&](double calc::ColumnsPerLength::*m) {
        return l ? std::optional((*l).*m) : std::nullopt;
    };
    row("electronic stopping power", q.electronic, "MeV cm2/g",
        per(&calc::ColumnsPerLength::electronicKeVPerUm), "keV/um");
    row("nuclear stopping power", q.nuclear, "MeV cm2/g",
        per(&calc::ColumnsPerLength::nuclearKeVPerUm), "keV/um");
    row("total stopping power", q.total, "MeV cm2/g", per(&calc::ColumnsPerLength::totalKeVPerUm),
        "keV/um");
    row("CSDA range", q.csda, "g/cm2", per(&calc::ColumnsPerLength::csdaUm), "um");
    row("projected range", q.projected, "g/cm2", per(&calc::ColumnsPerLength::projectedUm), "um");
    row("detour factor", q.detour, "", std::nullopt, "");
    return QByteArray::fromStdString(csv);
}

void RangeWindow::RestoreSavedLayers() {
    const std::optional<QString> saved = platform::SavedValue(SavedLayersKey);
    if (saved && !saved->isEmpty()) {
        StackRows rows;
        std::map<std::string, double> densities;
        const std::string text = S(*saved);
        const std::string refusal =
            ReadLayersText(text, "the layers kept from the last session", rows, densities);
        if (refusal.empty()) {
            densities_.insert(densities.begin(), densities.end());
            SetRows(rows);
        } else {
            restoreNote_ = Q(refusal);
            Recompute();
        }
    }
    history_.Reset(Rows());
    UndoLayers->setEnabled(false);
    RedoLayers->setEnabled(false);
}

void RangeWindow::BuildKeepActions() {
    const auto action = [this](const QString& text, const QString& name,
                               const QList<QKeySequence>& keys, auto slot) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    UndoLayers = action(QStringLiteral("Undo layer change"), QStringLiteral("UndoLayers"),
                        {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { StepLayers(true); });
    RedoLayers =
        action(QStringLiteral("Redo layer change"), QStringLiteral("RedoLayers"),
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
               [this] { StepLayers(false); });
    UndoLayers->setEnabled(false);
    RedoLayers->setEnabled(false);
    OpenLayersAction =
        action(QStringLiteral("Open layers…"), QStringLiteral("OpenLayers"), {}, [this] {
            const QString path =
                platform::ChooseOpenFile(this, QStringLiteral("Open layers"), LayersFilter);
            if (!path.isEmpty()) OpenLayersFile(path);
        });
    SaveLayersAction =
        action(QStringLiteral("Save layers…"), QStringLiteral("SaveLayers"), {}, [this] {
            const QString path = platform::ChooseSaveFile(this, QStringLiteral("Save layers"),
                                                          QStringLiteral("layers.txt"),
                                                          LayersFilter, {QStringLiteral("txt")});
            if (!path.isEmpty()) SaveLayersFile(path);
        });
    SaveStackCsv =
        action(QStringLiteral("Save layers as CSV…"), QStringLiteral("SaveStackCsv"), {}, [this] {
            platform::SaveCsv(this, QStringLiteral("Save layers as CSV"),
                              QStringLiteral("Through layers"), StackCsv());
        });
    SaveAtCsv =
        action(QStringLiteral("Save table as CSV…"), QStringLiteral("SaveAtCsv"), {}, [this] {
            platform::SaveCsv(this, QStringLiteral("Save table as CSV"),
                              Q(lastAtTitle_.empty() ? std::string("At an energy") : lastAtTitle_),
                              AtCsv());
        });
    AtResults->setContextMenuPolicy(Qt::CustomContextMenu);
    platform::OpenContextMenuFromKeyboard(AtResults);
    connect(AtResults, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(AtResults);
        menu.addAction(SaveAtCsv);
        SaveAtCsv->setEnabled(lastAt_.has_value());
        platform::ExecContextMenu(menu, AtResults->viewport()->mapToGlobal(at));
    });
    StackTable->setContextMenuPolicy(Qt::CustomContextMenu);
    platform::OpenContextMenuFromKeyboard(StackTable);
    connect(StackTable, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(StackTable);
        menu.addAction(UndoLayers);
        menu.addAction(RedoLayers);
        menu.addSeparator();
        menu.addAction(OpenLayersAction);
        menu.addAction(SaveLayersAction);
        menu.addAction(SaveStackCsv);
        SaveStackCsv->setEnabled(lastStack_.has_value());
        platform::ExecContextMenu(menu, StackTable->viewport()->mapToGlobal(at));
    });
}

}  // namespace alpharange
