// The backscattering window's controls: their names, places, tab order and connections.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "calc/table_catalogue.h"
#include "platform/accessibility.h"
#include "platform/command_button.h"
#include "platform/open_file.h"
#include "platform/screen_placement.h"
#include "ui/rbs/rbs_window.h"
#include "ui/rbs/spectrum_plot.h"

namespace alpharange {
namespace {

// A control named name; a screen reader reads it as accessible ("" where it reads the label
// that names it).
template <class W>
W* Named(W* w, const QString& name, const QString& accessible = QString()) {
    w->setObjectName(name);
    if (!accessible.isEmpty()) w->setAccessibleName(accessible);
    return w;
}

// The material cell's editor: the catalogue's titles offered as the user types.
class MaterialDelegate : public QStyledItemDelegate {
  public:
    MaterialDelegate(QStringList titles, QObject* parent)
        : QStyledItemDelegate(parent), titles_(std::move(titles)) {}
    // The base class makes the editor, and only a line edit gets the completer; typing is not
    // limited to the offered titles, so a formula or MATERIAL@G_CM3 can still be entered.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            // A child of the editor, so it is deleted along with it.
            auto* completer = new QCompleter(titles_, box);
            completer->setCaseSensitivity(Qt::CaseInsensitive);
            // Matches anywhere in a title: typing "oxide" also offers one that ends in that word.
            completer->setFilterMode(Qt::MatchContains);
            box->setCompleter(completer);
            box->setAccessibleName(QStringLiteral("Layer material"));
        }
        return editor;
    }

  private:
    QStringList titles_;
};

}  // namespace

RbsWindow::RbsWindow()
    : RbsWindow(std::make_unique<calc::Workspace>(
          calc::PlacesFor(calc::BundledBesideProgram(calc::ExecutableFolder())))) {}

// Wraps the given entries in a catalogue whose other members keep their defaults. The lambda runs
// at once, so holding entries by reference is enough.
RbsWindow::RbsWindow(std::vector<calc::TableEntry> entries)
    : RbsWindow(std::make_unique<calc::Workspace>([&] {
          calc::TableCatalogue catalogue;
          catalogue.tables = std::move(entries);
          return catalogue;
      }())) {}

// Both other constructors end here. tables_ is set first because BuildControls() reads the
// catalogue for the material titles. The controls get their starting values before
// ConnectEvents(), so none of those sets off a Recompute(). The two AppendLayer() calls come last,
// and the second one's Recompute() has the whole starting sample, 100 nm of gold on a silicon
// substrate.
RbsWindow::RbsWindow(std::unique_ptr<calc::Workspace> tables) : tables_(std::move(tables)) {
    setObjectName(QStringLiteral("rbsWindow"));
    setAccessibleName(QStringLiteral("Backscattering spectrum"));
    setWindowTitle(QStringLiteral("Backscattering spectrum"));
    setWindowFlag(Qt::Window);
    platform::InstallAccessibility();
    BuildControls();
    ConnectEvents();
    AppendLayer(QStringLiteral("gold"), QStringLiteral("100 nm"));
    AppendLayer(QStringLiteral("silicon"), QStringLiteral("substrate"));
}

RbsWindow::~RbsWindow() = default;

// A closed window is only hidden and lives on, so a running fit is ended here with its reason
// rather than left to work behind a hidden window.
void RbsWindow::closeEvent(QCloseEvent* event) {
    if (run_.Running()) EndFit(QStringLiteral("The fit was ended: the window was closed."));
    QWidget::closeEvent(event);
}

void RbsWindow::AppendLayer(const QString& material, const QString& thickness) {
    // setItem() fires itemChanged, which is connected to Recompute(). updating_ is up while the
    // row is only half filled and goes down before the one explicit Recompute(), made when both
    // cells exist.
    updating_ = true;
    const int row = sampleTable->rowCount();
    sampleTable->insertRow(row);
    sampleTable->setItem(row, MaterialColumn, new QTableWidgetItem(material));
    sampleTable->setItem(row, ThicknessColumn, new QTableWidgetItem(thickness));
    sampleTable->setCurrentCell(row, ThicknessColumn);
    updating_ = false;
    Recompute();
}

// Builds the groups first, then places them: sample, setup and notes in a scrolling column on the
// left, the spectrum above the fit on the right. Layouts, splitters and scroll areas take over the
// widgets put in them, so a widget may start with a temporary parent or none. The tab order has to
// come last.
void RbsWindow::BuildControls() {
    // The sample.
    auto* sample = new QGroupBox(QStringLiteral("Sample, from the surface down"), this);
    sampleTable = Named(new QTableWidget(0, ColumnCount, sample), QStringLiteral("sampleTable"),
                        QStringLiteral("Sample layers"));
    sampleTable->setHorizontalHeaderLabels(
        {QStringLiteral("Material"), QStringLiteral("Thickness")});
    sampleTable->setToolTip(
        QStringLiteral("Material: a table's title or file name (a unique beginning is enough), "
                       "MATERIAL@G_CM3 for a density, or a formula with its density (HfO2@9.68). "
                       "Thickness: a length (nm, µm), a mass "
                       "thickness (µg/cm²), 600 tfu (10¹⁵ atoms/cm²), or substrate for the "
                       "last layer."));
    sampleTable->horizontalHeader()->setSectionResizeMode(MaterialColumn, QHeaderView::Stretch);
    sampleTable->horizontalHeader()->setSectionResizeMode(ThicknessColumn, QHeaderView::Stretch);
    sampleTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    sampleTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the next control in the tab order instead of walking through the
    // cells.
    sampleTable->setTabKeyNavigation(false);
    sampleTable->setFixedHeight(sampleTable->fontMetrics().height() * 8);
    QStringList titles;
    for (const calc::TableEntry& e : tables_->Catalogue().tables)
        titles << QString::fromStdString(e.title.empty() ? e.stem : e.title);
    // The view does not take ownership of a delegate, so the table is made its parent. The
    // thickness column keeps the ordinary editor.
    sampleTable->setItemDelegateForColumn(MaterialColumn,
                                          new MaterialDelegate(titles, sampleTable));
    addLayer = Named(new platform::CommandButton(QStringLiteral("&Add layer"), sample),
                     QStringLiteral("addLayer"));
    removeLayer = Named(new platform::CommandButton(QStringLiteral("Re&move layer"), sample),
                        QStringLiteral("removeLayer"));
    auto* sampleButtons = new QHBoxLayout;
    sampleButtons->addWidget(addLayer);
    sampleButtons->addWidget(removeLayer);
    sampleButtons->addStretch();
    auto* sl = new QVBoxLayout(sample);
    sl->addWidget(sampleTable);
    sl->addLayout(sampleButtons);

    // The setup.
    auto* setup = new QGroupBox(QStringLiteral("Beam, geometry and detector"), this);
    // A column of captioned boxes, the caption on the left of each.
    auto* form = new QGridLayout(setup);
    // The grid row that the next caption and control go to; addRow() alone advances it, so the
    // order of the calls below is the order on the screen.
    int cell = 0;
    const auto addRow = [&](QWidget* caption, QLayout* row) {
        if (caption) form->addWidget(caption, cell, 0);
        form->addLayout(row, cell, 1);
        ++cell;
    };
    // For controls that carry their accessible name or their own text: the caption is a plain
    // label, neither buddy nor shortcut.
    const auto addWidgetRow = [&](const QString& caption, QWidget* w) {
        auto* row = new QHBoxLayout;
        row->addWidget(w, 1);
        addRow(caption.isEmpty() ? nullptr : new QLabel(caption, setup), row);
    };
    // Makes a line edit, stores it in the member passed by reference, and puts caption, edit and
    // fixed unit in one row. The & in label gives the shortcut letter, which works through the
    // buddy. The same label without the & serves as accessible name, with the unit added:
    // "Scattering &angle θ" and "°" become "Scattering angle θ in °", and "&Energy" without a unit
    // becomes "Energy".
    const auto box = [&](QLineEdit*& into, const QString& name, const QString& label,
                         const QString& text, const QString& unit) {
        into = Named(new QLineEdit(text, setup), name);
        into->setMinimumWidth(into->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
        auto* row = new QHBoxLayout;
        row->addWidget(into, 1);
        if (!unit.isEmpty()) row->addWidget(new QLabel(unit, setup));
        auto* caption = new QLabel(label, setup);
        caption->setBuddy(into);
        into->setAccessibleName(QString(label).remove(QLatin1Char('&')) +
                                (unit.isEmpty() ? QString() : QStringLiteral(" in ") + unit));
        addRow(caption, row);
    };
    ionChoice = Named(new QComboBox(setup), QStringLiteral("ionChoice"), QStringLiteral("Ion"));
    ionChoice->addItems({QStringLiteral("⁴He"), QStringLiteral("³He")});
    addWidgetRow(QStringLiteral("Ion"), ionChoice);
    box(energyBox, QStringLiteral("energyBox"), QStringLiteral("&Energy"), QStringLiteral("2 MeV"),
        QString());
    energyBox->setToolTip(
        QStringLiteral("A bare number is MeV; a unit may follow, as in 2000 keV"));
    box(thetaBox, QStringLiteral("thetaBox"), QStringLiteral("Scattering &angle θ"),
        QStringLiteral("170"), QStringLiteral("°"));
    box(alphaBox, QStringLiteral("alphaBox"), QStringLiteral("&Incidence angle α"),
        QStringLiteral("0"), QStringLiteral("°"));
    geometryChoice =
        Named(new QComboBox(setup), QStringLiteral("geometryChoice"), QStringLiteral("Geometry"));
    // Each entry carries its enum value as data, so ConnectEvents() compares the geometry and not
    // the entry's position or text.
    geometryChoice->addItem(QStringLiteral("IBM"), static_cast<int>(ion_beam::Geometry::Ibm));
    geometryChoice->addItem(QStringLiteral("Cornell"),
                            static_cast<int>(ion_beam::Geometry::Cornell));
    geometryChoice->addItem(QStringLiteral("General"),
                            static_cast<int>(ion_beam::Geometry::General));
    addWidgetRow(QStringLiteral("Geometry"), geometryChoice);
    box(phiBox, QStringLiteral("phiBox"), QStringLiteral("Detector a&zimuth φ"),
        QStringLiteral("0"), QStringLiteral("°"));
    // The list starts at IBM, its first entry, and the signal that switches this box is not
    // connected yet, so the matching state is set by hand.
    phiBox->setEnabled(false);
    box(solidAngleBox, QStringLiteral("solidAngleBox"), QStringLiteral("S&olid angle"),
        QStringLiteral("1"), QStringLiteral("msr"));
    // Built without box(), whose unit is a fixed label: here the unit is a choice of its own, and
    // fluenceBox and fluenceUnit share the row.
    fluenceBox = Named(new QLineEdit(QStringLiteral("1"), setup), QStringLiteral("fluenceBox"),
                       QStringLiteral("Fluence"));
    fluenceUnit =
        Named(new QComboBox(setup), QStringLiteral("fluenceUnit"), QStringLiteral("Fluence unit"));
    fluenceUnit->addItems(
        {QStringLiteral("ions"), QStringLiteral("µC of He⁺"), QStringLiteral("µC of He²⁺")});
    // Index 1 is "µC of He⁺" in the list above; reordering the entries changes the starting unit.
    fluenceUnit->setCurrentIndex(1);
    {
        auto* row = new QHBoxLayout;
        row->addWidget(fluenceBox, 1);
        row->addWidget(fluenceUnit);
        auto* caption = new QLabel(QStringLiteral("&Fluence"), setup);
        caption->setBuddy(fluenceBox);
        addRow(caption, row);
    }
    box(resolutionBox, QStringLiteral("resolutionBox"), QStringLiteral("&Resolution (FWHM)"),
        QStringLiteral("15"), QStringLiteral("keV"));
    box(spreadBox, QStringLiteral("spreadBox"), QStringLiteral("Beam energy s&pread (FWHM)"),
        QStringLiteral("0"), QStringLiteral("keV"));
    box(slopeBox, QStringLiteral("slopeBox"), QStringLiteral("Calibration s&lope"),
        QStringLiteral("2"), QStringLiteral("keV/channel"));
    box(offsetBox, QStringLiteral("offsetBox"), QStringLiteral("Calibration o&ffset"),
        QStringLiteral("0"), QStringLiteral("keV"));
    box(channelsBox, QStringLiteral("channelsBox"), QStringLiteral("&Channels"),
        QStringLiteral("1024"), QString());
    stragglingCheck = Named(new QCheckBox(QStringLiteral("Energy s&traggling"), setup),
                            QStringLiteral("stragglingCheck"));
    stragglingCheck->setChecked(true);
    addWidgetRow(QString(), stragglingCheck);

    // The measured spectrum and the fit.
    auto* fit = new QGroupBox(QStringLiteral("Measured spectrum and fit"), this);
    openMeasured = Named(new platform::CommandButton(QStringLiteral("Open &measured…"), fit),
                         QStringLiteral("openMeasured"));
    measuredMessage = Named(new platform::ResultLabel(fit), QStringLiteral("measuredMessage"),
                            QStringLiteral("Measured spectrum"));
    fitNames =
        Named(new QListWidget(fit), QStringLiteral("fitNames"), QStringLiteral("Values to fit"));
    fitNames->setMinimumHeight(fitNames->fontMetrics().height() * 4);
    windowsBox =
        Named(new QLineEdit(fit), QStringLiteral("windowsBox"), QStringLiteral("Channel windows"));
    windowsBox->setPlaceholderText(QStringLiteral("all channels; or e.g. 300:500, 700:900"));
    auto* windowsLabel = new QLabel(QStringLiteral("&Windows"), fit);
    windowsLabel->setBuddy(windowsBox);
    fitButton = Named(new platform::CommandButton(QStringLiteral("F&it"), fit),
                      QStringLiteral("fitButton"));
    cancelFit = Named(new platform::CommandButton(QStringLiteral("Cancel"), fit),
                      QStringLiteral("cancelFit"), QStringLiteral("Cancel the fit"));
    // No fit runs at the start: Cancel is disabled and the progress bar hidden.
    cancelFit->setEnabled(false);
    fitProgress =
        Named(new QProgressBar(fit), QStringLiteral("fitProgress"), QStringLiteral("Fit progress"));
    fitProgress->setVisible(false);
    fitResult = Named(new platform::ResultLabel(fit), QStringLiteral("fitResult"),
                      QStringLiteral("Fit result"));
    fitResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The file and the values to fit on the left, the windows, the buttons and the outcome on
    // the right.
    auto* fl = new QHBoxLayout(fit);
    auto* fitLeft = new QVBoxLayout;
    auto* measuredRow = new QHBoxLayout;
    measuredRow->addWidget(openMeasured);
    measuredRow->addWidget(measuredMessage, 1);
    fitLeft->addLayout(measuredRow);
    auto* namesLabel = new QLabel(QStringLiteral("&Values to fit"), fit);
    namesLabel->setBuddy(fitNames);
    fitLeft->addWidget(namesLabel);
    fitLeft->addWidget(fitNames, 1);
    auto* fitRight = new QVBoxLayout;
    auto* windowsRow = new QHBoxLayout;
    windowsRow->addWidget(windowsLabel);
    windowsRow->addWidget(windowsBox, 1);
    fitRight->addLayout(windowsRow);
    auto* fitRow = new QHBoxLayout;
    fitRow->addWidget(fitButton);
    fitRow->addWidget(cancelFit);
    fitRow->addWidget(fitProgress, 1);
    fitRight->addLayout(fitRow);
    fitRight->addWidget(fitResult);
    fitRight->addStretch();
    fl->addLayout(fitLeft, 1);
    fl->addLayout(fitRight, 1);

    // The spectrum.
    spectrumMessage = Named(new platform::ResultLabel(this), QStringLiteral("spectrumMessage"),
                            QStringLiteral("Spectrum message"));
    spectrumMessage->setStyleSheet(QStringLiteral("color: #a00000"));
    spectrumNotes = Named(new platform::ResultLabel(this), QStringLiteral("spectrumNotes"),
                          QStringLiteral("Notes"));
    spectrumPlot = Named(new SpectrumPlot(this), QStringLiteral("spectrumPlot"),
                         QStringLiteral("Backscattering spectrum"));
    readout = Named(new platform::ResultLabel(this), QStringLiteral("readout"),
                    QStringLiteral("Under the cursor"));
    // Keeps the height of one line while the readout is empty, so the plot above does not change
    // size as the cursor enters and leaves.
    readout->setMinimumHeight(readout->fontMetrics().height() + 4);

    auto* inputs = new QWidget;
    auto* il = new QVBoxLayout(inputs);
    il->setContentsMargins(0, 0, 0, 0);
    il->addWidget(sample);
    il->addWidget(setup);
    il->addWidget(spectrumNotes);
    il->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("rbsInputs"));
    scroll->setWidget(inputs);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // Measured when all input controls are in place: the column's preferred width, the vertical
    // scroll bar and a few spare pixels, so that at this width nothing has to scroll sideways.
    const int inputsWidth =
        inputs->sizeHint().width() + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    // Narrower than its boxes on a small screen, where they scroll sideways.
    scroll->setMinimumWidth(240);
    auto* shown = new QWidget;
    auto* rl = new QVBoxLayout(shown);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(spectrumMessage);
    rl->addWidget(spectrumPlot, 1);
    rl->addWidget(readout);
    auto* fitPane = new QScrollArea;
    fitPane->setObjectName(QStringLiteral("rbsFitPane"));
    fitPane->setWidget(fit);
    fitPane->setWidgetResizable(true);
    fitPane->setFrameShape(QFrame::NoFrame);
    fitPane->setFocusPolicy(Qt::NoFocus);
    // The spectrum above the fit, the splitter between them sharing the height.
    auto* right = new QSplitter(Qt::Vertical);
    right->setObjectName(QStringLiteral("rbsRightSplitter"));
    right->addWidget(shown);
    right->addWidget(fitPane);
    right->setChildrenCollapsible(false);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("rbsSplitter"));
    split->addWidget(scroll);
    split->addWidget(right);
    split->setChildrenCollapsible(false);
    // Extra width goes to the spectrum side; the inputs keep theirs.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    auto* all = new QVBoxLayout(this);
    all->addWidget(split);
    resize(1340, 740);
    // The first sizes share out the window's width, so 1340 has to match the resize() above:
    // inputs 420 wide would leave 920 for the right side.
    split->setSizes({inputsWidth, 1340 - inputsWidth});
    right->setSizes({500, 230});
    platform::KeepOnScreen(this);

    // setTabOrder() needs both widgets in the same window, which holds only now that the splitters
    // have taken in the panes.
    setTabOrder(sampleTable, addLayer);
    setTabOrder(addLayer, removeLayer);
    setTabOrder(removeLayer, ionChoice);
    // One chain from the first setup control to Cancel. It begins with ionChoice, where the calls
    // above ended, so the sample's controls lead into it without a break; a new control has to be
    // inserted here at its place in the order.
    QWidget* order[] = {ionChoice,    energyBox,     thetaBox,   alphaBox,    geometryChoice,
                        phiBox,       solidAngleBox, fluenceBox, fluenceUnit, resolutionBox,
                        spreadBox,    slopeBox,      offsetBox,  channelsBox, stragglingCheck,
                        spectrumPlot, openMeasured,  fitNames,   windowsBox,  fitButton,
                        cancelFit};
    // Links each control to its successor: 21 entries give 20 pairs, and the test on k + 1 ends
    // the loop before it reads past the array.
    for (std::size_t k = 0; k + 1 < std::size(order); ++k) setTabOrder(order[k], order[k + 1]);
}

// Ties the controls to the window's work. A change to the sample, beam, geometry or detector leads
// to Recompute(); the fit's buttons go to StartFit() and run_, and run_ answers through Progress
// and Finished. It has to follow BuildControls(), because it uses the controls made there.
void RbsWindow::ConnectEvents() {
    connect(sampleTable, &QTableWidget::itemChanged, this, [this] { Recompute(); });
    connect(addLayer, &QPushButton::clicked, this, [this] {
        // Read before AppendLayer(), which makes the new row the current one. The row is -1 when
        // no cell is current, and a cell may have no item; gold is used in both cases.
        const int row = sampleTable->currentRow();
        const QTableWidgetItem* m = row >= 0 ? sampleTable->item(row, MaterialColumn) : nullptr;
        // The new layer goes above a substrate, so that the sample stays one the core takes.
        AppendLayer(m ? m->text() : QStringLiteral("gold"), QStringLiteral("100 nm"));
        // With gold and a silicon substrate in rows 0 and 1 and gold current, AppendLayer() puts a
        // second gold layer in row 2. Now last is 2, row 1 says substrate, and the two rows change
        // places: gold, gold, silicon.
        const int last = sampleTable->rowCount() - 1;
        const QTableWidgetItem* below =
            last > 0 ? sampleTable->item(last - 1, ThicknessColumn) : nullptr;
        // Only the row just above the new one is looked at. Outer spaces do not matter, capitals
        // do.
        if (below && below->text().trimmed() == QStringLiteral("substrate")) {
            updating_ = true;
            // takeItem() hands the item over without deleting it, whereas setItem() deletes what
            // is in the cell. Both items are therefore taken out before either is put back.
            for (int c = 0; c < ColumnCount; ++c) {
                QTableWidgetItem* a = sampleTable->takeItem(last - 1, c);
                QTableWidgetItem* b = sampleTable->takeItem(last, c);
                sampleTable->setItem(last - 1, c, b);
                sampleTable->setItem(last, c, a);
            }
            sampleTable->setCurrentCell(last - 1, ThicknessColumn);
            updating_ = false;
            // AppendLayer() has already called this once with the substrate above the new layer;
            // now the rows are in their final order.
            Recompute();
        }
    });
    connect(removeLayer, &QPushButton::clicked, this, [this] {
        const int row = sampleTable->currentRow();
        if (row < 0) return;
        sampleTable->removeRow(row);
        // Removing a row does not fire itemChanged, so the call has to be made explicitly.
        Recompute();
    });
    // textChanged fires at each keystroke and also when code sets the text, so Recompute() has to
    // cope with half-typed values.
    for (QLineEdit* b : {energyBox, thetaBox, alphaBox, phiBox, solidAngleBox, fluenceBox,
                         resolutionBox, spreadBox, slopeBox, offsetBox, channelsBox})
        connect(b, &QLineEdit::textChanged, this, [this] { Recompute(); });
    for (QComboBox* b : {ionChoice, fluenceUnit})
        connect(b, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    connect(geometryChoice, &QComboBox::currentIndexChanged, this, [this] {
        // The azimuth can be edited in the General geometry alone; its text stays when the box is
        // disabled.
        phiBox->setEnabled(geometryChoice->currentData().toInt() ==
                           static_cast<int>(ion_beam::Geometry::General));
        Recompute();
    });
    connect(stragglingCheck, &QCheckBox::toggled, this, [this] { Recompute(); });
    connect(spectrumPlot, &SpectrumPlot::ChannelPointed, this, &RbsWindow::ShowReadout);
    // The plot keeps this function and calls it when it needs the bytes, so the CSV is made at
    // that time and not stored beforehand.
    spectrumPlot->SetCsv([this] { return SpectrumCsv(); });
    connect(openMeasured, &QPushButton::clicked, this, [this] {
        const QString path =
            platform::ChooseOpenFile(this, QStringLiteral("Open measured spectrum"),
                                     QStringLiteral("Spectra (*.txt *.csv *.dat);;All files (*)"));
        if (!path.isEmpty()) LoadMeasured(path);
    });
    connect(fitButton, &QPushButton::clicked, this, &RbsWindow::StartFit);
    connect(cancelFit, &QPushButton::clicked, this, [this] { run_.Cancel(); });
    connect(&run_, &FitRun::Progress, this, &RbsWindow::FitProgressed);
    connect(&run_, &FitRun::Finished, this, &RbsWindow::FitFinished);
    // Goes through close() like the window's own close button, so closeEvent() ends a running fit
    // in this case too.
    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

}  // namespace alpharange
