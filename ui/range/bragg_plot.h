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

  private:
    BraggPlotModel model_;
};

}  // namespace alpharange
