// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/paper_lines_setting.h"

#include <QSettings>

#include "ui/paper_setting.h"

namespace orvane::ui {

// Loads and stores the choice through QSettings, leaving the sheet to PaperSetting and
// SetPaperSetting. A stored width replaces the default only if it converts to a number and passes
// validation.
PaperLinesChoice PaperLinesSetting(const QSettings& settings) {
    PaperLinesChoice choice;
    choice.on = settings.value(QLatin1String(kPaperLinesKey), false).toBool();
    bool isNumber = false;
    const double lineMm = settings.value(QLatin1String(kLineWidthKey)).toDouble(&isNumber);
    if (isNumber) {
        engine::PaperSettings stored = choice.settings;
        stored.lineMm = lineMm;
        // Validated on a copy, so a refused width never reaches choice.
        if (engine::ValidPaperSettings(stored)) {
            choice.settings.lineMm = lineMm;
        }
    }
    choice.settings.paper = PaperSetting(settings);
    return choice;
}

// The paper goes last: its sync also writes out the two values set here.
void SetPaperLinesSetting(QSettings& settings, const PaperLinesChoice& choice) {
    settings.setValue(QLatin1String(kPaperLinesKey), choice.on);
    settings.setValue(QLatin1String(kLineWidthKey), choice.settings.lineMm);
    // Syncs the settings too.
    SetPaperSetting(settings, choice.settings.paper);
}

}  // namespace orvane::ui
