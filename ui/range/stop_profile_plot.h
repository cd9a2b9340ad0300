// The plots of a run on the screen: a widget that draws its model with RenderStopProfile, and
// offers the chart's copy and export entries in its context menu, and the run's histograms as
// CSV.
#pragma once

#include "platform/picture_widget.h"
#include "ui/range/stop_profile_model.h"

namespace alpharange {

class StopProfilePlot : public platform::PictureWidget {
    Q_OBJECT
  public:
    explicit StopProfilePlot(QWidget* parent = nullptr);

    // The profiles to show; the widget's size decides the picture's size.
    void SetModel(StopProfileModel model);
    const StopProfileModel& Model() const { return model_; }

    QSize sizeHint() const override { return QSize(480, 320); }
    QSize minimumSizeHint() const override { return QSize(240, 160); }

  protected:
    void Draw(QPainter& p) const override;
    QSize PictureSize() const override { return QSize(model_.width, model_.height); }
    void Resized(QSize size) override;
    QString FileName() const override { return QStringLiteral("Where ions stop"); }
    QString Caption() const override;
    QByteArray Csv() const override {
        return HasPicture() ? QByteArray::fromStdString(model_.csv) : QByteArray();
    }
    bool HasPicture() const override { return model_.message.empty() && !model_.series.empty(); }

  private:
    StopProfileModel model_;
};

}  // namespace alpharange
