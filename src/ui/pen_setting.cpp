// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pen_setting.h"

#include <QSettings>

#include "ui/paper_setting.h"

namespace orvane::ui {

// Loads and stores the switch and line width under the same key strings as paper_lines_setting.h,
// so each pair of functions reads what the other stored. The sheet goes through paper_setting.h.
PenChoice PenSetting(const QSettings& settings) {
    PenChoice choice;
    choice.on = settings.value(QLatin1String(kPenKey), false).toBool();
    bool isNumber = false;
    const double lineMm = settings.value(QLatin1String(kLineWidthKey)).toDouble(&isNumber);
    // False for a missing or non-numeric value, which leaves the default width.
    if (isNumber) {
        engine::PenSettings stored = choice.settings;
        stored.lineMm = lineMm;
        if (engine::ValidPenSettings(stored)) {
            choice.settings.lineMm = lineMm;
        }
    }
    choice.settings.paper = PaperSetting(settings);
    return choice;
}

// Stores the width unchecked; PenSetting validates it on reading.
void SetPenSetting(QSettings& settings, const PenChoice& choice) {
    settings.setValue(QLatin1String(kPenKey), choice.on);
    settings.setValue(QLatin1String(kLineWidthKey), choice.settings.lineMm);
    // Syncs the settings too.
    SetPaperSetting(settings, choice.settings.paper);
}

}  // namespace orvane::ui
