// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's choice of pages made for paper, kept in the program's settings: whether they
// are on (kPenKey) and their line width in mm (kLineWidthKey); the sheet is the one
// paper setting of the window (paper_setting.h), which the printer set-up also chooses.

#include "presenter/pen_choice.h"

class QSettings;

namespace orvane::ui {

inline constexpr char kPenKey[] = "PaperLines/On";
inline constexpr char kLineWidthKey[] = "PaperLines/LineMm";

using presenter::PenChoice;

// The stored choice: the switch, the line width (the medium width until one is chosen, or when
// the stored one is out of range) and the paper setting.
PenChoice PenSetting(const QSettings& settings);
// Stores the switch, the line width and the paper.
void SetPenSetting(QSettings& settings, const PenChoice& choice);

}  // namespace orvane::ui
