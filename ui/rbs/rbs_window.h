// The backscattering spectrum window: a layered sample and a measurement (beam, geometry,
// detector, calibration), the spectrum the detector records with its partials by element, a
// measured spectrum over it with the residuals below, and a fit of chosen values to it.
//
// The window computes nothing itself: the sample is read and made by the core's one reading
// (ion_beam/sample_text.h), the spectrum is ion_beam::Simulate's, the fit ion_beam::FitSample's,
// so that what it shows is what alpharange-rbs prints for the same sample and setup. Every edit
// simulates again; a box that cannot be used says why in the core's words, and the last good
// spectrum stays. A fit runs on a thread of its own (ui/rbs/fit_run.h) with its progress and
// Cancel; an edit while it runs ends it.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/table_catalogue.h"
#include "calc/workspace.h"
#include "ion_beam/sample_fit.h"
#include "ion_beam/spectrum.h"
#include "platform/result_label.h"
#include "ui/rbs/fit_run.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace alpharange {

class SpectrumPlot;

class RbsWindow : public QWidget {
    Q_OBJECT
  public:
    // Over the tables the program lists.
    RbsWindow();
    // Over the tables entries name.
    explicit RbsWindow(std::vector<calc::TableEntry> entries);
    ~RbsWindow() override;

    // The sample: a layer a row, material and thickness as the command takes them.
    QTableWidget* sampleTable = nullptr;
    QPushButton* addLayer = nullptr;
    QPushButton* removeLayer = nullptr;
    // The setup.
    QComboBox* ionChoice = nullptr;
    QLineEdit* energyBox = nullptr;
    QLineEdit* thetaBox = nullptr;
    QLineEdit* alphaBox = nullptr;
    QComboBox* geometryChoice = nullptr;
    QLineEdit* phiBox = nullptr;
    QLineEdit* solidAngleBox = nullptr;
    QLineEdit* fluenceBox = nullptr;
    QComboBox* fluenceUnit = nullptr;  // ions, or µC of He⁺ or He²⁺
    QLineEdit* resolutionBox = nullptr;
    QLineEdit* spreadBox = nullptr;
    QLineEdit* slopeBox = nullptr;
    QLineEdit* offsetBox = nullptr;
    QLineEdit* channelsBox = nullptr;
    QCheckBox* stragglingCheck = nullptr;
    // What the spectrum is, or why the last good one is shown, and the core's notes.
    platform::ResultLabel* spectrumMessage = nullptr;
    platform::ResultLabel* spectrumNotes = nullptr;
    SpectrumPlot* spectrumPlot = nullptr;
    platform::ResultLabel* readout = nullptr;  // the channel under the cursor
    // The measured spectrum and the fit.
    QPushButton* openMeasured = nullptr;
    platform::ResultLabel* measuredMessage = nullptr;
    QListWidget* fitNames = nullptr;  // a checkable row for each value a fit may vary
    QLineEdit* windowsBox = nullptr;
    QPushButton* fitButton = nullptr;
    QPushButton* cancelFit = nullptr;
    QProgressBar* fitProgress = nullptr;
    platform::ResultLabel* fitResult = nullptr;

    enum Column { MaterialColumn, ThicknessColumn, ColumnCount };

    // Appends a layer; the spectrum follows.
    void AppendLayer(const QString& material, const QString& thickness);
    // Reads the measured counts of the file at path (Open measured… does this after its dialog);
    // false, and a message naming the file, when it cannot be used.
    bool LoadMeasured(const QString& path);
    // Starts a fit of the checked values over the windows, or says why there is none.
    void StartFit();
    bool Fitting() const { return run_.Running(); }

    // The spectrum shown, the last one simulated from good boxes (none before the first).
    const std::optional<ion_beam::Spectrum>& Spectrum() const { return spectrum_; }
    // The sample and setup it was simulated from (valid while Spectrum() is).
    const ion_beam::Sample& ShownSample() const { return sample_; }
    const ion_beam::Experiment& ShownSetup() const { return setup_; }
    const std::vector<double>& Measured() const { return measured_; }

    // Simulates again from the boxes (each edit does this itself).
    void Recompute();

  signals:
    // The boxes have been read and the spectrum (or the message why not) is up to date.
    void Recomputed();
    // A fit has ended and what it gave (values, or a refusal) is shown.
    void FitShown();

  protected:
    void closeEvent(QCloseEvent* event) override;  // ends a fit under way

  private:
    explicit RbsWindow(std::unique_ptr<calc::Workspace> tables);
    void BuildControls();
    void ConnectEvents();
    void Layout();
    // The boxes as the core takes them, or the first refusal, naming the box.
    calc::Result<ion_beam::Experiment> ReadSetup() const;
    calc::Result<std::vector<ion_beam::SampleEntry>> ReadLayers() const;
    void FillFitNames();
    void ShowPicture();
    void ShowReadout(int channel);
    // The CSV of the fitted spectrum, else the simulated one (empty: none).
    QByteArray SpectrumCsv() const;
    void FitFinished();
    void FitProgressed(int iteration, int maxIterations, double chiSquare);
    void EndFit(const QString& why);
    void SetFitting(bool fitting);
    QString CaptionText() const;

    std::unique_ptr<calc::Workspace> tables_;
    std::optional<ion_beam::Spectrum> spectrum_;
    ion_beam::Sample sample_;
    ion_beam::Experiment setup_;
    std::vector<std::string> notes_;  // of the sample as made
    std::vector<double> measured_;
    QString measuredName_;
    QString measuredSummary_;  // its name, channels and counts
    // The fit shown over the spectrum, while the boxes still say what it was fitted from.
    std::optional<ion_beam::Spectrum> fitted_;
    std::vector<double> fitResiduals_;                 // NaN outside the fit's windows
    std::vector<ion_beam::ChannelWindow> fitWindows_;  // of the fit under way or shown
    FitRun run_;
    bool updating_ = false;  // the window writes the boxes: no edit of the user's
};

}  // namespace alpharange
