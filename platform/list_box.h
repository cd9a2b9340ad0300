// The list box control: rows of text, one selected at a time, and a Click event.
//
// Click is raised when the user selects a row with the mouse or the keyboard, when the user
// clicks the row that is already selected, and whenever the program sets ListIndex, also to
// the row that is selected already. Clear and AddItem raise nothing. Once a row is selected, one
// row stays selected: Ctrl+click or Ctrl+Space on it keeps it (only the program clears it).
#pragma once

#include <QListWidget>
#include <QString>

namespace alpharange::platform {

class ListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit ListBox(QWidget* parent = nullptr);

    void Clear();
    void AddItem(const QString& text);
    // Lays the rows out now, not at the next turn of the event loop: after a fill, the list then
    // paints once, with its scroll bars already in place, instead of twice.
    void LayOutRows() { executeDelayedItemsLayout(); }
    int ListCount() const { return count(); }
    QString ListText(int index) const;

    // The selected row from 0, or -1 when none is selected.
    int ListIndex() const;
    // Selects row index (-1: none) and raises Click, unless index is out of range.
    void SetListIndex(int index);

  signals:
    void Click();

  protected:
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;
    // The focus shows as a frame inside the list (focus_frame.h), wherever it came from.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void OnSelectionChanged();
    bool programmatic_ = false;
};

}  // namespace alpharange::platform
