// What the range window's rooms share in showing values: text between the library and Qt, four
// figures for a value shown, and a box marked bad with the message beside it.
#pragma once

#include <QLineEdit>
#include <QString>
#include <string>

#include "calc/message_text.h"
#include "platform/result_label.h"

namespace alpharange::range_text {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }
inline QString Shown(double v) { return Q(calc::FourFigures(v)); }

// A box marked bad (a light red background) with the message beside it, or good again.
inline void Mark(QLineEdit* box, platform::ResultLabel* message, const std::string& error) {
    const bool bad = !error.empty();
    box->setStyleSheet(bad ? QStringLiteral("QLineEdit { background: #ffd8d8; }") : QString());
    box->setProperty("invalid", bad);
    box->setAccessibleDescription(Q(error));
    message->setText(Q(error));
}

}  // namespace alpharange::range_text
