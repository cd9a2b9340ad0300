// Every control carries its name in the windows as its object name, so tests find it by that
// name. What assistive tools read is what a sighted user reads: a label's caption, a window's
// title, and for the other controls the accessible name their window gives them.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include "platform/accessibility.h"

namespace alpharange::platform {

inline void SetControlName(QObject* control, const QString& name) {
    control->setObjectName(name);
    InstallAccessibility();
}

// Makes a control of kind W on parent, named name (the object name).
template <class W>
W* MakeControl(QWidget* parent, const QString& name) {
    auto* w = new W(parent);
    SetControlName(w, name);
    return w;
}

}  // namespace alpharange::platform
