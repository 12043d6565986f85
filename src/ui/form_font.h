// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The font of the program's forms and dialogs, and the dialog units it defines.

#include <QFont>
#include <QRect>

#include "ui/geometry.h"

namespace orvane::ui {

// The font of the forms: in Japanese "ＭＳ Ｐゴシック" 9 pt, falling back to IPAPGothic, which
// has the same metrics; in any other language the desktop's own font for its controls, as a
// desktop in that language shows it (DesktopFontFor). The forms are laid out in the dialog units
// of this font.
QFont FormFont();

// The family the font configuration gives `family` (a name or an alias such as "Sans Serif")
// for text in `language` (a code: "en", "de"), whatever language the desktop itself speaks: on
// a Japanese desktop the aliases lead to Japanese faces, whose Latin letters are of another
// width and often of one width all.
QString FamilyForLanguage(const QString& family, const QString& language);
// The application's font with the family a desktop in `language` gives it.
QFont DesktopFontFor(const QString& language);

// The base units of `font`: the 52 letters' average width and the character height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A rectangle given in dialog units, in pixels.
QRect DluRect(int x, int y, int width, int height, DialogBaseUnits units);

}  // namespace orvane::ui
