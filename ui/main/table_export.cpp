#include "ui/main/table_export.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>

#include "data/material_table.h"
#include "platform/list_box.h"
#include "platform/message_box.h"
#include "platform/picture_export.h"
#include "platform/save_file.h"
#include "ui/main/form1.h"
#include "ui/main/table_text.h"
#include "ui/range/range_window_launcher.h"
#include "ui/rbs/rbs_window_launcher.h"

namespace alpharange {
namespace {

// The list holds the loaded table's rows: entry k is row k + 1.
bool ListHoldsTable(const platform::ListBox* list) { return list->ListCount() == TableRows; }

void CopyRow(const platform::ListBox* list) {
    const int index = list->ListIndex();
    if (!ListHoldsTable(list) || index < 0) return;
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(TableHeaderLine('\t') + '\n' +
                               TableRowLine(Module1::MaterialTable, index + 1, '\t') + '\n'));
}

void CopyTable(const platform::ListBox* list) {
    if (!ListHoldsTable(list)) return;
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(TableLines(Module1::MaterialTable, 1, TableRows, '\t')));
}

void SaveCsv(platform::ListBox* list) {
    if (!ListHoldsTable(list)) return;
    const QString title = QString::fromStdString(Module1::MaterialTitle);
    platform::SaveCsv(
        list->window(), QStringLiteral("Save table as CSV"),
        title.isEmpty() ? QStringLiteral("table") : title,
        QByteArray::fromStdString(TableLines(Module1::MaterialTable, 1, TableRows, ',')));
}

// Ctrl+C on the list copies the selected row (the list's own copy would take the row's text).
class CopyKeyFilter : public QObject {
  public:
    explicit CopyKeyFilter(platform::ListBox* list) : QObject(list), list_(list) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            CopyRow(list_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    platform::ListBox* list_;
};

}  // namespace

void AddTableExport(Form1& form) {
    platform::ListBox* list = form.rowList;
    list->installEventFilter(new CopyKeyFilter(list));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    platform::OpenContextMenuFromKeyboard(list);
    QObject::connect(list, &QWidget::customContextMenuRequested, list, [list](const QPoint& at) {
        QMenu menu(list);
        const bool loaded = ListHoldsTable(list);
        QAction* row = menu.addAction(QStringLiteral("Copy row"), list, [list] { CopyRow(list); });
        row->setObjectName(QStringLiteral("CopyRow"));
        row->setShortcut(QKeySequence::Copy);
        row->setEnabled(loaded && list->ListIndex() >= 0);
        QAction* table =
            menu.addAction(QStringLiteral("Copy table"), list, [list] { CopyTable(list); });
        table->setObjectName(QStringLiteral("CopyTable"));
        table->setEnabled(loaded);
        QAction* csv =
            menu.addAction(QStringLiteral("Save table as CSV…"), list, [list] { SaveCsv(list); });
        csv->setObjectName(QStringLiteral("SaveTableCsv"));
        csv->setEnabled(loaded);
        menu.addSeparator();
        QAction* range = menu.addAction(QStringLiteral("Range and energy loss…"), list,
                                        [] { ShowRangeWindow(); });
        range->setObjectName(QStringLiteral("OpenRangeWindow"));
        range->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
        menu.addAction(QStringLiteral("Backscattering spectrum…"), list, [] { ShowRbsWindow(); })
            ->setObjectName(QStringLiteral("OpenRbsWindow"));
        platform::ExecContextMenu(menu, list->viewport()->mapToGlobal(at));
    });

    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), &form);
    shortcut->setObjectName(QStringLiteral("RangeWindowShortcut"));
    QObject::connect(shortcut, &QShortcut::activated, &form, [] { ShowRangeWindow(); });
}

}  // namespace alpharange
