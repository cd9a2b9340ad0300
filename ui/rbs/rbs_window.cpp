// The backscattering window at work: the boxes read as the core reads the command's options, the
// spectrum simulated on every edit, the measured spectrum, the fit, the readout and the CSV.
#include "ui/rbs/rbs_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <charconv>
#include <cmath>

#include "calc/message_text.h"
#include "calc/quantity.h"
#include "data/read_decimal.h"
#include "data/read_file.h"
#include "ion_beam/counts_text.h"
#include "ion_beam/experiment_text.h"
#include "ion_beam/spectrum_csv.h"
#include "physics/elements.h"
#include "ui/rbs/spectrum_plot.h"

namespace alpharange {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The largest measured file read: 1048576 channels of counts with their channel numbers.
constexpr std::size_t MeasuredLimit = std::size_t{64} << 20;

// A number box as the command reads its option: the whole text a decimal number, or the refusal
// naming the box.
calc::Result<double> NumberIn(const QLineEdit* box, const char* what) {
    // The text is passed on untrimmed, so blanks around a number are ReadDecimal's to take or
    // refuse.
    const std::string text = S(box->text());
    const Result<DecimalRead> v = ReadDecimal(text);
    if (!v)
        return calc::Error{std::string(what) + " '" + calc::Quoted(text) +
                           "': " + NumberRefusal(v.error(), "give a number")};
    return v->value;
}

QString Figures(double v) { return Q(calc::FourFigures(v)); }

}  // namespace

// Fills a local Experiment box by box and returns at the first refusal. No member is written, so a
// caller that gets a refusal still has the setup_ of the spectrum shown.
calc::Result<ion_beam::Experiment> RbsWindow::ReadSetup() const {
    ion_beam::Experiment e;
    // Any index but 1 means mass number 4, also the -1 of a box with nothing chosen.
    e.ionMassNumber = ionChoice->currentIndex() == 1 ? 3 : 4;
    {
        const std::string text = S(energyBox->text());
        const calc::Result<calc::Quantity> q =
            calc::ParseQuantity(text, calc::QuantityKind::Energy);
        if (!q) return calc::Error{"energy: " + q.error()};
        // InBase's number is stored as it is, so the base unit of an energy has to be MeV.
        e.energyMeV = calc::InBase(*q);
    }
    // numbers and names are matched by position: a box added to one needs its name at the same
    // place in the other. The order is also the one in which bad boxes are refused.
    const std::pair<QLineEdit*, double*> numbers[] = {
        {thetaBox, &e.thetaDeg},
        {alphaBox, &e.alphaDeg},
        {solidAngleBox, &e.solidAngleMsr},
        {resolutionBox, &e.resolutionFwhmKeV},
        {spreadBox, &e.energySpreadFwhmKeV},
        {slopeBox, &e.calibration.slopeKeVPerChannel},
        {offsetBox, &e.calibration.offsetKeV},
    };
    const char* names[] = {"scattering angle",  "incidence angle", "solid angle",
                           "resolution",        "energy spread",   "calibration slope",
                           "calibration offset"};
    for (std::size_t k = 0; k < std::size(numbers); ++k) {
        const calc::Result<double> v = NumberIn(numbers[k].first, names[k]);
        if (!v) return v.failure();
        *numbers[k].second = *v;
    }
    // The geometry is the item's data, not its index, so the items can be reordered but each must
    // carry the integer of its Geometry.
    e.geometry = static_cast<ion_beam::Geometry>(geometryChoice->currentData().toInt());
    // Only the General geometry reads the azimuth. For the others phiDeg keeps its default, and
    // unusable text in phiBox refuses nothing.
    if (e.geometry == ion_beam::Geometry::General) {
        const calc::Result<double> phi = NumberIn(phiBox, "detector azimuth");
        if (!phi) return phi.failure();
        e.phiDeg = *phi;
    }
    const calc::Result<double> fluence = NumberIn(fluenceBox, "fluence");
    if (!fluence) return fluence.failure();
    // The first item is a plain number of ions. For the others the index itself goes to
    // IonsOfCharge (1 for He⁺, 2 for He²⁺), so the order of the items is part of the calculation.
    if (fluenceUnit->currentIndex() == 0) {
        e.ions = *fluence;
    } else {
        const calc::Result<double> ions =
            ion_beam::IonsOfCharge(*fluence, fluenceUnit->currentIndex());
        if (!ions) return ions.failure();
        e.ions = *ions;
    }
    {
        const std::string text = S(channelsBox->text().trimmed());
        int n = 0;
        // from_chars stops at the first character it cannot use, so the end pointer is compared
        // too: "512a" gives 512 but stops before the "a" and is refused. A number too large for an
        // int is refused through ec.
        const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
        if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size() || n < 1 ||
            n > (1 << 20))
            return calc::Error{"channels '" + calc::Quoted(text) +
                               "': give a whole number from 1 to 1048576"};
        e.channels = n;
    }
    e.straggling = stragglingCheck->isChecked();
    // Checked last, when every field has its value, so that the check sees the whole setup.
    if (const calc::Result<void> ok = ion_beam::CheckExperiment(e); !ok) return ok.failure();
    return e;
}

// Turns each row into one entry, in table order. A row left blank is refused rather than skipped,
// so entry k is always row k and the layer numbers in messages fit the table.
calc::Result<std::vector<ion_beam::SampleEntry>> RbsWindow::ReadLayers() const {
    std::vector<ion_beam::SampleEntry> entries;
    for (int row = 0; row < sampleTable->rowCount(); ++row) {
        // item() is null for a cell that was never filled; such a cell is read as empty text.
        const QTableWidgetItem* m = sampleTable->item(row, MaterialColumn);
        const QTableWidgetItem* t = sampleTable->item(row, ThicknessColumn);
        const std::string material = m ? S(m->text().trimmed()) : std::string();
        // Layers count from 1 in messages: row 0 is "layer 1".
        const std::string where = "layer " + std::to_string(row + 1) + ": ";
        if (material.empty()) return calc::Error{where + "the material name is empty"};
        const calc::Result<ion_beam::SampleThickness> thickness =
            ion_beam::ParseSampleThickness(t ? S(t->text()) : std::string());
        if (!thickness) return calc::Error{where + thickness.error()};
        entries.push_back({material, *thickness});
    }
    if (entries.empty()) return calc::Error{"the sample has no layer: add one"};
    return entries;
}

// Works in locals until the spectrum is known to be good, and only then replaces sample_, setup_
// and spectrum_. A refusal on the way leaves the three as they were, still belonging together.
void RbsWindow::Recompute() {
    // LoadMeasured sets this flag while it writes channelsBox, then calls Recompute itself, so one
    // load simulates once.
    if (updating_) return;
    // Comes before the reset below: an abandoned run delivers nothing, so a fit of the old boxes
    // cannot set fitted_ again afterwards.
    if (run_.Running()) EndFit(QStringLiteral("The fit was ended by an edit."));
    // Dropped even if the boxes are then refused, so the picture goes back to spectrum_ and never
    // keeps a fit of earlier boxes.
    fitted_.reset();
    fitResiduals_.clear();
    // Ends each failing path the same way: it says why, draws the last good spectrum and emits
    // Recomputed, so listeners hear of refusals too.
    const auto refuse = [this](const std::string& why) {
        spectrumMessage->setText(Q(why) + (spectrum_ ? QStringLiteral(" (the spectrum shown is "
                                                                      "the last one simulated)")
                                                     : QString()));
        ShowPicture();
        emit Recomputed();
    };
    const calc::Result<ion_beam::Experiment> setup = ReadSetup();
    if (!setup) return refuse(setup.error());
    const calc::Result<std::vector<ion_beam::SampleEntry>> entries = ReadLayers();
    if (!entries) return refuse(entries.error());
    // Each density typed is a table of its own: a long session is kept from holding them all.
    if (tables_->LoadedCount() > 64) tables_->ForgetLoaded();
    std::vector<std::string> notes;
    calc::Result<ion_beam::Sample> sample = ion_beam::MakeSample(*tables_, *entries, &notes);
    if (!sample) return refuse(sample.error());
    calc::Result<ion_beam::Spectrum> spectrum = ion_beam::Simulate(sample->layers, *setup);
    if (!spectrum) return refuse(spectrum.error());
    for (const double v : spectrum->total)
        if (!std::isfinite(v)) return refuse("the spectrum is not finite");
    // Nothing refuses from here on. The notes, the caption and the fit's rows below are made from
    // these members, so they have to be set first.
    sample_ = std::move(sample).value();
    setup_ = *setup;
    spectrum_ = std::move(spectrum).value();
    notes_ = std::move(notes);
    notes_.insert(notes_.end(), spectrum_->notes.begin(), spectrum_->notes.end());
    // The empty text is also a state: StartFit takes it to mean that spectrum_ was simulated from
    // the boxes as they stand.
    spectrumMessage->setText(QString());
    QStringList shown;
    for (const std::string& n : notes_) shown << QStringLiteral("Note: ") + Q(n);
    spectrumNotes->setText(shown.join(QLatin1Char('\n')));
    spectrumPlot->SetCaption(CaptionText());
    if (!measured_.empty()) {
        // The measured counts are drawn over a spectrum of as many channels only.
        const bool drawn = measured_.size() == spectrum_->total.size();
        // Built from measuredSummary_ each time, so the addition goes away when the sizes agree
        // again. With 1024 counts and 512 channels it reads "; not drawn over 512 channels".
        measuredMessage->setText(
            drawn ? measuredSummary_
                  : measuredSummary_ + QStringLiteral("; not drawn over %1 channels (a fit takes "
                                                      "the file's)")
                                           .arg(spectrum_->total.size()));
    }
    FillFitNames();
    ShowPicture();
    emit Recomputed();
}

// Takes the layers from the table but the numbers from setup_, which agree once Recompute has
// stored the setup. The layers are the last argument, so a "%1" typed as a material is not
// replaced by a later one.
QString RbsWindow::CaptionText() const {
    QStringList layers;
    for (int row = 0; row < sampleTable->rowCount(); ++row) {
        const QTableWidgetItem* m = sampleTable->item(row, MaterialColumn);
        const QTableWidgetItem* t = sampleTable->item(row, ThicknessColumn);
        layers << (m ? m->text().trimmed() : QString()) + QLatin1Char(' ') +
                      (t ? t->text().trimmed() : QString());
    }
    return QStringLiteral("Backscattering spectrum: %1 MeV He-%2, scattering angle %3°, %4")
        .arg(Figures(setup_.energyMeV))
        .arg(setup_.ionMassNumber)
        .arg(Figures(setup_.thetaDeg))
        .arg(layers.join(QStringLiteral(" / ")));
}

// Builds the whole picture anew from the members, so whoever changes spectrum_, fitted_,
// fitResiduals_ or measured_ has to call it afterwards. A fit takes the place of the simulated
// spectrum.
void RbsWindow::ShowPicture() {
    SpectrumPicture picture;
    if (!spectrum_) {
        picture.message = "No spectrum";
        spectrumPlot->SetPicture(std::move(picture));
        return;
    }
    const ion_beam::Spectrum& s = fitted_ ? *fitted_ : *spectrum_;
    picture.edgesKeV = s.edgesKeV;
    // The total or the fit goes in first; ShowReadout counts on it being the front curve.
    picture.curves.push_back({fitted_ ? "Fit" : "Total", s.total});
    for (const ion_beam::Partial& p : s.partials)
        if (p.kind == ion_beam::PartialKind::Element) picture.curves.push_back({p.name, p.counts});
    // Counts and curves share one channel index, so measured counts of another length are left
    // out, and residuals with them.
    if (!measured_.empty() && measured_.size() == s.total.size()) {
        picture.measured = measured_;
        if (fitted_) {
            picture.residuals = fitResiduals_;
        } else {
            // Without a fit the residuals are worked out here for every channel, against the
            // spectrum drawn.
            picture.residuals.resize(measured_.size());
            for (std::size_t c = 0; c < measured_.size(); ++c)
                picture.residuals[c] = ion_beam::PoissonResidual(measured_[c], s.total[c]);
        }
    }
    spectrumPlot->SetPicture(std::move(picture));
}

// Reads the picture the plot holds rather than the window's spectra, so the text agrees with what
// is drawn.
void RbsWindow::ShowReadout(int channel) {
    const SpectrumPicture& p = spectrumPlot->Shown();
    // A channel needs both its edges: 512 channels have 513, so 511 is the last accepted. The sign
    // is tested first, because -1 cast to size_t and increased by 1 wraps to 0 and would pass.
    if (channel < 0 || static_cast<std::size_t>(channel) + 1 >= p.edgesKeV.size() ||
        p.curves.empty()) {
        readout->setText(QString());
        return;
    }
    const auto c = static_cast<std::size_t>(channel);
    QString text =
        QStringLiteral("Channel %1: %2 to %3 keV; %4 %5")
            .arg(channel)
            .arg(Figures(p.edgesKeV[c]), Figures(p.edgesKeV[c + 1]))
            .arg(Q(p.curves.front().name).toLower(), Figures(p.curves.front().counts[c]));
    // ShowPicture gives the residuals the length of the measured counts, so one test covers both.
    if (c < p.measured.size())
        text += QStringLiteral(", measured %1, residual %2")
                    .arg(Figures(p.measured[c]), Figures(p.residuals[c]));
    readout->setText(text);
}

// Changes nothing but the message until the file has been read and parsed, so after a failure the
// earlier counts stay in use. True speaks of the file alone: the boxes may still be refused by the
// Recompute at the end.
bool RbsWindow::LoadMeasured(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const Result<std::string> text =
        ReadWholeFile(QFile::encodeName(path).toStdString(), MeasuredLimit);
    // A file that cannot be read and one that cannot be parsed end in the same Result, so one
    // branch reports both.
    calc::Result<std::vector<double>> counts =
        text ? ion_beam::ParseCounts(*text)
             : calc::Result<std::vector<double>>(calc::Error{text.error()});
    if (!counts) {
        measuredMessage->setText(name + QStringLiteral(": ") + Q(counts.error()) +
                                 (measured_.empty() ? QString()
                                                    : QStringLiteral(" (") + measuredName_ +
                                                          QStringLiteral(" is still shown)")));
        return false;
    }
    measured_ = std::move(counts).value();
    measuredName_ = name;
    double sum = 0;
    for (const double v : measured_) sum += v;
    measuredSummary_ = QStringLiteral("%1: %2 channels, %3 counts")
                           .arg(name)
                           .arg(measured_.size())
                           .arg(Figures(sum));
    // Set before Recompute, which rewrites this message only if the boxes give a spectrum;
    // otherwise this text stands.
    measuredMessage->setText(measuredSummary_);
    updating_ = true;
    // The channels follow the file, so that the spectrum simulated next has the length the counts
    // are drawn over.
    channelsBox->setText(QString::number(measured_.size()));
    updating_ = false;
    // Also ends a fit under way and drops one shown, since both were of the earlier counts.
    Recompute();
    return true;
}

// Rebuilds the list for the layers of sample_ and carries the checks over by name. Names hold the
// layer's number from 1, so a check on "thickness1" stays with the first layer, whichever that
// becomes. A substrate gets no thickness row.
void RbsWindow::FillFitNames() {
    std::vector<std::pair<std::string, QString>> rows;
    for (std::size_t k = 0; k < sample_.layers.size(); ++k)
        if (!sample_.layers[k].substrate)
            rows.push_back({"thickness" + std::to_string(k + 1),
                            QStringLiteral("Thickness of %1 (10¹⁵ atoms/cm²)")
                                .arg(Q(ion_beam::SampleLayerLabel(k, sample_.layers[k].name)))});
    // each element of a layer of several, in ratio to the others (the x of SiO_x)
    for (std::size_t k = 0; k < sample_.layers.size(); ++k) {
        // A second layer of Si and O gives "ratio2:Si" and "ratio2:O"; a layer of one element has
        // no ratio to vary. Substrates are not left out here.
        const std::vector<ion_beam::LayerElement>& elements = sample_.layers[k].elements;
        if (elements.size() < 2) continue;
        for (const ion_beam::LayerElement& e : elements) {
            const std::string symbol(physics::Element(e.z).symbol);
            rows.push_back(
                {"ratio" + std::to_string(k + 1) + ":" + symbol,
                 QStringLiteral("Atoms of %1 per other atom of %2")
                     .arg(Q(symbol), Q(ion_beam::SampleLayerLabel(k, sample_.layers[k].name)))});
        }
    }
    rows.push_back({"fluence", QStringLiteral("Fluence (ions)")});
    rows.push_back({"energy", QStringLiteral("Beam energy (keV)")});
    rows.push_back({"slope", QStringLiteral("Calibration slope (keV/channel)")});
    rows.push_back({"offset", QStringLiteral("Calibration offset (keV)")});
    rows.push_back({"resolution", QStringLiteral("Detector resolution (keV FWHM)")});
    rows.push_back({"spread", QStringLiteral("Beam energy spread (keV FWHM)")});
    QStringList checked;
    // Read before clear(), which deletes the items. A checked name that has no row this time is
    // forgotten.
    for (int i = 0; i < fitNames->count(); ++i)
        if (fitNames->item(i)->checkState() == Qt::Checked)
            checked << fitNames->item(i)->data(Qt::UserRole).toString();
    // The defaults are for the first filling only: a list the user has unchecked entirely is not
    // empty, and stays unchecked.
    if (fitNames->count() == 0) checked = {QStringLiteral("thickness1"), QStringLiteral("fluence")};
    // Each item joins the list before its data and check are set, so without the blocker every row
    // would signal changes.
    const QSignalBlocker block(fitNames);
    fitNames->clear();
    for (const auto& [name, text] : rows) {
        auto* item = new QListWidgetItem(text, fitNames);
        item->setData(Qt::UserRole, Q(name));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(checked.contains(Q(name)) ? Qt::Checked : Qt::Unchecked);
    }
}

// Fits sample_ and setup_ as Recompute left them, without reading those boxes again. All refusals
// come before fitted_ is reset, so a refused start leaves an earlier fit on the plot.
void RbsWindow::StartFit() {
    const auto refuse = [this](const QString& why) {
        fitResult->setText(why);
        emit FitShown();
    };
    if (measured_.empty()) return refuse(QStringLiteral("Open a measured spectrum to fit."));
    // A message means the boxes were refused and spectrum_, sample_ and setup_ are older than they
    // are.
    if (!spectrum_ || !spectrumMessage->text().isEmpty())
        return refuse(QStringLiteral("The boxes give no spectrum to fit: ") +
                      spectrumMessage->text());
    FitRequest request;
    request.measured = measured_;
    for (int i = 0; i < fitNames->count(); ++i)
        if (fitNames->item(i)->checkState() == Qt::Checked)
            request.names.push_back(S(fitNames->item(i)->data(Qt::UserRole).toString()));
    if (request.names.empty()) return refuse(QStringLiteral("Check the values to fit."));
    // An empty box or a doubled comma gives no part and so no window; a part of blanks alone still
    // goes to the parser, as empty text.
    for (const QString& text : windowsBox->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const calc::Result<ion_beam::ChannelWindow> w =
            ion_beam::ParseChannelWindow(S(text.trimmed()));
        if (!w) return refuse(QStringLiteral("Windows: ") + Q(w.error()));
        request.windows.push_back(*w);
    }
    // Kept for FitFinished, which needs the windows after the request has been moved away. The end
    // is exclusive: 1024 counts give {0, 1024}, channels 0 to 1023.
    fitWindows_ =
        request.windows.empty()
            ? std::vector<ion_beam::ChannelWindow>{{0, static_cast<int>(measured_.size())}}
            : request.windows;
    request.sample = sample_;
    request.setup = setup_;
    // The fit drawn before is not this one's.
    fitted_.reset();
    fitResiduals_.clear();
    ShowPicture();
    fitResult->setText(QStringLiteral("Fitting…"));
    fitProgress->setValue(0);
    SetFitting(true);
    run_.Start(std::move(request));
}

void RbsWindow::FitProgressed(int iteration, int maxIterations, double chiSquare) {
    // The maximum goes first, because a QProgressBar ignores a value outside its range.
    fitProgress->setMaximum(maxIterations);
    fitProgress->setValue(iteration);
    fitResult->setText(QStringLiteral("Fitting: iteration %1, chi-square %2")
                           .arg(iteration)
                           .arg(Figures(chiSquare)));
}

// Called for a fit that succeeded, failed or was cancelled, but not for one dropped by EndFit.
// fitted_ is set only at the end, so each early return leaves the simulated spectrum on the plot.
void RbsWindow::FitFinished() {
    SetFitting(false);
    const FitOutcome& o = run_.Outcome();
    if (!o.fit || !o.best) {
        // The fit's own error goes first: when the fit failed, best says no more than that nothing
        // was fitted.
        const std::string why = !o.fit ? o.fit.error() : o.best.error();
        // A cancelled fit is known by its error text alone. The plot needs no change, since
        // StartFit has already taken the earlier fit off it.
        fitResult->setText(why == ion_beam::FitCancelled
                               ? QStringLiteral("The fit was cancelled; the spectrum is the "
                                                "boxes' again.")
                               : QStringLiteral("No fit: ") + Q(why));
        emit FitShown();
        return;
    }
    const ion_beam::SampleFit& f = *o.fit;
    // Every number shown is finite: a fit that gives another is refused as the command refuses it.
    bool finite = std::isfinite(f.fit.reducedChiSquare);
    for (std::size_t k = 0; k < f.fit.values.size(); ++k)
        finite = finite && std::isfinite(f.fit.values[k]) && std::isfinite(f.fit.uncertainties[k]);
    for (const double v : o.best->total) finite = finite && std::isfinite(v);
    if (!finite) {
        fitResult->setText(
            QStringLiteral("No fit: its values are not finite (a value the windows "
                           "do not determine)"));
        emit FitShown();
        return;
    }
    QStringList lines;
    // quantities, values and uncertainties run in parallel: entry k of each is the same fitted
    // value.
    for (std::size_t k = 0; k < f.quantities.size(); ++k)
        lines << QStringLiteral("%1 = %2 ± %3 %4 (%5)")
                     .arg(Q(f.quantities[k].name), Figures(f.fit.values[k]),
                          Figures(f.fit.uncertainties[k]), Q(f.quantities[k].unit),
                          Q(f.quantities[k].what));
    lines << QStringLiteral("Reduced chi-square %1 over %2 channels, %3 iterations")
                 .arg(Figures(f.fit.reducedChiSquare))
                 .arg(f.fit.channels)
                 .arg(f.fit.iterations);
    fitResult->setText(lines.join(QLatin1Char('\n')));
    fitted_ = *o.best;
    // The residuals of the fit's windows alone: the channels outside them leave a gap.
    fitResiduals_.assign(f.fit.residuals.size(), std::nan(""));
    // Windows are half-open here as well: {100, 200} fills channels 100 to 199 and leaves the
    // others NaN.
    for (const ion_beam::ChannelWindow& w : fitWindows_)
        for (int c = w.first; c < w.last; ++c)
            fitResiduals_[static_cast<std::size_t>(c)] =
                f.fit.residuals[static_cast<std::size_t>(c)];
    // Comes after both the spectrum and its residuals are set, as ShowPicture draws them as a
    // pair.
    ShowPicture();
    emit FitShown();
}

// Unlike Cancel, Abandon brings no Finished, so the controls are put back and the reason shown
// here. FitShown is not emitted.
void RbsWindow::EndFit(const QString& why) {
    run_.Abandon();
    SetFitting(false);
    fitResult->setText(why);
}

// Sets the controls only; whether a fit runs is run_'s to say. Every way out of a fit has to pass
// through here, or the Fit button stays disabled.
void RbsWindow::SetFitting(bool fitting) {
    fitButton->setEnabled(!fitting);
    cancelFit->setEnabled(fitting);
    fitProgress->setVisible(fitting);
}

QByteArray RbsWindow::SpectrumCsv() const {
    // The same choice as in ShowPicture, so the CSV holds the spectrum drawn.
    const std::optional<ion_beam::Spectrum>& s = fitted_ ? fitted_ : spectrum_;
    return s ? QByteArray::fromStdString(ion_beam::SpectrumCsv(*s)) : QByteArray();
}

}  // namespace alpharange
