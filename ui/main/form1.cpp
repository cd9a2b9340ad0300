// Form1's handlers: Load, Unload, the file lists, GO, the row list, the energy box and buttons.
#include "ui/main/form1.h"

#include <QCloseEvent>
#include <QPointer>
#include <utility>

#include "calc/quantity.h"
#include "data/lookup.h"
#include "data/material_table.h"
#include "data/number_format.h"
#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/form_instance.h"
#include "platform/message_box.h"
#include "platform/saved_state.h"
#include "platform/text_box.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/compare_window.h"
#include "ui/main/form3.h"
#include "ui/main/table_export.h"

namespace alpharange {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString& TablesFolder() {
    static QString folder = QStringLiteral(".");
    return folder;
}

struct Sources {
    QString line, folders;
};
Sources& TablesSources() {
    static Sources sources;
    return sources;
}

// The folder sub (qe or qec) of the listed tables folder: as it is for the working directory's.
QString ListedFolder(const QString& sub) {
    const QString& root = TablesFolder();
    return root.isEmpty() || root == QLatin1String(".") ? sub : root + QLatin1Char('/') + sub;
}

// A row click moves the vertical marker only for rows up to this energy (MeV), itself included.
constexpr double MarkerEnergyLimit = 100.0;

// Names in the saved state: the table loaded last, as its list's folder and file name
// ("qec/Water, liquid.qec"), and the energy looked up last, as it was typed.
const QString SavedMaterial = QStringLiteral("main/material");
const QString SavedEnergy = QStringLiteral("main/energy");

// Selects the file a saved "qe/NAME" or "qec/NAME" names, when list is that folder's and shows
// it; the list's Click then chooses it as the user's click does.
void SelectSaved(platform::FileListBox* list, const QString& folder, const QString& saved) {
    const QString prefix = folder + QLatin1Char('/');
    if (!saved.startsWith(prefix)) return;
    const QString name = saved.mid(prefix.size());
    for (int i = 0; i < list->ListCount(); ++i)
        if (list->ListText(i) == name) list->SetListIndex(i);
}

}  // namespace

void SetListedTablesFolder(const QString& folder) { TablesFolder() = folder; }

QString ListedTablesFolder() { return TablesFolder(); }

void SetListedTablesSources(const QString& line, const QString& folders) {
    TablesSources() = {line, folders};
}

Form1::Form1() {
    BuildControls();
    ConnectEvents();
    AddTableExport(*this);
    Form_Load();
}

Form1::~Form1() { SetRowSelector(nullptr); }

void Form1::ConnectEvents() {
    connect(elementList, &platform::ListBox::Click, this, &Form1::File1_Click);
    connect(compoundList, &platform::ListBox::Click, this, &Form1::File2_Click);
    connect(goButton, &QAbstractButton::clicked, this, &Form1::Command2_Click);
    connect(rowList, &platform::ListBox::Click, this, &Form1::List1_Click);
    connect(energyBox, &platform::TextBox::Click, this, &Form1::Text3_Click);
    connect(energyBox, &platform::TextBox::KeyPress, this, &Form1::Text3_KeyPress);
    connect(clearButton, &QAbstractButton::clicked, this, &Form1::Command4_Click);
    connect(sourceButton, &QAbstractButton::clicked, this, &Form1::Command3_Click);
    connect(exitButton, &QAbstractButton::clicked, this, &Form1::Command1_Click);
}

void Form1::Form_Load() {
    Module1::MaterialFile.clear();
    titleBox->setText(QString());
    energyBox->setText(QString());
    resultBox->setText(QString());
    energyBox->setEnabled(false);
    resultBox->setEnabled(false);
    elementList->SetPath(ListedFolder(QStringLiteral("qe")));
    compoundList->SetPath(ListedFolder(QStringLiteral("qec")));
    ShowTablesSources(TablesSources().line, TablesSources().folders);
    SetCompareTablesFolder(TablesFolder());
    // The chart's cursor readout picks rows here; the list's Click then shows them.
    QPointer<Form1> self(this);
    SetRowSelector([self](int listIndex) {
        if (self) self->rowList->SetListIndex(listIndex);
    });
    // The table loaded last is chosen again, and its energy comes back after the first GO.
    const QString material = platform::SavedValue(SavedMaterial).value_or(QString());
    SelectSaved(elementList, QStringLiteral("qe"), material);
    SelectSaved(compoundList, QStringLiteral("qec"), material);
    energyToRestore_ = platform::SavedValue(SavedEnergy).value_or(QString());
    elementList->setFocus();
}

void Form1::ChooseFile(const QString& folder, const QString& fileName, const QString& kind) {
    if (fileName.isEmpty()) return;
    Module1::MaterialFile = (folder + QLatin1Char('/') + fileName).toStdString();
    chosen_ = kind + QLatin1Char('/') + fileName;
    // A title that cannot be read shows as nothing; GO then reports what is wrong.
    const TitleResult title = ReadMaterialTitle(Module1::MaterialFile);
    titleBox->setText(title.status.ok() ? Q(title.title) : QString());
    titleBox->home(false);  // a title longer than the box shows its start
}

void Form1::File1_Click() {
    ChooseFile(elementList->Path(), elementList->FileName(), QStringLiteral("qe"));
}

void Form1::File2_Click() {
    ChooseFile(compoundList->Path(), compoundList->FileName(), QStringLiteral("qec"));
}

void Form1::FillRowList() {
    rowList->Clear();
    rowList->setUpdatesEnabled(false);
    for (int i = 1; i <= TableRows; ++i)
        rowList->AddItem(QLatin1Char(' ') + Q(Module1::RowText[static_cast<std::size_t>(i)]));
    rowList->setUpdatesEnabled(true);
    rowList->LayOutRows();
}

void Form1::Command2_Click() {
    if (Module1::MaterialFile.empty()) {
        platform::MsgBox(QStringLiteral("Select material"));
        return;
    }
    energyBox->setText(QString());
    resultBox->setText(QString());
    energyBox->setEnabled(true);
    resultBox->setEnabled(true);
    rowList->Clear();

    const ReadStatus status = LoadMaterialTable(betweenLoadPasses_);
    if (platform::ProgramEnding()) return;
    if (!status.ok()) {
        // The table in use stays in use: its rows come back, and the chart is left as it is.
        if (tableInUse_) {
            FillRowList();
        } else {
            energyBox->setEnabled(false);
            resultBox->setEnabled(false);
        }
        platform::MsgBox(Q(status.error()));
        return;
    }
    tableInUse_ = true;
    platform::SaveValue(SavedMaterial, chosen_);

    // Filled afresh: a GO run inside the yield above has filled the list already.
    FillRowList();
    platform::DoEvents();
    if (platform::ProgramEnding()) return;
    DrawChart();
    // The energy of the last run is looked up again once, quietly: one the table cannot take
    // leaves the boxes empty.
    if (!energyToRestore_.isEmpty()) {
        energyBox->setText(std::exchange(energyToRestore_, QString()));
        LookUpEnergy(false);
    }
}

void Form1::List1_Click() {
    const int row = rowList->ListIndex() + 1;
    if (row < 1 || row > TableRows) return;
    const auto i = static_cast<std::size_t>(row);
    const double energy = Module1::Energy[i];
    energyBox->setText(Q(FormatScientific(energy)));
    resultBox->setText(Q(FormatScientific(Module1::StoppingPower[Power::Total][i])));
    if (energy <= MarkerEnergyLimit) ShowEnergyMarker(energy);
}

void Form1::Text3_Click() {
    energyBox->setText(QString());
    resultBox->setText(QString());
}

void Form1::Text3_KeyPress(int keyAscii) {
    if (keyAscii != platform::EnterKey) return;
    energyToRestore_.clear();
    LookUpEnergy(true);
}

void Form1::LookUpEnergy(bool reportRefusal) {
    const auto refuse = [&](const QString& why) {
        if (reportRefusal) platform::MsgBox(why);
        energyBox->setText(QString());
        resultBox->setText(QString());
    };
    // The energy in the grammar of every other box and of the command: a bare number is MeV, a
    // unit may follow ("100keV", "2 MeV/u"). What is no energy at all is refused in the core's
    // words; a number the lookup cannot take is "out of range" as it always was.
    const std::string typed = energyBox->text().trimmed().toStdString();
    std::string energy = typed;
    if (!typed.empty()) {
        const calc::Result<calc::Quantity> q =
            calc::ParseQuantity(typed, calc::QuantityKind::Energy);
        if (!q) {
            refuse(Q(q.error()));
            return;
        }
        energy = FormatShortest(calc::InBase(*q));
    }
    const LookupResult r = LookupStoppingPower(Module1::MaterialTable, energy);
    if (!r.InRange) {
        refuse(r.Refusal == LookupRefusal::NoValue
                   ? QStringLiteral("The table gives no value at this energy.")
                   : QStringLiteral("This value is out of range."));
        return;
    }
    platform::SaveValue(SavedEnergy, QString::fromStdString(typed));
    energyBox->setText(Q(r.EnergyText));
    resultBox->setText(Q(r.TotalPowerText));
    ShowEnergyMarker(r.EnteredEnergy);
    ShowStoppingPowerMarker(r.TotalPower);
}

void Form1::Command4_Click() {
    energyBox->setText(QString());
    resultBox->setText(QString());
    // Before the first GO the energy box is disabled and the focus stays where it is.
    if (energyBox->isEnabled()) energyBox->setFocus();
}

void Form1::Command3_Click() {
    if (platform::ProgramEnding()) return;
    Form3& credit = platform::Instance<Form3>::Get();
    platform::ShowForm(credit);
    credit.raise();
    credit.activateWindow();
}

void Form1::Command1_Click() { platform::EndProgram(); }

void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    platform::EndProgram();
}

}  // namespace alpharange
