// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form_font.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStringList>

#include "ui/translation.h"

namespace orvane::ui {

QFont FormFont() {
    if (ActiveLanguage() != QLatin1String("ja")) {
        return QApplication::font();
    }
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setPointSize(9);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int advance = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return BaseUnitsFor(advance, metrics.height());
}

QRect DluRect(int x, int y, int width, int height, DialogBaseUnits units) {
    const PixelRect r = DluRectToPixels(x, y, width, height, units);
    return QRect(r.x, r.y, r.width, r.height);
}

}  // namespace orvane::ui
