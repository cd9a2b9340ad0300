// The fonts the windows name, and the installed fonts that stand in for them.
#pragma once

#include <QFont>
#include <QString>

namespace alpharange::platform {

inline const QString TimesNewRoman = QStringLiteral("Times New Roman");
inline const QString MsGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString MsPMincho = QStringLiteral("ＭＳ Ｐ明朝");

// Maps the three named fonts to Liberation Serif, IPAGothic and IPAPMincho. Call once,
// after the application object exists and before any window is made.
void InstallFontSubstitutions();

// A font by family name and size in points (fractional sizes such as 9.75 are kept).
QFont NamedFont(const QString& family, double points, bool bold = false, bool italic = false);

}  // namespace alpharange::platform
