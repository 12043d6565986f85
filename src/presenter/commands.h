// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's commands: a menu item and a tool-bar button share one. No file or setting stores
// them, so they are plain enumerators; command_table.h says what each does and how it is shown.

#include <array>
#include <utility>

#include "layout/paper.h"

namespace orvane::presenter {

enum class Command {
    SavePage,
    CreatePage,
    ShowManual,
    DiscardPicture,
    SavePreset1,
    SavePreset2,
    SavePreset3,
    LoadPreset1,
    LoadPreset2,
    LoadPreset3,
    TogglePrintSource,
    ToggleAutoCreate,
    ShowEnlarged,
    ReadAdjData,
    OpenPicture,
    PrintPreview,
    Print,
    SavePageWithPicture,
    PrintSetup,
    RecentFile,  // the place of the recent-file entries in the File menu
    About,
    Exit,
    ToggleToolBar,
    // Pages made for paper: the switch, the three line widths and the five sheets.
    TogglePenPage,
    FineLines,
    MediumLines,
    BoldLines,
    PaperA4,
    PaperLetter,
    PaperB5,
    PaperA3,
    PaperA5,
    SavePdf,
    SaveSvg,
};

// A choice of line width or sheet for pages made for paper.
constexpr bool IsPenChoice(Command command) {
    return command >= Command::FineLines && command <= Command::PaperA5;
}

// The sheet each sheet command chooses: every paper the paper setting can hold has one.
inline constexpr std::array<std::pair<Command, layout::Paper>, 5> kSheetCommands{{
    {Command::PaperA4, layout::Paper::A4},
    {Command::PaperLetter, layout::Paper::Letter},
    {Command::PaperB5, layout::Paper::B5},
    {Command::PaperA3, layout::Paper::A3},
    {Command::PaperA5, layout::Paper::A5},
}};

// The command that chooses `paper` as the sheet of pages made for paper.
constexpr Command SheetCommandOf(layout::Paper paper) {
    for (const auto& [command, sheet] : kSheetCommands) {
        if (sheet == paper) {
            return command;
        }
    }
    return Command::PaperA4;
}

}  // namespace orvane::presenter
