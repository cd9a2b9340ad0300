// The label control: one line of caption text, with fore colour, transparent or opaque
// background, an optional single border and an alignment.
//
// Sized to the caption: the label keeps the box it was placed in and grows around its anchor
// (the centre for a centred caption, the left edge otherwise) when the installed font needs
// more room, so centred captions stay centred over what they name.
#pragma once

#include <QLabel>
#include <initializer_list>

namespace alpharange::platform {

class Label : public QLabel {
    Q_OBJECT
  public:
    explicit Label(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    // The caption's colour where it reads on the background (readable_colours.h); else the
    // nearest of its hue that does.
    void SetForeColor(const QColor& colour);
    // An opaque label fills its box with colour, and its caption stays readable on it in every
    // colour scheme; a transparent one (the default) shows what is behind.
    void SetBackColor(const QColor& colour);
    void SetSingleBorder(bool on);
    void SetAutoSize(bool on);
    // Places the label in box (logical pixels), then sizes it to its caption if AutoSize is on.
    void Place(const QRect& box);

    // A caption split over several labels (a unit with a raised exponent, a caption over two
    // lines) is read once, whole: this label reads as spoken, and the parts are left out of
    // what assistive tools read.
    void ReadAs(const QString& spoken, std::initializer_list<Label*> parts);
    bool IsCaptionPart() const { return captionPart_; }

  private:
    void Fit();
    bool autoSize_ = false;
    bool captionPart_ = false;
    QRect box_;
    QColor fore_, back_;  // as set; invalid: the parent's
};

}  // namespace alpharange::platform
