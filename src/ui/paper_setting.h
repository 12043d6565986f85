// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The paper the user works on: one setting for everything the window makes for paper (PDF
// files, and the printer it starts with). Kept in the program's settings under kPaperKey as
// the paper's name ("a4", "letter", "b5", "a3", "a5"); A4 until one is chosen.

#include <QPageSize>
#include <optional>

#include "layout/paper.h"

class QSettings;

namespace orvane::ui {

inline constexpr char kPaperKey[] = "Paper";

// The stored paper; A4 when none is stored or the stored name is unknown.
layout::Paper PaperSetting(const QSettings& settings);
// Whether a paper has been chosen and stored (a known name).
bool HasPaperSetting(const QSettings& settings);
void SetPaperSetting(QSettings& settings, layout::Paper paper);

// The paper of one of Qt's page sizes, when it is one of ours (JIS B5 for B5); nothing for
// any other size.
std::optional<layout::Paper> PaperOfPageSize(const QPageSize& size);
// Qt's page size of a paper.
QPageSize PageSizeOf(layout::Paper paper);

}  // namespace orvane::ui
