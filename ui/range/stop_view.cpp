#include "ui/range/stop_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <charconv>
#include <cmath>
#include <limits>

#include "calc/message_text.h"
#include "calc/units.h"
#include "physics/elements.h"
#include "platform/command_button.h"
#include "transport/histograms_csv.h"
#include "transport/run_record.h"
#include "ui/range/stop_profile_plot.h"

namespace alpharange {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Shown(double v) { return Q(calc::ReadableFigures(v)); }
QString Percent(double fraction) { return Shown(100 * fraction) + QStringLiteral(" %"); }

constexpr std::uint64_t MaxIons = 1'000'000'000;

// A whole number from min to max, all of the box's text but blanks around it; none otherwise.
std::optional<std::uint64_t> WholeNumber(const QString& text, std::uint64_t min,
                                         std::uint64_t max) {
    const std::string t = text.trimmed().toStdString();
    std::uint64_t v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc{} || r.ptr != t.data() + t.size() || v < min || v > max)
        return std::nullopt;
    return v;
}

template <class W>
W* Named(W* w, const QString& name, const QString& accessible = QString()) {
    w->setObjectName(name);
    if (!accessible.isEmpty()) w->setAccessibleName(accessible);
    return w;
}

// A rate of ions as a whole number where it is one of some size ("51580 ions/s", not
// "5.158e+04"), else in four figures.
QString Rate(double ionsPerSecond) {
    return ionsPerSecond >= 100 ? QString::number(std::llround(ionsPerSecond))
                                : Shown(ionsPerSecond);
}

// The result line of a finished run: what it is for, where the ions went, the stopped ions'
// projected depth, and the displacements.
QString ResultLine(const StopRunResult& r, bool lengths) {
    const transport::RunRecord& record = *r.record;
    const transport::Statistics s = transport::StatisticsOf(record);
    const auto followed = static_cast<std::uint64_t>(s.ions);
    QString line =
        record.partial
            ? QStringLiteral("Partial (cancelled): %1 of %2 ions").arg(followed).arg(r.asked)
            : QStringLiteral("%1 ion%2").arg(followed).arg(followed == 1 ? "" : "s");
    line += QStringLiteral(", seed %1: ").arg(record.seed);
    line += QStringLiteral("%1 stopped, %2 backscattered, %3 transmitted")
                .arg(Percent(s.stopped), Percent(s.backscattered), Percent(s.transmitted));
    // g/cm2 to a length where the one material's density is known, in a unit that keeps the
    // numbers short; the unit after every number
    const std::optional<double> density = lengths ? record.density : std::nullopt;
    const auto depth = [&](double g, std::optional<double> sigmaG = std::nullopt) {
        if (!density) return Q(calc::ReadableMassThicknessText(g, sigmaG, calc::UnitText::Shown));
        const std::optional<double> sigmaCm =
            sigmaG ? std::optional(*sigmaG / *density) : std::nullopt;
        return Q(calc::ReadableLengthText(g / *density, sigmaCm, calc::UnitText::Shown));
    };
    if (s.mean) {
        // one stopped ion has no spread to show, nor an error of its mean
        const bool spread = record.tally.stopped > 1;
        line += QStringLiteral("; mean projected depth %1")
                    .arg(depth(*s.mean, spread ? s.meanStderr : std::nullopt));
        if (spread && s.sigma) line += QStringLiteral(", σ %1").arg(depth(*s.sigma));
    } else {
        line += QStringLiteral("; no ion stopped");
    }
    line += QStringLiteral("; %1 vacancies per ion").arg(Shown(s.vacanciesPerIon));
    if (s.cascades) {
        line += QStringLiteral("; sputtering yield %1 ± %2 atoms per ion")
                    .arg(Shown(s.sputteringYield), Shown(s.sputteringYieldStderr));
        if (s.yieldByElement.size() > 1)
            for (std::size_t k = 0; k < s.yieldByElement.size(); ++k)
                line += (k == 0 ? QStringLiteral(" (") : QStringLiteral(", ")) +
                        Q(std::string(physics::Element((*record.cascadeElements)[k]).symbol)) +
                        QStringLiteral(" ") + Shown(s.yieldByElement[k]) +
                        (k + 1 == s.yieldByElement.size() ? QStringLiteral(")") : QString());
        line += QStringLiteral(", %1 vacancies and %2 interstitials per ion in the cascades")
                    .arg(Shown(s.cascadeVacancies), Shown(s.interstitials));
    }
    if (s.ionsPerSecond > 0 && std::isfinite(s.ionsPerSecond))
        line += QStringLiteral("; %1 ions/s").arg(Rate(s.ionsPerSecond));
    return line + QStringLiteral(".");
}

// A time still to wait, as people say it: "about 40 s", "about 3 min", "about 2 h".
QString TimeLeft(double seconds) {
    if (seconds < 1) return QStringLiteral("under a second");
    if (seconds < 90) return QStringLiteral("about %1 s").arg(std::lround(seconds));
    if (seconds < 5400) return QStringLiteral("about %1 min").arg(std::lround(seconds / 60));
    return QStringLiteral("about %1 h").arg(std::lround(seconds / 3600));
}

}  // namespace

StopView::StopView(QWidget* parent) : QGroupBox(QStringLiteral("Where ions stop"), parent) {
    setObjectName(QStringLiteral("WhereIonsStop"));
    IonsBox = Named(new QLineEdit(QStringLiteral("10000"), this), QStringLiteral("IonsBox"),
                    QStringLiteral("Number of ions"));
    SeedBox = Named(new QLineEdit(QStringLiteral("1"), this), QStringLiteral("SeedBox"),
                    QStringLiteral("Random seed"));
    // As wide as ten million: the number of a long run is shown whole, and a longer one scrolls.
    for (QLineEdit* box : {IonsBox, SeedBox})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    CascadesBox = Named(new QCheckBox(QStringLiteral("Rec&oil cascades"), this),
                        QStringLiteral("CascadesBox"));
    CascadesBox->setToolTip(QStringLiteral(
        "Follow the atoms the ions set in motion too: the sputtering yield and the cascades' "
        "vacancies and interstitials"));
    DisplacementBox = Named(new QLineEdit(this), QStringLiteral("DisplacementBox"),
                            QStringLiteral("Displacement energies"));
    DisplacementBox->setPlaceholderText(QStringLiteral("defaults, e.g. Si=15"));
    DisplacementBox->setToolTip(
        QString::fromStdString("Threshold displacement energies in eV in place of the defaults: " +
                               transport::DefaultDisplacementEnergiesText()));
    RunButton = Named(new platform::CommandButton(QStringLiteral("Ru&n"), this),
                      QStringLiteral("RunButton"));
    CancelButton = Named(new platform::CommandButton(QStringLiteral("&Cancel"), this),
                         QStringLiteral("CancelButton"));
    Progress = Named(new QProgressBar(this), QStringLiteral("StopProgress"),
                     QStringLiteral("Progress of the run"));
    Progress->setRange(0, 1);
    Progress->setValue(0);
    StopMessage = Named(new platform::ResultLabel(this), QStringLiteral("StopMessage"),
                        QStringLiteral("Run message"));
    StopResult = Named(new platform::ResultLabel(this), QStringLiteral("StopResult"),
                       QStringLiteral("Run result"));
    StopResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StopProfile =
        Named(new StopProfilePlot, QStringLiteral("StopProfile"), QStringLiteral("Depth profiles"));
    auto* ionsLabel = new QLabel(QStringLiteral("&Ions"), this);
    ionsLabel->setBuddy(IonsBox);
    auto* seedLabel = new QLabel(QStringLiteral("Seed"), this);
    seedLabel->setBuddy(SeedBox);
    auto* row = new QHBoxLayout;
    row->addWidget(ionsLabel);
    row->addWidget(IonsBox);
    row->addWidget(seedLabel);
    row->addWidget(SeedBox);
    row->addWidget(RunButton);
    row->addWidget(CancelButton);
    row->addStretch();
    // What the ions do to the target (the displacement energies and the cascades) and what the
    // plot shows of a run, on a row of their own: Run stays in sight in the narrowest window.
    auto* displacementLabel = new QLabel(QStringLiteral("Displacement ener&gy (eV)"), this);
    displacementLabel->setBuddy(DisplacementBox);
    DisplacementBox->setFixedWidth(
        DisplacementBox->fontMetrics().horizontalAdvance(QStringLiteral("Si=15,C=28")) + 12);
    PlotChoice = Named(new QComboBox(this), QStringLiteral("StopPlotChoice"),
                       QStringLiteral("What the plot shows"));
    PlotChoice->addItems({QStringLiteral("Depth profiles"), QStringLiteral("Energy spectrum"),
                          QStringLiteral("Angle spectrum")});
    PlotChoice->setToolTip(
        QStringLiteral("The depth profiles, or the energies or the angles of the ions that leave"));
    auto* plotLabel = new QLabel(QStringLiteral("Plo&t"), this);
    plotLabel->setBuddy(PlotChoice);
    auto* target = new QHBoxLayout;
    target->addWidget(displacementLabel);
    target->addWidget(DisplacementBox);
    target->addWidget(CascadesBox);
    target->addSpacing(12);
    target->addWidget(plotLabel);
    target->addWidget(PlotChoice);
    target->addStretch();
    // The progress with the message beside it: a refusal or what the run is doing.
    auto* status = new QHBoxLayout;
    Progress->setFixedWidth(
        Progress->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    status->addWidget(Progress, 0, Qt::AlignTop);
    status->addWidget(StopMessage, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(row);
    all->addLayout(target);
    all->addLayout(status);
    all->addWidget(StopResult);
    all->addWidget(StopProfile, 1);
    ClearResult(QStringLiteral("Press Run to follow the ions through the material or the layers."));
    SetRunning(false);

    connect(RunButton, &QPushButton::clicked, this, &StopView::StartRun);
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        run_.Cancel();
        StopMessage->setText(QStringLiteral("Cancelling…"));
    });
    for (QLineEdit* box : {IonsBox, SeedBox, DisplacementBox})
        connect(box, &QLineEdit::returnPressed, this, [this] {
            if (!run_.Running()) StartRun();
        });
    connect(PlotChoice, &QComboBox::currentIndexChanged, this, &StopView::ShowPlot);
    connect(&run_, &StopRun::Progress, this, &StopView::ShowProgress);
    connect(&run_, &StopRun::Finished, this, &StopView::Finished);
}

StopView::~StopView() { run_.Abandon(); }

void StopView::SetRunning(bool running) {
    RunButton->setEnabled(!running);
    CancelButton->setEnabled(running);
}

void StopView::ClearResult(const QString& message) {
    shown_ = false;
    StopResult->setText(message);
    StopProfileModel empty;
    empty.message = message.toStdString();
    StopProfile->SetModel(std::move(empty));
}

void StopView::StartRun() {
    if (!Inputs || !Signature) return;
    const auto ions = WholeNumber(IonsBox->text(), 1, MaxIons);
    const auto seed = WholeNumber(SeedBox->text(), 0, std::numeric_limits<std::uint64_t>::max());
    QString refusal;
    if (!ions) {
        refusal = Q("ions '" + calc::Quoted(IonsBox->text().toStdString()) +
                    "': give a whole number from 1 to 1e9");
    } else if (!seed) {
        refusal = Q("seed '" + calc::Quoted(SeedBox->text().toStdString()) +
                    "': give a whole number from 0 to 18446744073709551615");
    }
    transport::DisplacementEnergies displacementEv;
    if (const std::string typed = DisplacementBox->text().trimmed().toStdString();
        refusal.isEmpty() && !typed.empty()) {
        calc::Result<transport::DisplacementEnergies> read =
            transport::ReadDisplacementEnergies(typed);
        if (read)
            displacementEv = std::move(read).value();
        else
            refusal = Q("displacement energy: " + read.error());
    }
    calc::Result<StopInputs> inputs = refusal.isEmpty() ? Inputs() : calc::Error("");
    if (refusal.isEmpty() && !inputs) refusal = Q(inputs.error());
    if (!refusal.isEmpty()) {
        StopMessage->setText(refusal);
        return;
    }
    StopRunRequest request = std::move(inputs->request);
    request.ions = *ions;
    request.seed = *seed;
    request.threads = threads_;
    request.cascades = CascadesBox->isChecked();
    request.displacementEv = std::move(displacementEv);
    lengths_ = inputs->lengths;
    description_ = inputs->description;
    runSignature_ = Signature();
    ClearResult(QStringLiteral("Running…"));
    Progress->setRange(0, static_cast<int>(*ions));
    Progress->setValue(0);
    StopMessage->setText(QStringLiteral("Following %1 ions…").arg(*ions));
    SetRunning(true);
    started_.start();
    run_.Start(std::move(request));
}

void StopView::ShowProgress(quint64 done, quint64 asked) {
    Progress->setValue(static_cast<int>(done));
    // The rate so far, and the time left at it.
    const double seconds = static_cast<double>(started_.nsecsElapsed()) * 1e-9;
    if (done == 0 || !(seconds > 0)) return;
    const double rate = static_cast<double>(done) / seconds;
    StopMessage->setText(QStringLiteral("%1 of %2 ions, %3 ions/s, %4 left.")
                             .arg(done)
                             .arg(asked)
                             .arg(Rate(rate), TimeLeft(static_cast<double>(asked - done) / rate)));
}

void StopView::Finished() {
    SetRunning(false);
    const StopRunResult& r = run_.Result();
    if (!r.error.empty()) {
        Progress->setValue(0);
        StopMessage->setText(Q(r.error));
        ClearResult(QString());
        StopProfileModel refused;
        refused.message = r.error;
        StopProfile->SetModel(std::move(refused));
        emit RunShown();
        return;
    }
    Progress->setValue(static_cast<int>(r.record->tally.ions));
    StopMessage->setText(r.record->partial ? QStringLiteral("Cancelled: the result is partial.")
                                           : QString());
    StopResult->setText(ResultLine(r, lengths_));
    shown_ = true;
    ShowPlot();
    emit RunShown();
}

void StopView::ShowPlot() {
    if (!shown_) return;
    const StopRunResult& r = run_.Result();
    const std::optional<double> density = lengths_ ? r.record->density : std::nullopt;
    const int plot = PlotChoice->currentIndex();
    StopProfileModel model = plot == DepthProfiles
                                 ? StopProfileOf(r.profiles, density.value_or(0), r.layers)
                                 : LeavingIonsOf(r.record->tally, plot == LeavingEnergies);
    model.csv = transport::HistogramsCsv(*r.record);
    const std::uint64_t ions = r.record->tally.ions;
    model.title = "Where ions stop: " + std::to_string(ions) + (ions == 1 ? " ion" : " ions") +
                  (description_.empty() ? "" : " of " + description_) +
                  (r.record->partial ? " (partial)" : "") + ", seed " +
                  std::to_string(r.record->seed) + "; " +
                  PlotChoice->currentText().toLower().toStdString() +
                  (plot == DepthProfiles ? "" : " of the ions that leave");
    StopProfile->SetModel(std::move(model));
}

void StopView::InputsChanged() {
    if (!Signature || (!run_.Running() && !shown_) || Signature() == runSignature_) return;
    Drop(run_.Running() ? QStringLiteral("The run ended: the material, the energy or the layers "
                                         "changed. Press Run to follow the ions again.")
                        : QStringLiteral("The material, the energy or the layers changed: press "
                                         "Run to follow the ions through them."));
}

void StopView::EndRun(const QString& why) {
    if (run_.Running()) Drop(why);
}

void StopView::Drop(const QString& why) {
    run_.Abandon();
    SetRunning(false);
    Progress->setValue(0);
    StopMessage->clear();
    ClearResult(why);
}

}  // namespace alpharange
