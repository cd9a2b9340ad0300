#include "platform/fonts.h"

namespace alpharange::platform {

void InstallFontSubstitutions() {
    QFont::insertSubstitution(TimesNewRoman, QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(MsGothic, QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(MsPMincho, QStringLiteral("IPAPMincho"));
}

QFont NamedFont(const QString& family, double points, bool bold, bool italic) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace alpharange::platform
