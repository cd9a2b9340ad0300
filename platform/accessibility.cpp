#include "platform/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include "platform/label.h"
#include "platform/picture_box.h"
#include "platform/result_label.h"

namespace alpharange::platform {
namespace {

const QString ClearText = QStringLiteral("Clear");
const char* const PictureProperty = "alpharange_picture";

// A window of the program's own (a class made right on QWidget), not one of Qt's pop-ups: a
// context menu (a QMenu, itself made right on QWidget) keeps Qt's reading, a pop-up menu whose
// entries a screen reader lists and presses.
bool IsOwnWindow(const QWidget* w) {
    return w->isWindow() && w->metaObject()->superClass() == &QWidget::staticMetaObject &&
           !qobject_cast<const QMenu*>(w) && w->windowType() != Qt::Popup;
}

// A combo box: its name is the one its window gives it, its value the current choice, and its
// one child the list it opens.
class ComboReading : public QAccessibleWidget {
  public:
    explicit ComboReading(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Box()->currentText();
        if (t == QAccessible::Name && Box()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t).isEmpty() ? Box()->currentText()
                                                        : QAccessibleWidget::text(t);
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return Box()->view() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && Box()->view() ? QAccessible::queryAccessibleInterface(Box()->view())
                                           : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == Box()->view() ? 0 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Box()->view() && Box()->view()->isVisible();
        s.editable = Box()->isEditable();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) {
            Box()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

// A label of the forms: its caption, or the whole caption it reads for several labels; a part
// of a caption that another label reads whole is left out. Decided when it is read, as the
// parts are marked after the labels are made.
class LabelReading : public QAccessibleWidget {
  public:
    explicit LabelReading(Label* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    const Label* Of() const { return static_cast<const Label*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        if (Of()->IsCaptionPart()) return QString();
        return Of()->accessibleName().isEmpty() ? Of()->text() : Of()->accessibleName();
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (Of()->IsCaptionPart()) s.invisible = true;
        return s;
    }
};

// A result or message label: named by what it is, its shown text its description, whichever
// way the text was set.
class ResultReading : public QAccessibleWidget {
  public:
    explicit ResultReading(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        const QString shown = static_cast<QLabel*>(widget())->text();
        if (t == QAccessible::Description) return shown;
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return shown;
        return QAccessibleWidget::text(t);
    }
};

// A window of the program's own: a frame, or a dialog while it is a tool window.
class WindowReading : public QAccessibleWidget {
  public:
    explicit WindowReading(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
    QAccessible::Role role() const override {
        const Qt::WindowType type = widget()->windowType();
        return type == Qt::Tool || type == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
    }
};

QAccessibleInterface* Reading(const QString& key, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    // Only for the most derived class: the reading of the object's own kind decides.
    if (!w || key != QLatin1String(object->metaObject()->className())) return nullptr;
    if (IsOwnWindow(w)) return new WindowReading(w);
    if (auto* box = qobject_cast<QComboBox*>(w)) return new ComboReading(box);
    if (auto* result = qobject_cast<ResultLabel*>(w)) return new ResultReading(result);
    if (auto* label = qobject_cast<Label*>(w)) return new LabelReading(label);
    if (qobject_cast<PictureBox*>(w) || w->property(PictureProperty).toBool())
        return new QAccessibleWidget(w, QAccessible::Graphic);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&Reading);
        return true;
    }();
    (void)installed;
}

void ReadAsPicture(QWidget* widget) {
    InstallAccessibility();
    widget->setProperty(PictureProperty, true);
}

void EnableClearButton(QLineEdit* box) {
    box->setClearButtonEnabled(true);
    // The button shows its action: its text is what the screen reader says, and its tooltip.
    for (QAction* action : box->findChildren<QAction*>()) {
        if (!action->objectName().contains(QLatin1String("clear"), Qt::CaseInsensitive)) continue;
        action->setText(ClearText);
        action->setToolTip(ClearText);
    }
}

}  // namespace alpharange::platform
