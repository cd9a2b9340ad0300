#include "ui/calc/range_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "calc/beam_curve.h"
#include "calc/composition.h"
#include "calc/energy_for_range.h"
#include "calc/stack_straggling.h"
#include "calc/units.h"
#include "ui/calc/bragg_plot.h"
#include "ui/calc/choice_delegate.h"

namespace alpharange {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
QString Shown(double v) { return Q(Shown4(v)); }

const QStringList EnergyUnits = {QStringLiteral("keV"), QStringLiteral("MeV"),
                                 QStringLiteral("MeV/u")};
const QStringList ThicknessUnits = {QStringLiteral("nm"),     QStringLiteral("µm"),
                                    QStringLiteral("mm"),     QStringLiteral("cm"),
                                    QStringLiteral("m"),      QStringLiteral("µg/cm²"),
                                    QStringLiteral("mg/cm²"), QStringLiteral("g/cm²")};

// Rows of the results at an energy.
enum AtRow { Electronic, Nuclear, Total, Csda, Projected, Detour, AtRows };

template <class W>
W* Named(W* w, const QString& name, const QString& accessible) {
    w->setObjectName(name);
    w->setAccessibleName(accessible);
    return w;
}

// A box marked bad (a light red background) with the message beside it, or good again.
void Mark(QLineEdit* box, QLabel* message, const std::string& error) {
    const bool bad = !error.empty();
    box->setStyleSheet(bad ? QStringLiteral("QLineEdit { background: #ffd8d8; }") : QString());
    box->setProperty("invalid", bad);
    box->setAccessibleDescription(Q(error));
    message->setText(Q(error));
}

// A table exactly as high as its header and rows rows of one text line.
void FitRows(QTableWidget* table, int rows) {
    const int row = table->fontMetrics().height() + 8;
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(row);
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + rows * row +
                          2 * table->frameWidth());
}

QTableWidgetItem* OutputItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

RangeWindow::RangeWindow(TableShelf shelf) : shelf_(std::move(shelf)) {
    setObjectName(QStringLiteral("RangeWindow"));
    setAccessibleName(QStringLiteral("Range and energy loss"));
    setWindowTitle(QStringLiteral("Range and energy loss"));
    setWindowFlag(Qt::Window);
    BuildControls();
    FillMaterialList();
    Recompute();
}

RangeWindow::~RangeWindow() = default;

void RangeWindow::BuildControls() {
    // The material.
    auto* material = new QGroupBox(QStringLiteral("Material"), this);
    MaterialSearch = Named(new QLineEdit(material), QStringLiteral("MaterialSearch"),
                           QStringLiteral("Search materials by title"));
    MaterialSearch->setPlaceholderText(QStringLiteral("Search by title"));
    MaterialSearch->setClearButtonEnabled(true);
    MaterialList = Named(new QListWidget(material), QStringLiteral("MaterialList"),
                         QStringLiteral("Material"));
    DensityBox = Named(new QLineEdit(material), QStringLiteral("DensityBox"),
                       QStringLiteral("Density in g/cm³"));
    DensityMessage = Named(new QLabel(material), QStringLiteral("DensityMessage"),
                           QStringLiteral("Density message"));
    auto* densityLabel = new QLabel(QStringLiteral("&Density"), material);
    densityLabel->setBuddy(DensityBox);
    auto* searchLabel = new QLabel(QStringLiteral("&Search"), material);
    searchLabel->setBuddy(MaterialSearch);
    auto* ml = new QGridLayout(material);
    ml->addWidget(searchLabel, 0, 0);
    ml->addWidget(MaterialSearch, 0, 1, 1, 2);
    ml->addWidget(MaterialList, 1, 0, 1, 3);
    ml->addWidget(densityLabel, 2, 0);
    ml->addWidget(DensityBox, 2, 1);
    ml->addWidget(new QLabel(QStringLiteral("g/cm³"), material), 2, 2);
    ml->addWidget(DensityMessage, 3, 0, 1, 3);

    // Every quantity at an energy.
    auto* at = new QGroupBox(QStringLiteral("At an energy"), this);
    EnergyBox =
        Named(new QLineEdit(at), QStringLiteral("EnergyBox"), QStringLiteral("Kinetic energy"));
    EnergyBox->setText(QStringLiteral("5"));
    EnergyUnit =
        Named(new QComboBox(at), QStringLiteral("EnergyUnit"), QStringLiteral("Energy unit"));
    EnergyUnit->addItems(EnergyUnits);
    EnergyUnit->setCurrentIndex(1);
    EnergyMessage =
        Named(new QLabel(at), QStringLiteral("EnergyMessage"), QStringLiteral("Energy message"));
    AtResults = Named(new QTableWidget(AtRows, 2, at), QStringLiteral("AtResults"),
                      QStringLiteral("Quantities at the energy"));
    AtResults->setHorizontalHeaderLabels(
        {QStringLiteral("Per mass thickness"), QStringLiteral("Per length")});
    AtResults->setVerticalHeaderLabels(
        {QStringLiteral("Electronic stopping power"), QStringLiteral("Nuclear stopping power"),
         QStringLiteral("Total stopping power"), QStringLiteral("CSDA range"),
         QStringLiteral("Projected range"), QStringLiteral("Detour factor")});
    AtResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AtResults->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    AtResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AtResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FitRows(AtResults, AtRows);
    for (int r = 0; r < AtRows; ++r)
        for (int c = 0; c < 2; ++c) AtResults->setItem(r, c, OutputItem(QString()));
    auto* energyLabel = new QLabel(QStringLiteral("&Energy"), at);
    energyLabel->setBuddy(EnergyBox);
    auto* al = new QGridLayout(at);
    al->addWidget(energyLabel, 0, 0);
    al->addWidget(EnergyBox, 0, 1);
    al->addWidget(EnergyUnit, 0, 2);
    al->addWidget(EnergyMessage, 1, 0, 1, 3);
    al->addWidget(AtResults, 2, 0, 1, 3);

    // The energy for a range.
    auto* inverse = new QGroupBox(QStringLiteral("Energy for a range"), this);
    RangeBox = Named(new QLineEdit(inverse), QStringLiteral("RangeBox"), QStringLiteral("Range"));
    RangeUnit =
        Named(new QComboBox(inverse), QStringLiteral("RangeUnit"), QStringLiteral("Range unit"));
    RangeUnit->addItems(ThicknessUnits);
    RangeUnit->setCurrentIndex(1);
    ProjectedRange = Named(new QCheckBox(QStringLiteral("&Projected range"), inverse),
                           QStringLiteral("ProjectedRange"), QStringLiteral("Projected range"));
    RangeEnergy = Named(new QLabel(inverse), QStringLiteral("RangeEnergy"),
                        QStringLiteral("Energy for the range"));
    RangeEnergy->setTextInteractionFlags(Qt::TextSelectableByMouse);
    RangeMessage =
        Named(new QLabel(inverse), QStringLiteral("RangeMessage"), QStringLiteral("Range message"));
    auto* rangeLabel = new QLabel(QStringLiteral("&Range"), inverse);
    rangeLabel->setBuddy(RangeBox);
    auto* il = new QGridLayout(inverse);
    il->addWidget(rangeLabel, 0, 0);
    il->addWidget(RangeBox, 0, 1);
    il->addWidget(RangeUnit, 0, 2);
    il->addWidget(ProjectedRange, 0, 3);
    il->addWidget(new QLabel(QStringLiteral("Energy:"), inverse), 1, 0);
    il->addWidget(RangeEnergy, 1, 1, 1, 3);
    il->addWidget(RangeMessage, 2, 0, 1, 4);

    // The stack.
    auto* stack =
        new QGroupBox(QStringLiteral("Through layers (entering with the energy above)"), this);
    StackTable = Named(new QTableWidget(0, ColumnCount, stack), QStringLiteral("StackTable"),
                       QStringLiteral("Layers"));
    StackTable->setHorizontalHeaderLabels(
        {QStringLiteral("Material"), QStringLiteral("Thickness"), QStringLiteral("Unit"),
         QStringLiteral("Energy in (MeV)"), QStringLiteral("Energy out (MeV)"),
         QStringLiteral("Deposited (MeV)"), QStringLiteral("Stops")});
    StackTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    StackTable->setSelectionMode(QAbstractItemView::SingleSelection);
    StackTable->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    StackTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    StackTable->horizontalHeader()->setSectionResizeMode(MaterialColumn, QHeaderView::Stretch);
    StackTable->setWordWrap(false);
    FitRows(StackTable, 6);
    StackTable->installEventFilter(this);
    QVector<ChoiceDelegate::Choice> materials;
    for (const calc::TableEntry& e : shelf_.Entries())
        materials.push_back({Q(e.title.empty() ? e.stem : e.title), Q(e.path)});
    StackTable->setItemDelegateForColumn(MaterialColumn, new ChoiceDelegate(materials, StackTable));
    QVector<ChoiceDelegate::Choice> units;
    for (const QString& u : ThicknessUnits) units.push_back({u, u});
    StackTable->setItemDelegateForColumn(UnitColumn, new ChoiceDelegate(units, StackTable));
    AddLayer = Named(new QPushButton(QStringLiteral("&Add layer"), stack),
                     QStringLiteral("AddLayer"), QStringLiteral("Add layer"));
    RemoveLayer = Named(new QPushButton(QStringLiteral("Re&move layer"), stack),
                        QStringLiteral("RemoveLayer"), QStringLiteral("Remove layer"));
    MoveLayerUp = Named(new QPushButton(QStringLiteral("Move &up"), stack),
                        QStringLiteral("MoveLayerUp"), QStringLiteral("Move layer up"));
    MoveLayerDown = Named(new QPushButton(QStringLiteral("Move do&wn"), stack),
                          QStringLiteral("MoveLayerDown"), QStringLiteral("Move layer down"));
    StackMessage =
        Named(new QLabel(stack), QStringLiteral("StackMessage"), QStringLiteral("Stack result"));
    StackMessage->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {AddLayer, RemoveLayer, MoveLayerUp, MoveLayerDown}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* sl = new QVBoxLayout(stack);
    sl->addWidget(StackTable);
    sl->addLayout(buttons);
    sl->addWidget(StackMessage);

    // The Bragg curve.
    auto* bragg = new QGroupBox(QStringLiteral("Bragg curve"), this);
    BraggCurve =
        Named(new BraggPlot(bragg), QStringLiteral("BraggCurve"), QStringLiteral("Bragg curve"));
    LogDepth = Named(new QCheckBox(QStringLiteral("&Logarithmic depth"), bragg),
                     QStringLiteral("LogDepth"), QStringLiteral("Logarithmic depth axis"));
    LogStopping =
        Named(new QCheckBox(QStringLiteral("Logarithmic &stopping power"), bragg),
              QStringLiteral("LogStopping"), QStringLiteral("Logarithmic stopping power axis"));
    auto* bl = new QVBoxLayout(bragg);
    bl->addWidget(BraggCurve, 1);
    BeamStraggling = Named(new QCheckBox(QStringLiteral("&Beam with range straggling"), bragg),
                           QStringLiteral("BeamStraggling"),
                           QStringLiteral("Show the curve of a beam of one energy with range "
                                          "straggling beside the single ion's"));
    auto* axes = new QHBoxLayout;
    axes->addWidget(LogDepth);
    axes->addWidget(LogStopping);
    axes->addWidget(BeamStraggling);
    axes->addStretch();
    bl->addLayout(axes);

    auto* top = new QHBoxLayout;
    top->addWidget(material, 2);
    auto* right = new QVBoxLayout;
    right->addWidget(at);
    right->addWidget(inverse);
    top->addLayout(right, 3);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(stack);
    all->addWidget(bragg, 1);
    BraggCurve->setMinimumHeight(260);
    resize(980, 900);

    // The keyboard: the boxes in reading order, the plot last.
    setTabOrder(MaterialSearch, MaterialList);
    setTabOrder(MaterialList, DensityBox);
    setTabOrder(DensityBox, EnergyBox);
    setTabOrder(EnergyBox, EnergyUnit);
    setTabOrder(EnergyUnit, AtResults);
    setTabOrder(AtResults, RangeBox);
    setTabOrder(RangeBox, RangeUnit);
    setTabOrder(RangeUnit, ProjectedRange);
    setTabOrder(ProjectedRange, StackTable);
    setTabOrder(StackTable, AddLayer);
    setTabOrder(AddLayer, RemoveLayer);
    setTabOrder(RemoveLayer, MoveLayerUp);
    setTabOrder(MoveLayerUp, MoveLayerDown);
    setTabOrder(MoveLayerDown, BraggCurve);
    setTabOrder(BraggCurve, LogDepth);
    setTabOrder(LogDepth, LogStopping);
    setTabOrder(LogStopping, BeamStraggling);

    connect(MaterialSearch, &QLineEdit::textChanged, this, &RangeWindow::FilterMaterials);
    connect(MaterialSearch, &QLineEdit::returnPressed, this, [this] {
        // Enter in the search takes the first title shown.
        for (int i = 0; i < MaterialList->count(); ++i)
            if (!MaterialList->item(i)->isHidden()) {
                MaterialList->setCurrentRow(i);
                break;
            }
    });
    connect(MaterialList, &QListWidget::currentRowChanged, this, &RangeWindow::MaterialChosen);
    connect(DensityBox, &QLineEdit::textEdited, this, &RangeWindow::DensityEdited);
    for (QLineEdit* box : {EnergyBox, RangeBox}) {
        connect(box, &QLineEdit::textChanged, this, &RangeWindow::Recompute);
        connect(box, &QLineEdit::returnPressed, this, &RangeWindow::Recompute);
    }
    connect(DensityBox, &QLineEdit::returnPressed, this, &RangeWindow::DensityEdited);
    for (QComboBox* box : {EnergyUnit, RangeUnit})
        connect(box, &QComboBox::currentIndexChanged, this, &RangeWindow::Recompute);
    for (QCheckBox* box : {ProjectedRange, LogDepth, LogStopping, BeamStraggling})
        connect(box, &QCheckBox::toggled, this, &RangeWindow::Recompute);
    connect(StackTable, &QTableWidget::itemChanged, this, [this] {
        if (!updating_) Recompute();
    });
    connect(AddLayer, &QPushButton::clicked, this, [this] {
        const std::string chosen = ChosenMaterial();
        if (!chosen.empty()) AppendLayer(chosen, QStringLiteral("10"), QStringLiteral("µm"));
    });
    connect(RemoveLayer, &QPushButton::clicked, this, &RangeWindow::RemoveCurrentLayer);
    connect(MoveLayerUp, &QPushButton::clicked, this, [this] { MoveCurrentLayer(-1); });
    connect(MoveLayerDown, &QPushButton::clicked, this, [this] { MoveCurrentLayer(+1); });
    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void RangeWindow::FillMaterialList() {
    const QSignalBlocker block(MaterialList);
    for (const calc::TableEntry& e : shelf_.Entries()) {
        auto* item = new QListWidgetItem(Q(e.title.empty() ? e.stem : e.title), MaterialList);
        item->setData(Qt::UserRole, Q(e.path));
        item->setToolTip(Q(e.path));
    }
}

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

calc::Table* RangeWindow::ChosenTable(std::string& error) {
    const std::string path = ChosenMaterial();
    if (path.empty()) {
        error = "choose a material";
        return nullptr;
    }
    calc::Result<calc::Table*> t = shelf_.Get(path);
    if (!t) {
        error = t.error();
        return nullptr;
    }
    return *t;
}

void RangeWindow::MaterialChosen() {
    std::string error;
    calc::Table* table = ChosenTable(error);
    if (table && table->density()) {
        DensityBox->setText(Q(Shown4(*table->density())));
        Mark(DensityBox, DensityMessage, "");
    } else {
        DensityBox->clear();
        Mark(DensityBox, DensityMessage,
             table ? "the table states no density; type one for lengths" : error);
    }
    Recompute();
}

void RangeWindow::DensityEdited() {
    std::string error;
    calc::Table* table = ChosenTable(error);
    if (!table) return;
    const calc::Result<double> d = ReadDensity(S(DensityBox->text()));
    if (d) {
        table->SetDensity(*d);
        Mark(DensityBox, DensityMessage, "");
    } else {
        Mark(DensityBox, DensityMessage, d.error());
    }
    Recompute();
}

void RangeWindow::AppendLayer(const std::string& path, const QString& thickness,
                              const QString& unit) {
    calc::Result<calc::Table*> t = shelf_.Get(path);
    updating_ = true;
    const int row = StackTable->rowCount();
    StackTable->insertRow(row);
    auto* material = new QTableWidgetItem(t ? Q((*t)->title()) : Q(path));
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
    calc::Table* table = ChosenTable(tableError);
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
    ShowStack(table, energy);
    emit Recomputed();
}

void RangeWindow::ShowAt(calc::Table* table, std::optional<double> energy,
                         const std::string& energyError) {
    std::string error = energyError;
    std::optional<QuantitiesAt> q;
    if (table && energy) {
        calc::Result<QuantitiesAt> r = QuantitiesAtEnergy(*table, *energy);
        if (r) {
            q = *r;
        } else {
            error = r.error();
        }
    }
    Mark(EnergyBox, EnergyMessage, error);
    const auto set = [this](int row, int column, const QString& text) {
        AtResults->item(row, column)->setText(text);
    };
    if (!q) {
        for (int r = 0; r < AtRows; ++r)
            for (int c = 0; c < 2; ++c) set(r, c, QString());
        return;
    }
    const QString mass = QStringLiteral(" MeV cm²/g"), area = QStringLiteral(" g/cm²");
    set(Electronic, 0, Shown(q->mass.electronic) + mass);
    set(Nuclear, 0, Shown(q->mass.nuclear) + mass);
    set(Total, 0, Shown(q->mass.total) + mass);
    set(Csda, 0, Shown(q->mass.csda) + area);
    set(Projected, 0, Shown(q->mass.projected) + area);
    set(Detour, 0, Shown(q->mass.detour));
    const bool linear = q->density.has_value();
    const QString perLength = QStringLiteral(" keV/µm"), length = QStringLiteral(" µm");
    set(Electronic, 1, linear ? Shown(q->electronicKeVPerUm) + perLength : QString());
    set(Nuclear, 1, linear ? Shown(q->nuclearKeVPerUm) + perLength : QString());
    set(Total, 1, linear ? Shown(q->totalKeVPerUm) + perLength : QString());
    set(Csda, 1, linear ? Shown(q->csdaUm) + length : QString());
    set(Projected, 1, linear ? Shown(q->projectedUm) + length : QString());
    set(Detour, 1, QString());
}

void RangeWindow::ShowInverse(calc::Table* table) {
    RangeEnergy->clear();
    if (RangeBox->text().trimmed().isEmpty()) {
        Mark(RangeBox, RangeMessage, "");
        return;
    }
    if (!table) {
        Mark(RangeBox, RangeMessage, "");
        RangeMessage->setText(QStringLiteral("choose a material"));
        return;
    }
    const calc::Result<double> r =
        ReadThickness(S(RangeBox->text()), S(RangeUnit->currentText()), *table);
    if (!r) {
        Mark(RangeBox, RangeMessage, r.error());
        return;
    }
    const calc::Result<double> e = calc::EnergyForRange(*table, *r, ProjectedRange->isChecked());
    if (!e) {
        Mark(RangeBox, RangeMessage, e.error());
        return;
    }
    Mark(RangeBox, RangeMessage, "");
    // In the unit of the energy box, and in MeV.
    const calc::Result<calc::Unit> unit =
        calc::FindUnit(S(EnergyUnit->currentText()), calc::QuantityKind::Energy);
    QString text = Shown(*e) + QStringLiteral(" MeV");
    if (unit && unit->symbol != "MeV")
        text += QStringLiteral(" (%1 %2)")
                    .arg(Shown(calc::FromMeV(*e, *unit)), EnergyUnit->currentText());
    RangeEnergy->setText(text);
}

const calc::Straggling* RangeWindow::StragglingOf(const calc::Table& table, std::string& why) {
    auto it = straggling_.find(table.name());
    if (it == straggling_.end()) {
        const auto elements = calc::MaterialComposition(table, std::nullopt);
        it = straggling_
                 .emplace(table.name(),
                          elements ? calc::Straggling::Build(table, elements.value())
                                   : calc::Result<calc::Straggling>(calc::Error{elements.error()}))
                 .first;
    }
    if (!it->second) {
        why = it->second.error();
        return nullptr;
    }
    return &it->second.value();
}

void RangeWindow::SetOutputs(int row, const calc::LayerResult* r, const QString& stop,
                             std::optional<double> sigmaOut) {
    const auto set = [this, row](int c, const QString& text) {
        QTableWidgetItem* item = StackTable->item(row, c);
        if (!item) StackTable->setItem(row, c, item = OutputItem(QString()));
        item->setText(text);
    };
    const bool shown = r && r->reached;
    set(EnergyInColumn, shown ? Shown(r->energyIn) : QString());
    QString out = shown ? Shown(r->energyOut) : QString();
    if (shown && sigmaOut) out += QStringLiteral(" ± ") + Shown(*sigmaOut);
    set(EnergyOutColumn, out);
    set(DepositedColumn, shown ? Shown(r->deposited) : QString());
    set(StopColumn, r && !r->reached ? QStringLiteral("not reached") : stop);
}

void RangeWindow::ShowStack(calc::Table* table, std::optional<double> energy) {
    updating_ = true;
    std::vector<calc::Layer> layers;
    std::string error;
    const int rows = StackTable->rowCount();
    for (int row = 0; row < rows; ++row) {
        QTableWidgetItem* m = StackTable->item(row, MaterialColumn);
        QTableWidgetItem* t = StackTable->item(row, ThicknessColumn);
        QTableWidgetItem* u = StackTable->item(row, UnitColumn);
        if (!m || !t || !u) continue;
        std::string why;
        calc::Result<calc::Table*> lt = shelf_.Get(S(m->data(Qt::UserRole).toString()));
        if (!lt) {
            why = lt.error();
        } else {
            const calc::Result<double> g = ReadThickness(S(t->text()), S(u->text()), **lt);
            if (g) {
                layers.push_back(calc::Layer{*lt, *g});
            } else {
                why = g.error();
            }
        }
        t->setBackground(why.empty() ? QBrush() : QBrush(QColor(255, 216, 216)));
        t->setToolTip(Q(why));
        if (!why.empty() && error.empty()) error = "layer " + std::to_string(row + 1) + ": " + why;
    }
    // Without layers the curve is the chosen material's own, thick enough to stop the ion.
    const bool ownMaterial = rows == 0 && table;
    if (ownMaterial && energy && *energy > 0 && *energy <= table->MaxEnergy())
        layers.push_back(calc::Layer{table, calc::RangeAt(*table, *energy) * 1.02});

    std::optional<StackOutcome> outcome;
    if (error.empty() && energy && !layers.empty()) {
        calc::Result<StackOutcome> r = PassThrough(*energy, layers);
        if (r) {
            outcome = std::move(r).value();
        } else {
            error = r.error();
        }
    }
    // The spread of energies and stopping depths, over the layers whose composition is known.
    std::vector<const calc::Straggling*> straggling;
    std::string noStraggling;
    std::vector<calc::LayerSpread> spreads;
    if (outcome) {
        for (const calc::Layer& l : layers) {
            std::string why;
            const calc::Straggling* s = StragglingOf(*l.table, why);
            if (!s) {
                noStraggling = "layer " + std::to_string(straggling.size() + 1) + ": " + why;
                break;
            }
            straggling.push_back(s);
        }
        spreads = calc::StackSpread(outcome->layers, straggling);
    }
    // The stopping depth's spread in µm, when known.
    const auto stopSigmaUm = [&](std::size_t k) -> std::optional<double> {
        if (k >= straggling.size() || !outcome->layers[k].stopped) return std::nullopt;
        const std::optional<double> rho = layers[k].table->density();
        if (!rho) return std::nullopt;
        return spreads[k].stopDepthSigma / *rho * 1e4;
    };

    QString summary;
    if (!error.empty()) {
        summary = Q(error);
    } else if (outcome && outcome->stopLayer) {
        const int i = *outcome->stopLayer;
        const calc::Layer& l = layers[static_cast<std::size_t>(i)];
        summary =
            ownMaterial
                ? QStringLiteral("In %1 alone").arg(Q(l.table->title()))
                : QStringLiteral("Stops in layer %1 (%2)").arg(i + 1).arg(Q(l.table->title()));
        if (outcome->stopUm)
            summary += *outcome->stopUm < 1e4
                           ? QStringLiteral(" at %1 µm depth").arg(Shown(*outcome->stopUm))
                           : QStringLiteral(" at %1 mm depth").arg(Shown(*outcome->stopUm / 1e3));
        summary += QStringLiteral(".");
    } else if (outcome) {
        summary = QStringLiteral("Leaves the stack with %1 MeV.")
                      .arg(Shown(outcome->layers.back().energyOut));
    }
    if (outcome)
        summary += QStringLiteral(
            " Residual range in each material's CSDA range; ± one standard deviation of "
            "energy-loss straggling (Bohr, Lindhard-Scharff); path-length effects are not "
            "included.");
    if (outcome && !noStraggling.empty())
        summary += QStringLiteral(" No straggling from ") + Q(noStraggling) + QStringLiteral(".");
    StackMessage->setText(summary);
    for (int row = 0; row < rows; ++row) {
        const auto k = static_cast<std::size_t>(row);
        const calc::LayerResult* r =
            outcome && k < outcome->layers.size() && !ownMaterial ? &outcome->layers[k] : nullptr;
        QString stop;
        if (r && r->stopped) {
            const calc::Table& t = *layers[k].table;
            const calc::Result<double> um = calc::FromMassThickness(
                r->stopDepth, calc::units::Micrometre, t.density(), calc::TableLabel(t));
            stop = um ? QStringLiteral("at %1 µm").arg(Shown(*um))
                      : QStringLiteral("at %1 g/cm²").arg(Shown(r->stopDepth));
            if (const auto sigma = stopSigmaUm(k); um && sigma)
                stop += QStringLiteral(" ± %1").arg(Shown(*sigma));
        }
        std::optional<double> sigmaOut;
        if (r && r->reached && !r->stopped && k < straggling.size())
            sigmaOut = spreads[k].energyOutSigma;
        SetOutputs(row, error.empty() ? r : nullptr, stop, sigmaOut);
    }
    updating_ = false;

    BraggPlotModel model;
    if (outcome && energy) {
        model = BraggCurveOf(*energy, layers, *outcome);
        if (BeamStraggling->isChecked() && outcome->stopLayer) {
            const std::optional<double> sigma =
                stopSigmaUm(static_cast<std::size_t>(*outcome->stopLayer));
            if (sigma && !model.depthUm.empty()) {
                // The single ion's curve falls to 0 at its end; the beam's runs on past it.
                std::vector<double> depth = model.depthUm, value = model.stoppingKeVPerUm;
                const double end = depth.back();
                depth.push_back(end);
                value.push_back(0.0);
                for (int k = 1; k <= 50; ++k) {
                    depth.push_back(end + 5.0 * *sigma * k / 50);
                    value.push_back(0.0);
                }
                // Convolved from the front of the layer where the ion stops.
                const double front = model.layers.empty() ? 0.0 : model.layers.back().startUm;
                // (at a boundary the depth comes twice: the second sample is the new material's)
                auto from = static_cast<std::size_t>(
                    std::lower_bound(depth.begin(), depth.end(), front) - depth.begin());
                if (from + 1 < depth.size() && depth[from + 1] == depth[from]) ++from;
                model.beamKeVPerUm = calc::ConvolveWithRangeSpread(depth, value, *sigma, from);
                model.beamDepthUm = std::move(depth);
                model.beamSigmaUm = *sigma;
            }
        }
    } else {
        model.message = error.empty() ? (energy ? "Add a layer to see the Bragg curve."
                                                : "Type an energy to see the Bragg curve.")
                                      : error;
    }
    model.logDepth = LogDepth->isChecked();
    model.logStopping = LogStopping->isChecked();
    BraggCurve->SetModel(std::move(model));
}

}  // namespace alpharange
