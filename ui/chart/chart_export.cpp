#include "ui/chart/chart_export.h"

#include <QMenu>
#include <QPainter>
#include <QShortcut>

#include "platform/picture_box.h"
#include "platform/picture_export.h"
#include "ui/chart/compare_window.h"
#include "ui/chart/form2.h"
#include "ui/range/range_window_launcher.h"

namespace alpharange {

QImage ChartImage(Form2& form) { return form.Picture1->Image().copy(); }

QSize ChartSize(const Form2& form) { return form.Picture1->InnerRect().size(); }

void AddChartExport(Form2& form) {
    platform::PictureBox* canvas = form.Picture1;
    platform::PictureSource source;
    source.image = [&form] { return ChartImage(form); };
    source.size = [&form] { return ChartSize(form); };
    // The marker lines are left out: they follow the cursor, which stands on the chart whenever
    // its menu is opened.
    source.draw = [canvas](QPainter& p) { canvas->Replay(p); };
    // The window's caption holds the material's title after two blanks.
    source.fileName = [&form] { return form.windowTitle().trimmed(); };
    source.caption = [&form] {
        const QString title = form.windowTitle().trimmed();
        return title.isEmpty() ? QString()
                               : QStringLiteral("Stopping powers of helium ions in %1").arg(title);
    };
    source.background = canvas->BackColor();
    source.available = [canvas] { return canvas->ReplayComplete(); };
    source.moreEntries = [](QMenu& menu) {
        menu.addSeparator();
        QAction* compare =
            menu.addAction(QStringLiteral("Compare materials…"), [] { ShowCompareWindow(); });
        compare->setObjectName(QStringLiteral("CompareMaterials"));
        compare->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    };
    platform::AddPictureExportMenu(canvas, source);
    auto* compare = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), &form);
    compare->setObjectName(QStringLiteral("CompareShortcut"));
    QObject::connect(compare, &QShortcut::activated, &form, [] { ShowCompareWindow(); });

    auto* range = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), &form);
    range->setObjectName(QStringLiteral("RangeWindowShortcut"));
    QObject::connect(range, &QShortcut::activated, &form, [] { ShowRangeWindow(); });
}

}  // namespace alpharange
