#include "ui/range/choice_delegate.h"

#include <QComboBox>

namespace alpharange {

ChoiceDelegate::ChoiceDelegate(QVector<Choice> choices, QString name, QObject* parent)
    : QStyledItemDelegate(parent), choices_(std::move(choices)), name_(std::move(name)) {}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex&) const {
    auto* box = new QComboBox(parent);
    for (const Choice& c : choices_) box->addItem(c.first, c.second);
    box->setObjectName(name_);
    box->setAccessibleName(name_);
    // A choice is taken as soon as it is made.
    connect(box, &QComboBox::activated, this, [this, box] {
        auto* self = const_cast<ChoiceDelegate*>(this);
        emit self->commitData(box);
    });
    return box;
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    const int at = box->findData(index.data(Qt::UserRole));
    box->setCurrentIndex(at >= 0 ? at : box->findText(index.data(Qt::DisplayRole).toString()));
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    if (box->currentIndex() < 0) return;
    model->setData(index, box->currentData(), Qt::UserRole);
    model->setData(index, box->currentText(), Qt::DisplayRole);
}

}  // namespace alpharange
