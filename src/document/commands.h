// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's commands: a menu item, a tool-bar button and a prompt share one. No file or
// setting stores them, so they are plain enumerators; the presets are consecutive, in order.

namespace orvane::document {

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
    RecentFile,
    About,
    Exit,
    ToggleToolBar,
    // Pages made for paper: the switch, the three line widths and the five sheets.
    TogglePaperLines,
    FineLines,
    MediumLines,
    BoldLines,
    PaperA4,
    PaperLetter,
    PaperB5,
    PaperA3,
    PaperA5,
    SavePdf,
};

}  // namespace orvane::document
