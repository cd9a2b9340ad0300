// The Bragg curve on the screen: a widget that draws its model with Render, and offers the
// chart's copy and export entries in its context menu.
#pragma once

#include <vector>

#include "calc/stack.h"
#include "calc/stack_evaluation.h"
#include "platform/picture_widget.h"
#include "ui/range/bragg_plot_model.h"

namespace alpharange {

// The Bragg curve of the stack as evaluated (calc::BraggCurveOf), to be drawn; a message in its
// place when there is none.
BraggPlotModel BraggModelOf(const std::vector<calc::Layer>& layers,
                            const calc::EvaluatedStack& outcome);

// The curve's samples as CSV: each depth in µm and in g/cm², the stopping power in keV/µm and in
// MeV cm²/g, the layer and its material; then the beam's curve, when there is one. Every number in
// its shortest exact form; empty when there is no curve.
std::string BraggCsv(const BraggPlotModel& model);

class BraggPlot : public platform::PictureWidget {
    Q_OBJECT
  public:
    explicit BraggPlot(QWidget* parent = nullptr);

    // The curve to show; the widget's size decides the picture's size.
    void SetModel(BraggPlotModel model);
    const BraggPlotModel& Model() const { return model_; }

    QSize sizeHint() const override { return QSize(640, 320); }
    QSize minimumSizeHint() const override { return QSize(320, 180); }

  protected:
    void Draw(QPainter& p) const override;
    QSize PictureSize() const override { return QSize(model_.width, model_.height); }
    void Resized(QSize size) override;
    QString FileName() const override;
    QString Caption() const override;
    QByteArray Csv() const override { return QByteArray::fromStdString(BraggCsv(model_)); }

  private:
    BraggPlotModel model_;
};

}  // namespace alpharange
