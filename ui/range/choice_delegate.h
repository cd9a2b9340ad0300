// Editing a table cell by a choice from a fixed list: a combo box whose entries carry a text and
// a value (the cell's display text and its Qt::UserRole data).
#pragma once

#include <QStyledItemDelegate>
#include <QVector>
#include <utility>

namespace alpharange {

class ChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using Choice = std::pair<QString, QString>;  // text shown, value kept
    // name is the accessible name of the editor ("Layer material").
    ChoiceDelegate(QVector<Choice> choices, QString name, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  private:
    QVector<Choice> choices_;
    QString name_;
};

}  // namespace alpharange
