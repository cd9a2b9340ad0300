// The range and energy loss window: for a chosen table, every quantity at a typed energy, the
// energy for a typed range, an ion through a stack of layers, and the stack's Bragg curve.
//
// The window keeps its own state (its tables, their densities, its boxes and its stack) and
// touches nothing of the other windows. It computes nothing itself: the calculation library
// does (a stack through calc/layer_tables.h), over a workspace of its own (calc/workspace.h): a
// density typed for a material is a table of its own there, which the material's layers use too.
// Every edit updates the values at once; a box whose text cannot be used is marked and a short
// message beside it says why. A screen reader reads every result and message label's text as its
// description. A Monte Carlo run of the transport (ui/range/stop_view.h) goes on a thread of its
// own; its result is shown only while the boxes say what it was run for.
#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/columns.h"
#include "calc/stack.h"
#include "calc/stack_evaluation.h"
#include "calc/straggling.h"
#include "calc/workspace.h"
#include "platform/result_label.h"
#include "ui/range/range_boxes.h"
#include "ui/range/stack_history.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace alpharange {

class BraggPlot;
class StopView;

class RangeWindow : public QWidget {
    Q_OBJECT
  public:
    // Over the tables the program lists.
    RangeWindow();
    // Over the tables entries name.
    explicit RangeWindow(std::vector<calc::TableEntry> entries);
    ~RangeWindow() override;

    // Chooses the table at path in the material list (one of the listed tables); false when it
    // is not listed.
    bool ChooseMaterial(const std::string& path);
    // The path of the chosen table ("" when none).
    std::string ChosenMaterial() const;
    // The tables the material list shows.
    const std::vector<calc::TableEntry>& Entries() const { return tables_->Catalogue().tables; }

    // The material: a search box over the titles, the list, and the density.
    QLineEdit* MaterialSearch = nullptr;
    QListWidget* MaterialList = nullptr;
    QLineEdit* DensityBox = nullptr;
    platform::ResultLabel* DensityMessage = nullptr;
    // Every quantity at an energy.
    QLineEdit* EnergyBox = nullptr;
    QComboBox* EnergyUnit = nullptr;
    platform::ResultLabel* EnergyMessage = nullptr;
    QTableWidget* AtResults = nullptr;
    // The energy for a range.
    QLineEdit* RangeBox = nullptr;
    QComboBox* RangeUnit = nullptr;
    QCheckBox* ProjectedRange = nullptr;
    platform::ResultLabel* RangeEnergy = nullptr;
    platform::ResultLabel* RangeMessage = nullptr;
    // The stack.
    QTableWidget* StackTable = nullptr;
    QPushButton* AddLayer = nullptr;
    QPushButton* RemoveLayer = nullptr;
    QPushButton* MoveLayerUp = nullptr;
    QPushButton* MoveLayerDown = nullptr;
    QPushButton* OpenLayersButton = nullptr;
    QPushButton* SaveLayersButton = nullptr;
    platform::ResultLabel* StackMessage = nullptr;
    // The stack's keys and context menu: undo and redo of a change of the layers (Ctrl+Z,
    // Ctrl+Shift+Z), a layers file opened and saved, and the stack's values as CSV.
    QAction* UndoLayers = nullptr;
    QAction* RedoLayers = nullptr;
    QAction* OpenLayersAction = nullptr;
    QAction* SaveLayersAction = nullptr;
    QAction* SaveStackCsv = nullptr;
    // The values at the energy as CSV, from the results' context menu.
    QAction* SaveAtCsv = nullptr;
    // The Bragg curve.
    BraggPlot* BraggCurve = nullptr;
    QCheckBox* LogDepth = nullptr;
    QCheckBox* LogStopping = nullptr;
    // The curve of a beam of one energy, with range straggling, beside the single ion's.
    QCheckBox* BeamStraggling = nullptr;
    // Where ions stop: a Monte Carlo run over the material or the stack, and its depth profiles
    // beside the Bragg curve.
    StopView* StopIons = nullptr;

    // Rows of the results at an energy.
    enum AtRow { Electronic, Nuclear, Total, Csda, Projected, Detour, AtRows };
    // Stack table columns.
    enum Column {
        MaterialColumn,
        ThicknessColumn,
        UnitColumn,
        EnergyInColumn,
        EnergyOutColumn,
        DepositedColumn,
        StopColumn,
        ColumnCount
    };

    // Appends a layer of the table at path, thickness text in unit; the values update.
    void AppendLayer(const std::string& path, const QString& thickness, const QString& unit);

    // Runs every calculation again from the boxes (each edit does this itself).
    void Recompute();

    // The layers as typed, and the stack made of rows (an undoable change).
    StackRows Rows() const;
    void SetRows(const StackRows& rows);
    // The layers file of the stack (calc/layer_file.h), each material named as the command finds
    // it, with "@G_CM3" where a density was typed for it; none, and error says why, when a layer's
    // thickness cannot be read.
    std::optional<std::string> LayersFileText(std::string& error) const;
    // Replaces the layers by those of the layers file at path, or says why not (naming the file
    // and the line) through MsgBox and changes nothing; whether it did.
    bool OpenLayersFile(const QString& path);
    // Writes the layers file of the stack to path atomically, or says why not through MsgBox.
    bool SaveLayersFile(const QString& path);
    // The stack's values as alpharange-calc through --csv writes them; empty without any.
    QByteArray StackCsv() const;
    // The values at the energy, each quantity a row, in full: its value per mass thickness and
    // per length with their units; empty without any.
    QByteArray AtCsv() const;
    // The layers kept from the last session (platform/saved_state.h), when there are any; why
    // they could not be restored, where they could not ("" otherwise).
    void RestoreSavedLayers();
    const QString& RestoreNote() const { return restoreNote_; }

  signals:
    // The values shown have been brought up to date with the boxes.
    void Recomputed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;  // ends a run under way

  private:
    void BuildControls();
    void BuildKeepActions();
    void LayersChanged();  // a step for undo, and the layers kept for the next session
    void StepLayers(bool back);
    std::string LayerName(const std::string& path) const;
    // The layers of a layers file's text, named shown in refusals; "" or the refusal.
    std::string ReadLayersText(std::string_view text, const std::string& shown, StackRows& rows,
                               std::map<std::string, double>& densities);
    void ConnectStopView();  // what a run is over: the boxes' material or stack and energy
    void FillMaterialList();
    void FilterMaterials(const QString& text);
    void MaterialChosen();
    void DensityEdited();
    void RemoveCurrentLayer();
    void MoveCurrentLayer(int by);
    explicit RangeWindow(std::unique_ptr<calc::Workspace> tables);
    // The table at path with the density typed for it (the file's until one is taken).
    calc::Result<std::shared_ptr<const calc::LoadedTable>> TableAt(const std::string& path);
    const calc::Table* ChosenTable(std::string& error);
    void ShowAt(const calc::Table* table, std::optional<double> energy,
                const std::string& energyError);
    void ShowInverse(const calc::Table* table);
    void ShowStack(const calc::Table* table, std::optional<double> energy,
                   const std::string& energyError);
    // What a curve or a run is of, for the captions of exports: "5 MeV through Mylar (PET) 12
    // µm, Air, dry 3 cm", or "5 MeV in Water, liquid" without layers.
    std::string Described(double energyMeV) const;
    // Why the density box cannot be used for the chosen table ("" when it can): every output
    // that needs the chosen table's density is left blank, and says so.
    std::string DensityUnusable(const calc::Table& table) const;
    void SetOutputs(int row, const calc::LayerResult* r, const QString& stop,
                    std::optional<double> sigmaOut = std::nullopt);
    static QTableWidgetItem* OutputItem(const QString& text);  // a cell the user cannot edit

    std::unique_ptr<calc::Workspace> tables_;
    std::map<std::string, double> densities_;  // by path: the density last taken for the table
    bool updating_ = false;     // outputs being written: the table's own edits are not the user's
    std::string densityError_;  // why the density box's text is refused; "" when it is taken
    StackHistory history_;
    QString restoreNote_;
    std::optional<calc::EvaluatedStack> lastStack_;  // the stack's values shown, when there are
    std::optional<calc::Columns> lastAt_;            // the values at the energy shown
    std::optional<double> lastAtDensity_;            // and the density of those per length
    std::string lastAtTitle_;
};

}  // namespace alpharange
