// The depth profiles of a run on the screen: a widget that draws its model with
// RenderStopProfile, and offers the chart's copy and export entries in its context menu.
#pragma once

#include <QImage>
#include <QWidget>

#include "ui/range/stop_profile_model.h"

namespace alpharange {

class StopProfilePlot : public QWidget {
    Q_OBJECT
  public:
    explicit StopProfilePlot(QWidget* parent = nullptr);

    // The profiles to show; the widget's size decides the picture's size.
    void SetModel(StopProfileModel model);
    const StopProfileModel& Model() const { return model_; }

    // The picture as the screen shows it, at the screen's pixel ratio.
    QImage Picture() const;

    QSize sizeHint() const override { return QSize(480, 320); }
    QSize minimumSizeHint() const override { return QSize(240, 160); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    StopProfileModel model_;
};

}  // namespace alpharange
