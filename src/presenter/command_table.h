// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every command of the window in one table: what it does, when it can be given, whether it is
// a switch and when it is on, and how the window shows it (its text in the menus, its tool tip,
// its tool-bar image, its key). The menus and the tool bar list the commands in their order.
// The texts are the program's own Japanese; the window shows each in the user's language.
//
// To add a command: an enumerator in commands.h, a row in kCommands (command_table.cpp) with a
// handler of ViewLogic (or of WindowServices, for what needs a dialog of the window), and its
// place in a menu or on the tool bar below. scripts/update-translations then collects its texts.

#include <array>
#include <span>
#include <string_view>

#include "document/translatable.h"
#include "presenter/commands.h"

namespace orvane::presenter {

class ViewLogic;

// When a command can be given, from the flags of the last paint (ViewLogic).
// WithPenPage: a page is shown and it was made for paper.
enum class Availability { Always, WithPicture, WithPage, WithPrintTarget, WithPenPage };

struct CommandRow {
    Command command;
    // Carries the command out (given the row's command, so that rows of one kind share a
    // handler); null for the one the window makes itself (the tool bar's own toggle).
    void (*run)(ViewLogic&, Command);
    Availability enabled;
    // Whether the switch is on; null for a command that is no switch.
    bool (*checked)(const ViewLogic&, Command);
    // The menu item's text, with '&' before the letter that chooses it while the menu is open:
    // underlined where the text holds it ("調整 &1"), else after the text in brackets, as
    // Japanese menus show it ("画像を開く(&O)"). Empty for a command only on the tool bar, which
    // its tool tip names.
    std::string_view text = {};
    // The command's name on the tool bar; empty for a command that has none.
    std::string_view toolTip = {};
    // Its tool-bar image, res/icons/<icon>.svg; empty for none.
    std::string_view icon = {};
    // The key that gives it from anywhere in the window, in Qt's portable form ("Ctrl+O").
    std::string_view shortcut = {};
};

// Every command's row, in no particular order.
std::span<const CommandRow> CommandRows();
// The row of a command; every command has one but RecentFile.
const CommandRow* RowOf(Command command);

// An entry of a menu or of the tool bar: a command, or a separator.
struct Entry {
    bool separator = false;
    Command command{};
};
inline constexpr Entry Item(Command command) {
    return {false, command};
}
inline constexpr Entry kSeparator{true, {}};

// The place of the recent-file entries (Command::RecentFile in the File menu): the greyed
// placeholder while the list is empty. The entries are chosen by their numbers.
inline constexpr std::string_view kRecentFilePlaceholder =
    ORVANE_TEXT("menus", "最近使ったファイル");

// A menu of the menu bar: its title, with the letter that opens it with Alt, and its entries.
struct Menu {
    std::string_view title;
    std::span<const Entry> entries;
};

inline constexpr std::array kFileMenu{
    Item(Command::OpenPicture),
    Item(Command::ReadAdjData),
    Item(Command::SavePage),
    Item(Command::SavePageWithPicture),
    Item(Command::SavePdf),
    Item(Command::SaveSvg),
    kSeparator,
    Item(Command::Print),
    Item(Command::TogglePrintSource),
    Item(Command::PrintPreview),
    Item(Command::PrintSetup),
    kSeparator,
    Item(Command::RecentFile),
    kSeparator,
    Item(Command::Exit),
};
inline constexpr std::array kEditMenu{
    Item(Command::DiscardPicture),
    kSeparator,
    Item(Command::CreatePage),
    Item(Command::ToggleAutoCreate),
};
inline constexpr std::array kSavePresetMenu{
    Item(Command::SavePreset1),
    Item(Command::SavePreset2),
    Item(Command::SavePreset3),
};
inline constexpr std::array kLoadPresetMenu{
    Item(Command::LoadPreset1),
    Item(Command::LoadPreset2),
    Item(Command::LoadPreset3),
};
// Pages made for paper: the switch, then the line width and the sheet.
inline constexpr std::array kPaperMenu{
    Item(Command::TogglePenPage), kSeparator,
    Item(Command::FineLines),     Item(Command::MediumLines),
    Item(Command::BoldLines),     kSeparator,
    Item(Command::PaperA4),       Item(Command::PaperLetter),
    Item(Command::PaperB5),       Item(Command::PaperA3),
    Item(Command::PaperA5),
};
// The window adds its language submenu after these.
inline constexpr std::array kViewMenu{
    Item(Command::ToggleToolBar),
};
inline constexpr std::array kHelpMenu{
    Item(Command::ShowManual),
    kSeparator,
    Item(Command::About),
};

// The menu bar, left to right.
inline constexpr std::array<Menu, 7> kMenus{{
    {ORVANE_TEXT("menus", "ファイル(&F)"), kFileMenu},
    {ORVANE_TEXT("menus", "編集(&E)"), kEditMenu},
    {ORVANE_TEXT("menus", "調整の保存(&S)"), kSavePresetMenu},
    {ORVANE_TEXT("menus", "調整の読込(&L)"), kLoadPresetMenu},
    {ORVANE_TEXT("menus", "印刷向け(&P)"), kPaperMenu},
    {ORVANE_TEXT("menus", "表示(&V)"), kViewMenu},
    {ORVANE_TEXT("menus", "ヘルプ(&H)"), kHelpMenu},
}};

// The tool bar's buttons, left to right.
inline constexpr std::array kToolBar{
    Item(Command::OpenPicture),
    Item(Command::ReadAdjData),
    Item(Command::SavePage),
    kSeparator,
    Item(Command::DiscardPicture),
    Item(Command::ShowEnlarged),
    Item(Command::CreatePage),
    Item(Command::ToggleAutoCreate),
    Item(Command::TogglePenPage),
    kSeparator,
    Item(Command::Print),
    Item(Command::TogglePrintSource),
    Item(Command::PrintPreview),
    Item(Command::PrintSetup),
    kSeparator,
    Item(Command::ShowManual),
};

}  // namespace orvane::presenter
