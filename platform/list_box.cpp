#include "platform/list_box.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/focus_frame.h"

namespace alpharange::platform {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::OnSelectionChanged);
}

void ListBox::Clear() {
    programmatic_ = true;
    clear();
    programmatic_ = false;
}

void ListBox::AddItem(const QString& text) {
    programmatic_ = true;
    addItem(text);
    programmatic_ = false;
}

QString ListBox::ListText(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

int ListBox::ListIndex() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::SetListIndex(int index) {
    if (index < -1 || index >= count()) return;
    programmatic_ = true;
    if (index < 0) {
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        scrollToItem(item(index));
    }
    programmatic_ = false;
    emit Click();
}

void ListBox::OnSelectionChanged() {
    if (programmatic_) return;
    if (ListIndex() >= 0) emit Click();
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    // The user never deselects: a toggle or deselect of the selected row leaves it selected.
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return index.isValid() && selectionModel()->isSelected(index)
                   ? QItemSelectionModel::NoUpdate
                   : QItemSelectionModel::ClearAndSelect;
    return flags;
}

void ListBox::focusInEvent(QFocusEvent* event) {
    // Taking the focus selects nothing: with no row selected, none is made current either, so
    // the first arrow key selects the top row.
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (!hadCurrent && ListIndex() < 0)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    viewport()->update();
}

void ListBox::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

void ListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(viewport());
    DrawFocusFrame(p, viewport()->rect(), palette().color(QPalette::Base), palette());
}

void ListBox::scrollContentsBy(int dx, int dy) {
    QListWidget::scrollContentsBy(dx, dy);
    // a scroll moves what is drawn, the focus frame with it: drawn afresh in its place
    if (hasFocus()) viewport()->update();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    const int before = ListIndex();
    const QModelIndex at = indexAt(event->position().toPoint());
    QListWidget::mousePressEvent(event);
    // A click on the row that stays selected changes no selection, yet is a user's pick.
    if (event->button() == Qt::LeftButton && at.isValid() && at.row() == before &&
        ListIndex() == before)
        emit Click();
}

}  // namespace alpharange::platform
