// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The font of the program's forms and dialogs, and the dialog units it defines.

#include <QFont>
#include <QRect>

#include "ui/geometry.h"

namespace orvane::ui {

// The font of the forms: in Japanese "ＭＳ Ｐゴシック" 9 pt, falling back to IPAPGothic, which
// has the same metrics; in any other language the desktop's own font for its controls, which
// has the letters that language needs. The forms are laid out in the dialog units of this font.
QFont FormFont();

// The base units of `font`: the 52 letters' average width and the character height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A rectangle given in dialog units, in pixels.
QRect DluRect(int x, int y, int width, int height, DialogBaseUnits units);

}  // namespace orvane::ui
