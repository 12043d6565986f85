// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's choice of pages made for paper, kept in the program's settings: whether they
// are on (kPaperLinesKey) and their line width in mm (kLineWidthKey); the sheet is the one
// paper setting of the window (paper_setting.h), which the printer set-up also chooses.

#include "engine/paper_settings.h"

class QSettings;

namespace orvane::ui {

inline constexpr char kPaperLinesKey[] = "PaperLines/On";
inline constexpr char kLineWidthKey[] = "PaperLines/LineMm";

struct PaperLinesChoice {
    bool on = false;
    // The settings the pages are made with when on: the stored line width (the medium width
    // until one is chosen, or when the stored one is out of range) and the paper setting.
    engine::PaperSettings settings;
    bool operator==(const PaperLinesChoice&) const = default;
};

PaperLinesChoice PaperLinesSetting(const QSettings& settings);
// Stores the switch, the line width and the paper.
void SetPaperLinesSetting(QSettings& settings, const PaperLinesChoice& choice);

}  // namespace orvane::ui
