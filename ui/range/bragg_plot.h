// The Bragg curve on the screen: a widget that draws its model with Render, and offers the
// chart's copy and export entries in its context menu.
#pragma once

#include <QImage>
#include <QWidget>

#include "ui/range/bragg_plot_model.h"

namespace alpharange {

class BraggPlot : public QWidget {
    Q_OBJECT
  public:
    explicit BraggPlot(QWidget* parent = nullptr);

    // The curve to show; the widget's size decides the picture's size.
    void SetModel(BraggPlotModel model);
    const BraggPlotModel& Model() const { return model_; }

    // The picture as the screen shows it, at the screen's pixel ratio.
    QImage Picture() const;

    QSize sizeHint() const override { return QSize(640, 320); }
    QSize minimumSizeHint() const override { return QSize(320, 180); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    BraggPlotModel model_;
};

}  // namespace alpharange
