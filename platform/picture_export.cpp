#include "platform/picture_export.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QSvgGenerator>
#include <QWidget>
#include <cmath>

#include "platform/message_box.h"
#include "platform/save_file.h"

namespace platform {
namespace {

std::function<void(QMenu&)>& MenuHook() {
    static std::function<void(QMenu&)> hook;
    return hook;
}

void Save(QWidget* parent, const PictureSource& source, const QString& kind) {
    const bool svg = kind == QLatin1String("svg");
    const QString path = ChooseSaveFile(
        parent, svg ? QStringLiteral("Save chart as SVG") : QStringLiteral("Save chart as PNG"),
        FileNameFrom(source.fileName(), QStringLiteral("chart")) + QLatin1Char('.') + kind,
        svg ? QStringLiteral("SVG files (*.svg)") : QStringLiteral("PNG files (*.png)"));
    if (path.isEmpty()) return;
    const QByteArray bytes =
        svg ? SvgDocument(source, source.fileName()) : PngDocument(source.image());
    QString error;
    if (bytes.isEmpty()) {
        MsgBox(QStringLiteral("%1: the picture could not be encoded").arg(path));
    } else if (!WriteFileAtomically(path, bytes, error)) {
        MsgBox(error);
    }
}

}  // namespace

QByteArray SvgDocument(const PictureSource& source, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QSize size = source.size();
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96);
    svg.setTitle(title);
    QPainter p;
    if (!p.begin(&svg)) return {};
    source.draw(p);
    p.end();
    return bytes;
}

QByteArray PngDocument(const QImage& image) {
    QImage copy = image;
    // The file says its resolution: 96 dots per inch times the pixel ratio.
    const int dpm = static_cast<int>(std::lround(3779.527559 * image.devicePixelRatio()));
    copy.setDotsPerMeterX(dpm);
    copy.setDotsPerMeterY(dpm);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!copy.save(&buffer, "PNG")) return {};
    return bytes;
}

void AddPictureExportActions(QMenu& menu, QWidget* parent, const PictureSource& source) {
    const bool on = source.available();
    QAction* copy = menu.addAction(QStringLiteral("Copy chart"), parent, [source] {
        QGuiApplication::clipboard()->setImage(source.image());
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
}

void AddPictureExportMenu(QWidget* widget, PictureSource source) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget,
                     [widget, source](const QPoint& at) {
                         QMenu menu(widget);
                         AddPictureExportActions(menu, widget, source);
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

}  // namespace platform
