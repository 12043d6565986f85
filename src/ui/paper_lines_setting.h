// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's choice of pages made for paper, kept in the program's settings: whether they
// are on (kPaperLinesKey) and their line width in mm (kLineWidthKey); the sheet is the one
// paper setting of the window (paper_setting.h), which the printer set-up also chooses.

#include "presenter/paper_choice.h"

class QSettings;

namespace orvane::ui {

inline constexpr char kPaperLinesKey[] = "PaperLines/On";
inline constexpr char kLineWidthKey[] = "PaperLines/LineMm";

using presenter::PaperLinesChoice;

// The stored choice: the switch, the line width (the medium width until one is chosen, or when
// the stored one is out of range) and the paper setting.
PaperLinesChoice PaperLinesSetting(const QSettings& settings);
// Stores the switch, the line width and the paper.
void SetPaperLinesSetting(QSettings& settings, const PaperLinesChoice& choice);

}  // namespace orvane::ui
