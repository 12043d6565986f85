// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbers of the user's commands: a menu item, a tool-bar button and a prompt share one.

namespace orvane::document {

enum class Command : int {
    SavePage = 1010,
    CreatePage = 1012,
    ShowManual = 1013,
    DiscardPicture = 1014,
    SavePreset1 = 1015,
    SavePreset2 = 1016,
    SavePreset3 = 1017,
    LoadPreset1 = 1018,
    LoadPreset2 = 1019,
    LoadPreset3 = 1020,
    TogglePrintSource = 32774,
    ToggleAutoCreate = 32781,
    ShowEnlarged = 32784,
    ReadAdjData = 32785,
    OpenPicture = 32787,
    PrintPreview = 32788,
    Print = 32789,
    SavePageWithPicture = 32794,
    PrintSetup = 57606,
    RecentFile = 57616,
    About = 57664,
    Exit = 57665,
    ToggleToolBar = 59392,
};

// The form's own controls.
enum class Control : int {
    PatternSlider = 1002,
    ResetButton = 1006,
    ProgressBar = 1038,
    ToneSlider = 1045,
    ColorizeButton = 1047,
};

}  // namespace orvane::document
