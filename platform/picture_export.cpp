#include "platform/picture_export.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QSvgGenerator>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/message_box.h"
#include "platform/save_file.h"

namespace alpharange::platform {
namespace {

std::function<void(QMenu&)>& MenuHook() {
    static std::function<void(QMenu&)> hook;
    return hook;
}

// The caption's font, and the band it takes above a picture width logical pixels wide.
QFont CaptionFont() {
    QFont font;
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}
constexpr int CaptionMargin = 6;

QRect CaptionRect(const QString& caption, int width) {
    const int inner = std::max(1, width - 2 * CaptionMargin);
    const QFontMetrics metrics(CaptionFont());
    const QRect text =
        metrics.boundingRect(QRect(0, 0, inner, 0), Qt::TextWordWrap | Qt::AlignLeft, caption);
    return QRect(CaptionMargin, CaptionMargin, inner, text.height());
}

QString CaptionOf(const PictureSource& source) {
    return source.caption ? source.caption().trimmed() : QString();
}

int CaptionBand(const QString& caption, int width) {
    return caption.isEmpty() ? 0 : CaptionRect(caption, width).height() + 2 * CaptionMargin;
}

// The caption's band at the top of p, the width of the picture: its background, and the caption
// in black or white, whichever stands out from it.
void DrawCaption(QPainter& p, const QString& caption, int width, const QColor& background) {
    const int band = CaptionBand(caption, width);
    if (band == 0) return;
    p.fillRect(QRect(0, 0, width, band), background);
    p.setPen(qGray(background.rgb()) < 128 ? Qt::white : Qt::black);
    p.setFont(CaptionFont());
    p.drawText(CaptionRect(caption, width), Qt::TextWordWrap | Qt::AlignLeft, caption);
}

// The format a picture file is written in, from the suffix of its path.
const char* PictureFormat(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "JPEG";
    if (suffix == QLatin1String("bmp")) return "BMP";
    return "PNG";
}

void Save(QWidget* parent, const PictureSource& source, const QString& kind) {
    const bool svg = kind == QLatin1String("svg");
    const QString path = ChooseSaveFile(
        parent, svg ? QStringLiteral("Save chart as SVG") : QStringLiteral("Save chart as PNG"),
        FileNameFrom(source.fileName(), QStringLiteral("chart")) + QLatin1Char('.') + kind,
        svg ? QStringLiteral("SVG files (*.svg)")
            : QStringLiteral("PNG files (*.png);;JPEG files (*.jpg *.jpeg);;BMP files (*.bmp)"),
        svg ? QStringList{QStringLiteral("svg")}
            : QStringList{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                          QStringLiteral("bmp")});
    if (path.isEmpty()) return;
    const QByteArray bytes = svg ? SvgDocument(source, source.fileName())
                                 : PngDocument(ExportedImage(source), PictureFormat(path));
    QString error;
    if (bytes.isEmpty()) {
        MsgBox(QStringLiteral("%1: the picture could not be encoded").arg(path));
    } else if (!WriteFileAtomically(path, bytes, error)) {
        MsgBox(error);
    }
}

}  // namespace

QImage ExportedImage(const PictureSource& source) {
    const QImage picture = source.image();
    const QString caption = CaptionOf(source);
    const qreal dpr = picture.devicePixelRatio();
    const int band = CaptionBand(caption, source.size().width());
    QImage out(QSize(picture.width(), picture.height() + static_cast<int>(std::lround(band * dpr))),
               QImage::Format_RGB32);
    out.setDevicePixelRatio(dpr);
    out.fill(source.background);
    QPainter p(&out);
    DrawCaption(p, caption, source.size().width(), source.background);
    p.drawImage(QPointF(0, band), picture);
    p.end();
    return out;
}

QByteArray SvgDocument(const PictureSource& source, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QString caption = CaptionOf(source);
    const QSize picture = source.size();
    const int band = CaptionBand(caption, picture.width());
    const QSize size(picture.width(), picture.height() + band);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96);
    svg.setTitle(caption.isEmpty() ? title : caption);
    QPainter p;
    if (!p.begin(&svg)) return {};
    p.fillRect(QRect(QPoint(0, 0), size), source.background);
    DrawCaption(p, caption, picture.width(), source.background);
    p.translate(0, band);
    source.draw(p);
    p.end();
    return bytes;
}

QByteArray PngDocument(const QImage& image, const char* format) {
    QImage copy = image;
    // The file says its resolution: 96 dots per inch times the pixel ratio.
    const int dpm = static_cast<int>(std::lround(3779.527559 * image.devicePixelRatio()));
    copy.setDotsPerMeterX(dpm);
    copy.setDotsPerMeterY(dpm);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!copy.save(&buffer, format)) return {};
    return bytes;
}

void AddPictureExportActions(QMenu& menu, QWidget* parent, const PictureSource& source) {
    const bool on = source.available();
    QAction* copy = menu.addAction(QStringLiteral("Copy chart"), parent, [source] {
        QGuiApplication::clipboard()->setImage(ExportedImage(source));
    });
    copy->setObjectName(QStringLiteral("CopyChart"));
    QAction* png = menu.addAction(QStringLiteral("Save chart as PNG…"), parent, [parent, source] {
        Save(parent, source, QStringLiteral("png"));
    });
    png->setObjectName(QStringLiteral("SaveChartPng"));
    QAction* svg = menu.addAction(QStringLiteral("Save chart as SVG…"), parent, [parent, source] {
        Save(parent, source, QStringLiteral("svg"));
    });
    svg->setObjectName(QStringLiteral("SaveChartSvg"));
    for (QAction* a : {copy, png, svg}) a->setEnabled(on);
    if (source.csv) {
        const QByteArray bytes = on ? source.csv() : QByteArray();
        QAction* csv =
            menu.addAction(QStringLiteral("Save data as CSV…"), parent, [parent, source, bytes] {
                SaveCsv(parent, QStringLiteral("Save data as CSV"), source.fileName(), bytes);
            });
        csv->setObjectName(QStringLiteral("SaveChartCsv"));
        csv->setEnabled(!bytes.isEmpty());
    }
}

void OpenContextMenuFromKeyboard(QWidget* widget) {
    if (widget->focusPolicy() == Qt::NoFocus) widget->setFocusPolicy(Qt::StrongFocus);
    auto* key = new QShortcut(widget);
    key->setKeys({QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
    key->setContext(Qt::WidgetShortcut);
    key->setObjectName(QStringLiteral("ContextMenuKey"));
    QObject::connect(key, &QShortcut::activated, widget, [widget] {
        emit widget->customContextMenuRequested(widget->rect().center());
    });
}

void AddPictureExportMenu(QWidget* widget, PictureSource source) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    OpenContextMenuFromKeyboard(widget);
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget,
                     [widget, source](const QPoint& at) {
                         QMenu menu(widget);
                         AddPictureExportActions(menu, widget, source);
                         if (source.moreEntries) source.moreEntries(menu);
                         ExecContextMenu(menu, widget->mapToGlobal(at));
                     });
}

void SetContextMenuHook(std::function<void(QMenu&)> hook) { MenuHook() = std::move(hook); }

void ExecContextMenu(QMenu& menu, const QPoint& globalPos) {
    if (MenuHook()) {
        MenuHook()(menu);
        return;
    }
    menu.exec(globalPos);
}

}  // namespace alpharange::platform
