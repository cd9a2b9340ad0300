// Every control carries its name in the windows as its object name and its accessible name,
// so tests and assistive tools find it by that name.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

namespace alpharange::platform {

inline void SetControlName(QObject* control, const QString& name) {
    control->setObjectName(name);
    if (auto* w = qobject_cast<QWidget*>(control)) w->setAccessibleName(name);
}

// Makes a control of kind W on parent, named name.
template <class W>
W* MakeControl(QWidget* parent, const QString& name) {
    auto* w = new W(parent);
    SetControlName(w, name);
    return w;
}

}  // namespace alpharange::platform
