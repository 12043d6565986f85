// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form_font.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include "ui/translation.h"

namespace orvane::ui {

// Picks the font of the forms and converts dialog units to pixels with it. FormFont branches on
// the active language: Japanese gets a fixed pair of families, any other language the
// application's font with the family that fontconfig matches for it. BaseUnitsOf measures a font
// and DluRect applies the result, so a dialog must measure the same font it shows. When no pattern
// can be made, or the match yields no name, the family asked for is returned unchanged.
QString FamilyForLanguage(const QString& family, const QString& language) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return family;
    }
    const QByteArray familyName = family.toUtf8();
    const QByteArray languageName = language.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(familyName.constData()));
    FcPatternAddString(pattern, FC_LANG,
                       reinterpret_cast<const FcChar8*>(languageName.constData()));
    // The rules of the font configuration that test the language see the one given; only what
    // they leave open is filled in from the environment.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString found;
    FcChar8* name = nullptr;
    // The name points into the match, which still owns it, so it is copied into a QString before
    // the match is destroyed below.
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
        found = QString::fromUtf8(reinterpret_cast<const char*>(name));
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found.isEmpty() ? family : found;
}

// Only the family is replaced; size, weight and style stay those of the application's font.
QFont DesktopFontFor(const QString& language) {
    QFont font = QApplication::font();
    font.setFamilies({FamilyForLanguage(font.family(), language)});
    return font;
}

QFont FormFont() {
    const QString language = ActiveLanguage();
    if (language != QLatin1String("ja")) {
        return DesktopFontFor(language);
    }
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setPointSize(9);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    // This is the width of the whole 52-letter string, not yet an average.
    const int advance = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return BaseUnitsFor(advance, metrics.height());
}

QRect DluRect(int x, int y, int width, int height, DialogBaseUnits units) {
    const PixelRect r = DluRectToPixels(x, y, width, height, units);
    return QRect(r.x, r.y, r.width, r.height);
}

}  // namespace orvane::ui
