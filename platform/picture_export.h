// Copy and export of a drawn picture: the clipboard, a PNG file and an SVG file, offered by a
// context menu with the entries "Copy chart", "Save chart as PNG…" and "Save chart as SVG…".
//
// The picture comes from its owner twice over: as the image the screen shows (clipboard and PNG,
// at the screen's pixel ratio) and as painter commands replayed onto Qt's SVG generator. Both are
// drawn by the owner's one drawing code, so the files show what the screen shows, under a caption
// that says what the picture is (a file or a pasted picture is read away from the window that
// named it), on an opaque background. The format of a saved file follows the suffix chosen:
// ".png" (or none, which is then added), ".jpg"/".jpeg" or ".bmp" for a picture, ".svg" for the
// drawing.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class QMenu;
class QPainter;
class QWidget;

namespace alpharange::platform {

struct PictureSource {
    std::function<QImage()> image;        // what the screen shows, device pixels
    std::function<QSize()> size;          // logical size of the picture
    std::function<void(QPainter&)> draw;  // the picture, in logical pixels from (0, 0)
    std::function<QString()> fileName;    // suggested file name without extension
    std::function<QString()> caption;     // drawn above the picture in every export; may be unset
    QColor background = Qt::white;        // of the caption's band
    std::function<bool()> available = [] { return true; };  // something to export
    // Entries of the owner's own, added to the context menu after the three; may be unset.
    std::function<void(QMenu&)> moreEntries;
    // The data behind the picture as CSV, for "Save data as CSV…"; unset: no such entry. Empty
    // bytes: nothing to save now (the entry is disabled).
    std::function<QByteArray()> csv;
};

// The SVG document of the picture under its caption (logical pixels, 96 dots per inch, so point
// sizes match the screen's), titled title.
QByteArray SvgDocument(const PictureSource& source, const QString& title);
// The picture under its caption, as the clipboard and a picture file get it: the screen's image at
// its pixel ratio, opaque.
QImage ExportedImage(const PictureSource& source);
// The file of an image in format ("PNG", "JPEG", "BMP"), with its pixel ratio kept in the file's
// resolution.
QByteArray PngDocument(const QImage& image, const char* format = "PNG");

// Adds the three entries to menu, and "Save data as CSV…" when source has data; they act on
// source and report a failed save through MsgBox.
void AddPictureExportActions(QMenu& menu, QWidget* parent, const PictureSource& source);

// Gives widget a context menu with the three entries. menuHook, when set, runs just before the
// menu opens with the menu filled (tests close it from there).
void AddPictureExportMenu(QWidget* widget, PictureSource source);
void SetContextMenuHook(std::function<void(QMenu&)> hook);
// Opens menu at a global position, or hands it to the hook when one is set.
void ExecContextMenu(QMenu& menu, const QPoint& globalPos);
// Shift+F10 or the menu key on widget, while it has the focus, opens its context menu at its
// centre; the widget takes the focus by Tab and by a click.
void OpenContextMenuFromKeyboard(QWidget* widget);

}  // namespace alpharange::platform
