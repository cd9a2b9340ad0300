#include "ui/chart/compare_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "calc/units.h"
#include "data/material_table.h"
#include "platform/control_name.h"
#include "platform/focus_frame.h"
#include "platform/form_instance.h"
#include "platform/list_box.h"
#include "platform/screen_placement.h"
#include "ui/chart/compare_render.h"

namespace alpharange {
namespace {

QString& Folder() {
    static QString folder = QStringLiteral(".");
    return folder;
}

constexpr int PathRole = Qt::UserRole;

constexpr CompareQuantity Quantities[5] = {CompareQuantity::Electronic, CompareQuantity::Nuclear,
                                           CompareQuantity::Total, CompareQuantity::Csda,
                                           CompareQuantity::Projected};

// A unit choice: the registry's units of kind (of the dimensions given), by their shown names.
QComboBox* UnitBox(std::initializer_list<calc::Unit> units, const calc::Unit& chosen) {
    auto* box = new platform::Focused<QComboBox>;
    for (const calc::Unit& u : units) {
        box->addItem(QString::fromUtf8(calc::EntryOf(u).shown.data(),
                                       static_cast<qsizetype>(calc::EntryOf(u).shown.size())),
                     QString::fromUtf8(u.symbol.data(), static_cast<qsizetype>(u.symbol.size())));
        if (u == chosen) box->setCurrentIndex(box->count() - 1);
    }
    return box;
}

calc::Unit UnitOf(const QComboBox* box, calc::QuantityKind kind) {
    const calc::Result<calc::Unit> u =
        calc::FindUnit(box->currentData().toString().toStdString(), kind);
    return u ? *u
             : calc::BaseUnit(kind == calc::QuantityKind::Energy ? calc::Dimension::Energy
                              : kind == calc::QuantityKind::Thickness
                                  ? calc::Dimension::MassThickness
                                  : calc::Dimension::MassStopping);
}

calc::Unit Named(const char* symbol, calc::QuantityKind kind) {
    return *calc::FindUnit(symbol, kind);
}

}  // namespace

void SetCompareTablesFolder(const QString& folder) { Folder() = folder; }

ComparePlot::ComparePlot(QWidget* parent) : platform::PictureWidget(parent) {
    setObjectName(QStringLiteral("ComparePlot"));
    setAccessibleName(QStringLiteral("Comparison chart"));
}

void ComparePlot::SetModel(CompareModel model) {
    model.width = width();
    model.height = height();
    model_ = std::move(model);
    setAccessibleDescription(CompareDescription(model_));
    update();
}

void ComparePlot::Draw(QPainter& p) const { Render(p, model_); }

void ComparePlot::Resized(QSize size) {
    model_.width = size.width();
    model_.height = size.height();
}

QString ComparePlot::FileName() const {
    QStringList names;
    for (const CompareCurve& c : model_.curves) {
        const QString name = QString::fromStdString(c.material).trimmed();
        if (!names.contains(name)) names << name;
    }
    return names.isEmpty() ? QStringLiteral("comparison") : names.join(QStringLiteral(", "));
}

QString ComparePlot::Caption() const { return QStringLiteral("Helium ions in %1").arg(FileName()); }

CompareWindow::CompareWindow() {
    platform::SetControlName(this, QStringLiteral("CompareWindow"));
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("Compare materials"));

    using calc::QuantityKind;
    materials = new platform::ListBox;
    platform::SetControlName(materials, QStringLiteral("Materials"));
    materials->setAccessibleName(QStringLiteral("Materials"));
    const char* names[5] = {"Electronic stopping power", "Nuclear stopping power",
                            "Total stopping power", "CSDA range", "Projected range"};
    auto* quantityBox = new QVBoxLayout;
    for (int k = 0; k < 5; ++k) {
        quantities[k] = new platform::Focused<QCheckBox>(QString::fromLatin1(names[k]));
        platform::SetControlName(quantities[k], QString::fromLatin1(QuantityName(Quantities[k])));
        quantityBox->addWidget(quantities[k]);
    }
    quantities[2]->setChecked(true);
    energyUnit = UnitBox({Named("MeV", QuantityKind::Energy), Named("MeV/u", QuantityKind::Energy),
                          Named("keV", QuantityKind::Energy)},
                         calc::units::MeV);
    stoppingUnit =
        UnitBox({calc::units::MeVCm2PerGram, Named("MeV/(mg/cm2)", QuantityKind::StoppingPower),
                 calc::units::KeVPerMicrometre},
                calc::units::MeVCm2PerGram);
    rangeUnit =
        UnitBox({calc::units::GramPerCm2, Named("mg/cm2", QuantityKind::Thickness),
                 Named("ug/cm2", QuantityKind::Thickness), Named("cm", QuantityKind::Thickness),
                 Named("mm", QuantityKind::Thickness), calc::units::Micrometre},
                calc::units::GramPerCm2);
    energyUnit->setObjectName(QStringLiteral("EnergyUnit"));
    stoppingUnit->setObjectName(QStringLiteral("StoppingUnit"));
    rangeUnit->setObjectName(QStringLiteral("RangeUnit"));
    logEnergy = new platform::Focused<QCheckBox>(QStringLiteral("Logarithmic energy axis"));
    logEnergy->setObjectName(QStringLiteral("LogEnergy"));
    logEnergy->setChecked(true);
    logValue = new platform::Focused<QCheckBox>(QStringLiteral("Logarithmic value axes"));
    logValue->setObjectName(QStringLiteral("LogValue"));
    logValue->setChecked(true);
    notes = new QLabel;
    notes->setObjectName(QStringLiteral("Notes"));
    notes->setWordWrap(true);
    notes->setTextFormat(Qt::PlainText);
    plot = new ComparePlot;

    auto* units = new QFormLayout;
    units->addRow(QStringLiteral("Energy in"), energyUnit);
    units->addRow(QStringLiteral("Stopping power in"), stoppingUnit);
    units->addRow(QStringLiteral("Range in"), rangeUnit);
    auto* side = new QVBoxLayout;
    auto* materialsLabel = new QLabel(QStringLiteral("&Materials"));
    materialsLabel->setBuddy(materials);
    side->addWidget(materialsLabel);
    side->addWidget(materials, 1);
    side->addLayout(quantityBox);
    side->addLayout(units);
    side->addWidget(logEnergy);
    side->addWidget(logValue);
    auto* right = new QVBoxLayout;
    right->addWidget(plot, 1);
    right->addWidget(notes);
    auto* all = new QHBoxLayout(this);
    all->addLayout(side);
    all->addLayout(right, 1);
    resize(980, 520);
    platform::KeepOnScreen(this);

    connect(materials, &QListWidget::itemChanged, this, &CompareWindow::Redraw);
    for (QCheckBox* box : quantities)
        connect(box, &QCheckBox::toggled, this, &CompareWindow::Redraw);
    for (QCheckBox* box : {logEnergy, logValue})
        connect(box, &QCheckBox::toggled, this, &CompareWindow::Redraw);
    for (QComboBox* box : {energyUnit, stoppingUnit, rangeUnit})
        connect(box, &QComboBox::currentIndexChanged, this, &CompareWindow::Redraw);
}

void CompareWindow::List(const QString& folder, const QString& path) {
    QStringList checked;
    for (int i = 0; i < materials->count(); ++i)
        if (materials->item(i)->checkState() == Qt::Checked)
            checked << materials->item(i)->data(PathRole).toString();
    if (!path.isEmpty() && !checked.contains(path)) checked << path;
    const QSignalBlocker quiet(materials);
    materials->clear();
    for (const char* kind : {"qe", "qec"}) {
        const QDir dir(QDir(folder).filePath(QString::fromLatin1(kind)));
        const QStringList files = dir.entryList({QStringLiteral("*.") + QString::fromLatin1(kind)},
                                                QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : files) {
            auto* item = new QListWidgetItem(name, materials);
            const QString file = dir.filePath(name);
            item->setData(PathRole, file);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            const bool on = std::any_of(checked.begin(), checked.end(), [&](const QString& c) {
                return QDir::cleanPath(c) == QDir::cleanPath(file);
            });
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    Redraw();
}

CompareChoice CompareWindow::Choice() const {
    CompareChoice c;
    for (int i = 0; i < materials->count(); ++i)
        if (materials->item(i)->checkState() == Qt::Checked)
            c.paths.push_back(
                QFile::encodeName(materials->item(i)->data(PathRole).toString()).toStdString());
    for (int k = 0; k < 5; ++k)
        if (quantities[k]->isChecked()) c.quantities.push_back(Quantities[k]);
    c.energy = UnitOf(energyUnit, calc::QuantityKind::Energy);
    c.stopping = UnitOf(stoppingUnit, calc::QuantityKind::StoppingPower);
    c.range = UnitOf(rangeUnit, calc::QuantityKind::Thickness);
    c.logEnergy = logEnergy->isChecked();
    c.logValue = logValue->isChecked();
    return c;
}

void CompareWindow::Redraw() {
    CompareModel model = MakeCompareModel(Choice());
    QStringList said;
    for (const std::string& n : model.notes) said << QString::fromStdString(n);
    notes->setText(said.join(QLatin1Char('\n')));
    notes->setVisible(!said.isEmpty());
    plot->SetModel(std::move(model));
}

void ShowCompareWindow() {
    CompareWindow& w = platform::Instance<CompareWindow>::Get();
    w.List(Folder(), QString::fromStdString(Module1::MaterialFile));
    w.show();
    w.raise();
    w.activateWindow();
}

}  // namespace alpharange
