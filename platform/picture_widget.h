// A widget that shows a picture drawn from a model by a render function: the picture at the
// screen's pixel ratio, the focus frame, the model's size kept to the widget's, and the chart's
// copy and export entries in its context menu. The Bragg curve, the depth profiles and the
// backscattering spectrum are three.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QMenu;

namespace alpharange::platform {

class PictureWidget : public QWidget {
    Q_OBJECT
  public:
    explicit PictureWidget(QWidget* parent = nullptr);

    // The picture as the screen shows it, at the screen's pixel ratio.
    QImage Picture() const;

  protected:
    // The picture, in logical pixels from (0, 0), at the size its model holds.
    virtual void Draw(QPainter& p) const = 0;
    virtual QSize PictureSize() const = 0;
    // The widget took a new size: the model takes it too.
    virtual void Resized(QSize size) = 0;
    // The name an export suggests, without its extension, and whether there is anything to export.
    virtual QString FileName() const = 0;
    // What an exported picture says it is, above it; the file name's words unless told otherwise.
    virtual QString Caption() const { return FileName(); }
    virtual bool HasPicture() const { return true; }
    // Entries of the widget's own after the chart's in its context menu (none unless told).
    virtual void AddMenuEntries(QMenu&) {}
    // The data behind the picture as CSV, every number in full ("Save data as CSV…").
    virtual QByteArray Csv() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace alpharange::platform
