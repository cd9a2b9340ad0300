// The spectrum on the screen: a widget that draws its picture with RenderSpectrum, says which
// channel the cursor is over, and offers the chart's copy and export entries and "Save data as
// CSV…" (the spectrum's CSV, as its owner gives it) in its context menu.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/picture_widget.h"
#include "ui/rbs/spectrum_picture.h"

namespace alpharange {

class SpectrumPlot : public platform::PictureWidget {
    Q_OBJECT
  public:
    explicit SpectrumPlot(QWidget* parent = nullptr);

    // The spectrum to show; the widget's size decides the picture's size.
    void SetPicture(SpectrumPicture picture);
    const SpectrumPicture& Shown() const { return picture_; }
    // What exports say the picture is, above it.
    void SetCaption(const QString& caption) { caption_ = caption; }
    // The bytes "Save data as CSV…" writes (none: the entry is disabled).
    void SetCsv(std::function<QByteArray()> csv) { csv_ = std::move(csv); }

    QSize sizeHint() const override { return QSize(640, 420); }
    QSize minimumSizeHint() const override { return QSize(280, 180); }

  signals:
    // The cursor is over channel (-1: over none of them).
    void ChannelPointed(int channel);

  protected:
    void Draw(QPainter& p) const override;
    QSize PictureSize() const override { return QSize(picture_.width, picture_.height); }
    void Resized(QSize size) override;
    QString FileName() const override { return QStringLiteral("Backscattering spectrum"); }
    QString Caption() const override { return caption_.isEmpty() ? FileName() : caption_; }
    bool HasPicture() const override;
    QByteArray Csv() const override { return csv_ && HasPicture() ? csv_() : QByteArray(); }
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    SpectrumPicture picture_;
    QString caption_;
    std::function<QByteArray()> csv_;
};

}  // namespace alpharange
