/*
 * Keeps one SpectrumPicture at the widget's size: SetPicture() and Resized() overwrite its width
 * and height, and Draw() hands it to RenderSpectrum(). Mouse moves ask ChannelAtX() about that
 * same picture, so the channel emitted is the one drawn under the cursor. A new picture also
 * renews the description for screen readers.
 */
#include "ui/rbs/spectrum_plot.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace alpharange {

SpectrumPlot::SpectrumPlot(QWidget* parent) : platform::PictureWidget(parent) {
    picture_.width = width();
    picture_.height = height();
    // Without this, moves arrive only while a button is held.
    setMouseTracking(true);
}

void SpectrumPlot::SetPicture(SpectrumPicture picture) {
    picture.width = width();
    picture.height = height();
    picture_ = std::move(picture);
    // What the picture shows, for a screen reader: its curves, or why there are none.
    QString summary = QString::fromStdString(picture_.message);
    if (summary.isEmpty()) {
        QStringList names;
        for (const SpectrumCurve& c : picture_.curves) names << QString::fromStdString(c.name);
        if (!picture_.measured.empty()) names << QStringLiteral("measured counts and residuals");
        summary = QStringLiteral("Counts per channel against detected energy in keV: %1")
                      .arg(names.join(QStringLiteral(", ")));
    }
    setAccessibleDescription(summary);
    update();
}

void SpectrumPlot::Draw(QPainter& p) const { RenderSpectrum(p, picture_); }

void SpectrumPlot::Resized(QSize size) {
    picture_.width = size.width();
    picture_.height = size.height();
}

bool SpectrumPlot::HasPicture() const {
    // A picture with a message or without curves makes Csv() empty.
    return picture_.message.empty() && !picture_.curves.empty();
}

void SpectrumPlot::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<int> c =
        ChannelAtX(picture_, fontMetrics().height(), event->position().x());
    emit ChannelPointed(c.value_or(-1));
    platform::PictureWidget::mouseMoveEvent(event);
}

void SpectrumPlot::leaveEvent(QEvent* event) {
    // The last channel would otherwise stay pointed at after the cursor has gone.
    emit ChannelPointed(-1);
    platform::PictureWidget::leaveEvent(event);
}

}  // namespace alpharange
