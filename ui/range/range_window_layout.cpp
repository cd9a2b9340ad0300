// The range window's controls: their names, places, tab order and connections.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "calc/table_catalogue.h"
#include "calc/units.h"
#include "platform/accessibility.h"
#include "platform/command_button.h"
#include "platform/result_label.h"
#include "platform/screen_placement.h"
#include "ui/range/bragg_plot.h"
#include "ui/range/choice_delegate.h"
#include "ui/range/range_window.h"
#include "ui/range/stop_profile_plot.h"
#include "ui/range/stop_view.h"
#include "ui/rbs/rbs_window_launcher.h"

namespace alpharange {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The unit choices of kind, as the unit registry names them for the windows.
QStringList ChoicesOf(calc::QuantityKind kind) {
    QStringList shown;
    for (const std::string_view u : calc::UnitChoices(kind))
        shown << QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
    return shown;
}

// A control named name; a screen reader reads it as accessible ("" where it reads the
// control's own caption, or the caption of the label that names it).
template <class W>
W* Named(W* w, const QString& name, const QString& accessible = QString()) {
    w->setObjectName(name);
    if (!accessible.isEmpty()) w->setAccessibleName(accessible);
    return w;
}

// A table exactly as high as its header and rows rows of one text line, with room below them
// for its horizontal scroll bar when it has one.
void FitRows(QTableWidget* table, int rows, bool scrollBar) {
    const int row = table->fontMetrics().height() + 8;
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(row);
    const int bar = scrollBar ? table->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + rows * row + bar +
                          2 * table->frameWidth());
}

// The width a column needs to show text whole, in the table's font and cell margins.
int ColumnWidthFor(const QTableWidget* table, const QString& text) {
    return table->fontMetrics().horizontalAdvance(text) +
           2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 8;
}

}  // namespace

QTableWidgetItem* RangeWindow::OutputItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

RangeWindow::RangeWindow()
    : RangeWindow(std::make_unique<calc::Workspace>(
          calc::PlacesFor(calc::BundledBesideProgram(calc::ExecutableFolder())))) {}

RangeWindow::RangeWindow(std::vector<calc::TableEntry> entries)
    : RangeWindow(std::make_unique<calc::Workspace>([&] {
          calc::TableCatalogue catalogue;
          catalogue.tables = std::move(entries);
          return catalogue;
      }())) {}

RangeWindow::RangeWindow(std::unique_ptr<calc::Workspace> tables) : tables_(std::move(tables)) {
    setObjectName(QStringLiteral("RangeWindow"));
    setAccessibleName(QStringLiteral("Range and energy loss"));
    setWindowTitle(QStringLiteral("Range and energy loss"));
    setWindowFlag(Qt::Window);
    platform::InstallAccessibility();
    BuildControls();
    FillMaterialList();
    Recompute();
    RestoreSavedLayers();
}

RangeWindow::~RangeWindow() = default;

void RangeWindow::BuildControls() {
    // The material.
    auto* material = new QGroupBox(QStringLiteral("Material"), this);
    MaterialSearch = Named(new QLineEdit(material), QStringLiteral("MaterialSearch"));
    MaterialSearch->setPlaceholderText(QStringLiteral("Search by title"));
    platform::EnableClearButton(MaterialSearch);
    MaterialList = Named(new QListWidget(material), QStringLiteral("MaterialList"),
                         QStringLiteral("Material"));
    DensityBox = Named(new QLineEdit(material), QStringLiteral("DensityBox"),
                       QStringLiteral("Density in g/cm³"));
    DensityBox->setMinimumWidth(
        DensityBox->fontMetrics().horizontalAdvance(QStringLiteral("0.000e+000")) + 16);
    DensityMessage = Named(new platform::ResultLabel(material), QStringLiteral("DensityMessage"),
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
    EnergyBox = Named(new QLineEdit(at), QStringLiteral("EnergyBox"));
    EnergyBox->setText(QStringLiteral("5"));
    EnergyUnit =
        Named(new QComboBox(at), QStringLiteral("EnergyUnit"), QStringLiteral("Energy unit"));
    EnergyUnit->addItems(ChoicesOf(calc::QuantityKind::Energy));
    EnergyUnit->setCurrentIndex(1);
    EnergyMessage = Named(new platform::ResultLabel(at), QStringLiteral("EnergyMessage"),
                          QStringLiteral("Energy message"));
    AtResults = Named(new QTableWidget(AtRows, 2, at), QStringLiteral("AtResults"),
                      QStringLiteral("At an energy"));
    AtResults->setHorizontalHeaderLabels(
        {QStringLiteral("Per mass thickness"), QStringLiteral("Per length")});
    AtResults->setVerticalHeaderLabels(
        {QStringLiteral("Electronic stopping power"), QStringLiteral("Nuclear stopping power"),
         QStringLiteral("Total stopping power"), QStringLiteral("CSDA range"),
         QStringLiteral("Projected range"), QStringLiteral("Detour factor")});
    AtResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AtResults->setTabKeyNavigation(false);  // Tab goes on to the next box; arrows move in it
    // Every column as wide as its widest value: the table never shows a value cut short, and
    // the boxes scroll sideways in a narrow window instead.
    AtResults->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    AtResults->horizontalHeader()->setStretchLastSection(true);
    AtResults->setColumnWidth(0, ColumnWidthFor(AtResults, QStringLiteral("0.000e+000 MeV cm²/g")));
    AtResults->setColumnWidth(1, ColumnWidthFor(AtResults, QStringLiteral("0.000e+000 keV/µm")));
    AtResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AtResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FitRows(AtResults, AtRows, false);
    AtResults->setMinimumWidth(AtResults->verticalHeader()->sizeHint().width() +
                               AtResults->columnWidth(0) + AtResults->columnWidth(1) +
                               2 * AtResults->frameWidth());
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
    RangeBox = Named(new QLineEdit(inverse), QStringLiteral("RangeBox"));
    RangeUnit =
        Named(new QComboBox(inverse), QStringLiteral("RangeUnit"), QStringLiteral("Range unit"));
    RangeUnit->addItems(ChoicesOf(calc::QuantityKind::Thickness));
    RangeUnit->setCurrentIndex(1);
    ProjectedRange = Named(new QCheckBox(QStringLiteral("&Projected range"), inverse),
                           QStringLiteral("ProjectedRange"));
    RangeEnergy = Named(new platform::ResultLabel(inverse), QStringLiteral("RangeEnergy"),
                        QStringLiteral("Energy"));
    RangeEnergy->setTextInteractionFlags(Qt::TextSelectableByMouse);
    RangeMessage = Named(new platform::ResultLabel(inverse), QStringLiteral("RangeMessage"),
                         QStringLiteral("Range message"));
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
                       QStringLiteral("Through layers"));
    StackTable->setHorizontalHeaderLabels(
        {QStringLiteral("Material"), QStringLiteral("Thickness"), QStringLiteral("Unit"),
         QStringLiteral("Energy in (MeV)"), QStringLiteral("Energy out (MeV)"),
         QStringLiteral("Deposited (MeV)"), QStringLiteral("Stops")});
    StackTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    StackTable->setTabKeyNavigation(false);
    StackTable->setSelectionMode(QAbstractItemView::SingleSelection);
    StackTable->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    // Columns sized once to their captions and widest values (sizing them to their contents on
    // every value would cost more than all the calculations of a keystroke); in a narrow window
    // the columns scroll sideways, no value is cut short.
    StackTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StackTable->horizontalHeader()->setStretchLastSection(true);
    StackTable->resizeColumnsToContents();
    {
        int title = StackTable->columnWidth(MaterialColumn);
        for (const calc::TableEntry& e : Entries())
            title =
                std::max(title, ColumnWidthFor(StackTable, Q(e.title.empty() ? e.stem : e.title)));
        StackTable->setColumnWidth(MaterialColumn, std::min(title, 280));
    }
    StackTable->setColumnWidth(ThicknessColumn, StackTable->columnWidth(ThicknessColumn) + 10);
    StackTable->setColumnWidth(
        UnitColumn, StackTable->fontMetrics().horizontalAdvance(QStringLiteral("mg/cm²")) + 40);
    // The exit energy and the stopping depth carry their straggling spread.
    StackTable->setColumnWidth(
        EnergyOutColumn,
        std::max(
            StackTable->columnWidth(EnergyOutColumn),
            StackTable->fontMetrics().horizontalAdvance(QStringLiteral("0.0000 ± 0.00000")) + 16));
    StackTable->setColumnWidth(StopColumn, StackTable->fontMetrics().horizontalAdvance(
                                               QStringLiteral("at 0.0000 µm ± 0.00000 µm")) +
                                               16);
    StackTable->setWordWrap(false);
    FitRows(StackTable, 4, true);
    StackTable->installEventFilter(this);
    QVector<ChoiceDelegate::Choice> materials;
    for (const calc::TableEntry& e : Entries())
        materials.push_back({Q(e.title.empty() ? e.stem : e.title), Q(e.path)});
    StackTable->setItemDelegateForColumn(
        MaterialColumn,
        new ChoiceDelegate(materials, QStringLiteral("Layer material"), StackTable));
    QVector<ChoiceDelegate::Choice> units;
    for (const QString& u : ChoicesOf(calc::QuantityKind::Thickness)) units.push_back({u, u});
    StackTable->setItemDelegateForColumn(
        UnitColumn, new ChoiceDelegate(units, QStringLiteral("Thickness unit"), StackTable));
    AddLayer = Named(new platform::CommandButton(QStringLiteral("&Add layer"), stack),
                     QStringLiteral("AddLayer"));
    RemoveLayer = Named(new platform::CommandButton(QStringLiteral("Re&move layer"), stack),
                        QStringLiteral("RemoveLayer"));
    MoveLayerUp = Named(new platform::CommandButton(QStringLiteral("Move &up"), stack),
                        QStringLiteral("MoveLayerUp"));
    MoveLayerDown = Named(new platform::CommandButton(QStringLiteral("Move do&wn"), stack),
                          QStringLiteral("MoveLayerDown"));
    OpenLayersButton = Named(new platform::CommandButton(QStringLiteral("Open la&yers…"), stack),
                             QStringLiteral("OpenLayersButton"));
    SaveLayersButton = Named(new platform::CommandButton(QStringLiteral("Sa&ve layers…"), stack),
                             QStringLiteral("SaveLayersButton"));
    StackMessage = Named(new platform::ResultLabel(stack), QStringLiteral("StackMessage"),
                         QStringLiteral("Stack result"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {AddLayer, RemoveLayer, MoveLayerUp, MoveLayerDown})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* rbs =
        Named(new platform::CommandButton(QStringLiteral("Backscattering spectrum…"), stack),
              QStringLiteral("openRbsWindow"));
    connect(rbs, &QPushButton::clicked, this, [] { ShowRbsWindow(); });
    buttons->addWidget(rbs);
    buttons->addWidget(OpenLayersButton);
    buttons->addWidget(SaveLayersButton);
    auto* sl = new QVBoxLayout(stack);
    sl->addWidget(StackTable);
    sl->addLayout(buttons);
    sl->addWidget(StackMessage);

    // The Bragg curve.
    auto* bragg = new QGroupBox(QStringLiteral("Bragg curve"), this);
    BraggCurve =
        Named(new BraggPlot(bragg), QStringLiteral("BraggCurve"), QStringLiteral("Bragg curve"));
    LogDepth = Named(new QCheckBox(QStringLiteral("&Logarithmic depth"), bragg),
                     QStringLiteral("LogDepth"));
    LogStopping = Named(new QCheckBox(QStringLiteral("Logarithmic &stopping power"), bragg),
                        QStringLiteral("LogStopping"));
    BeamStraggling = Named(new QCheckBox(QStringLiteral("&Beam with range straggling"), bragg),
                           QStringLiteral("BeamStraggling"));
    BeamStraggling->setToolTip(
        QStringLiteral("The curve of a beam of one energy, with range straggling, beside the "
                       "single ion's"));
    auto* bl = new QVBoxLayout(bragg);
    bl->addWidget(BraggCurve, 1);
    auto* axes = new QHBoxLayout;
    axes->addWidget(LogDepth);
    axes->addWidget(LogStopping);
    axes->addWidget(BeamStraggling);
    axes->addStretch();
    bl->addLayout(axes);

    // Where ions stop, beside the Bragg curve.
    StopIons = new StopView;
    // low enough that its rows of controls above it still fit 1366 x 768 at scale 2
    StopIons->StopProfile->setMinimumSize(240, 64);
    auto* curves = new QSplitter(Qt::Horizontal);
    curves->setObjectName(QStringLiteral("RangeCurves"));
    curves->addWidget(bragg);
    curves->addWidget(StopIons);
    curves->setChildrenCollapsible(false);
    curves->setStretchFactor(0, 1);
    curves->setStretchFactor(1, 1);
    // In a narrow window the two scroll sideways together; nothing in them is squeezed.
    auto* curvesPane = new QScrollArea;
    curvesPane->setObjectName(QStringLiteral("RangeCurvesPane"));
    curvesPane->setWidget(curves);
    curvesPane->setWidgetResizable(true);
    curvesPane->setFrameShape(QFrame::NoFrame);
    curvesPane->setFocusPolicy(Qt::NoFocus);
    curvesPane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The boxes scroll in their own pane above the curve, and the splitter between them shares
    // the height: the window fits a small screen, or one at a large scale, and nothing in it is
    // cut off.
    auto* inputs = new QWidget;
    auto* top = new QHBoxLayout;
    top->addWidget(material, 2);
    auto* right = new QVBoxLayout;
    right->addWidget(at);
    right->addWidget(inverse);
    right->addStretch();
    top->addLayout(right, 3);
    auto* inputsLayout = new QVBoxLayout(inputs);
    inputsLayout->setContentsMargins(0, 0, 0, 0);
    inputsLayout->addLayout(top);
    inputsLayout->addWidget(stack);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("RangeInputs"));
    scroll->setWidget(inputs);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setMinimumSize(240, 100);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("RangeSplitter"));
    split->addWidget(scroll);
    split->addWidget(curvesPane);
    split->setChildrenCollapsible(false);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* all = new QVBoxLayout(this);
    all->addWidget(split);
    BraggCurve->setMinimumSize(240, 140);
    curvesPane->setMinimumSize(240,
                               curves->minimumSizeHint().height() +
                                   curvesPane->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const int natural = inputs->sizeHint().height();
    resize(std::max(1060, inputs->sizeHint().width() + 40), natural + 340);
    split->setSizes({natural, 320});
    platform::KeepOnScreen(this);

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
    setTabOrder(MoveLayerDown, OpenLayersButton);
    setTabOrder(OpenLayersButton, SaveLayersButton);
    setTabOrder(SaveLayersButton, BraggCurve);
    setTabOrder(BraggCurve, LogDepth);
    setTabOrder(LogDepth, LogStopping);
    setTabOrder(LogStopping, BeamStraggling);
    setTabOrder(BeamStraggling, StopIons->IonsBox);
    setTabOrder(StopIons->IonsBox, StopIons->SeedBox);
    setTabOrder(StopIons->SeedBox, StopIons->RunButton);
    setTabOrder(StopIons->RunButton, StopIons->CancelButton);
    setTabOrder(StopIons->CancelButton, StopIons->PlotChoice);
    setTabOrder(StopIons->PlotChoice, StopIons->StopProfile);
    ConnectStopView();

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
    BuildKeepActions();
    connect(OpenLayersButton, &QPushButton::clicked, OpenLayersAction, &QAction::trigger);
    connect(SaveLayersButton, &QPushButton::clicked, SaveLayersAction, &QAction::trigger);
}

void RangeWindow::FillMaterialList() {
    const QSignalBlocker block(MaterialList);
    for (const calc::TableEntry& e : Entries()) {
        auto* item = new QListWidgetItem(Q(e.title.empty() ? e.stem : e.title), MaterialList);
        item->setData(Qt::UserRole, Q(e.path));
        item->setToolTip(Q(e.path));
    }
}

}  // namespace alpharange
