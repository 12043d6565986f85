// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the user's commands, the menu and the tool bar, as plain tables, in the
// program's own words; the window shows each in the user's language.

#include <array>
#include <string_view>

#include "document/commands.h"
#include "document/translatable.h"
#include "layout/paper.h"

namespace orvane::ui {

using document::Command;

struct CommandString {
    Command command;
    std::string_view prompt;   // what the command does; shown nowhere, for there is no status bar
    std::string_view toolTip;  // the command's name on the tool bar
};

inline constexpr std::array kCommandStrings{
    CommandString{Command::SavePage, "作成したぬり絵を保存します",
                  ORVANE_TEXT("toolbar", "ぬり絵保存")},
    CommandString{Command::CreatePage, "ぬり絵を作成します", ORVANE_TEXT("toolbar", "ぬり絵作成")},
    CommandString{Command::SavePdf, "ぬり絵を用紙の大きさのPDFに保存します",
                  ORVANE_TEXT("toolbar", "PDFに保存")},
    CommandString{Command::ShowManual, "操作説明を表示します", ORVANE_TEXT("toolbar", "操作説明")},
    CommandString{Command::DiscardPicture, "現在の原画を中止します",
                  ORVANE_TEXT("toolbar", "原画中止")},
    CommandString{Command::TogglePrintSource, "印刷の切り替え",
                  ORVANE_TEXT("toolbar", "印刷の切替（ぬり絵←→原画）")},
    CommandString{Command::ToggleAutoCreate, "調整後、自動作成の切り替え",
                  ORVANE_TEXT("toolbar", "自動作成モードの切り替え")},
    CommandString{Command::ShowEnlarged, "ぬり絵を拡大表示します",
                  ORVANE_TEXT("toolbar", "ぬり絵の拡大表示")},
    CommandString{Command::ReadAdjData, "調整データを読み込む",
                  ORVANE_TEXT("toolbar", "調整データ読込")},
    CommandString{Command::OpenPicture, "画像を開く", ORVANE_TEXT("toolbar", "画像を開く")},
    CommandString{Command::PrintPreview, "印刷イメージを表示",
                  ORVANE_TEXT("toolbar", "印刷プレビュー")},
    CommandString{Command::Print, "作業中のファイルを印刷",
                  ORVANE_TEXT("toolbar", "指定画像を印刷")},
    CommandString{Command::PrintSetup, "印刷オプションの変更",
                  ORVANE_TEXT("toolbar", "プリンタの設定")},
    CommandString{Command::About, "プログラムの情報、バージョンそして著作権を表示",
                  ORVANE_TEXT("toolbar", "バージョン情報")},
    CommandString{Command::Exit, "塗り絵を終了し、ファイルの保存を指示",
                  ORVANE_TEXT("toolbar", "終了")},
    CommandString{Command::ToggleToolBar, "ツールバーの 表示/非表示",
                  ORVANE_TEXT("toolbar", "ツールバーの表示切り替え")},
    CommandString{Command::TogglePaperLines, "用紙に合わせた太くきれいな線でぬり絵を作成します",
                  ORVANE_TEXT("toolbar", "印刷向けの線の切り替え")},
    CommandString{Command::FineLines, "印刷向けの線を細く (0.3 mm)",
                  ORVANE_TEXT("toolbar", "細い線")},
    CommandString{Command::MediumLines, "印刷向けの線を中くらいに (0.5 mm)",
                  ORVANE_TEXT("toolbar", "中くらいの線")},
    CommandString{Command::BoldLines, "印刷向けの線を太く (0.8 mm)",
                  ORVANE_TEXT("toolbar", "太い線")},
    CommandString{Command::PaperA4, "印刷向けの線の用紙を A4 に", ORVANE_TEXT("toolbar", "A4")},
    CommandString{Command::PaperLetter, "印刷向けの線の用紙をレターに",
                  ORVANE_TEXT("toolbar", "レター")},
    CommandString{Command::PaperB5, "印刷向けの線の用紙を B5 (JIS) に",
                  ORVANE_TEXT("toolbar", "B5")},
    CommandString{Command::PaperA3, "印刷向けの線の用紙を A3 に", ORVANE_TEXT("toolbar", "A3")},
    CommandString{Command::PaperA5, "印刷向けの線の用紙を A5 に", ORVANE_TEXT("toolbar", "A5")},
};

// The tool tip of a command, in the program's words; empty when the command has no string.
constexpr std::string_view ToolTipOf(Command command) {
    for (const CommandString& entry : kCommandStrings) {
        if (entry.command == command) {
            return entry.toolTip;
        }
    }
    return {};
}

// One item of a menu: a command, its text and the key that gives it from anywhere in the
// window; or a separator (no command). The text marks with '&' the letter that chooses the item
// while the menu is open: underlined where the text holds it ("調整 &1"), else after the text
// in brackets, as Japanese menus show it ("画像を開く(&O)"). The key, in Qt's portable form
// ("Ctrl+O"), stands beside it.
struct MenuItem {
    bool separator = false;
    Command command{};
    std::string_view text;
    std::string_view shortcut;
};
inline constexpr MenuItem Item(Command command, std::string_view text,
                               std::string_view shortcut = {}) {
    return {false, command, text, shortcut};
}
inline constexpr MenuItem kSeparator{true, {}, {}, {}};

// The place of the recent-file entries: the greyed placeholder while the list is empty. The
// entries are chosen by their numbers.
inline constexpr std::string_view kRecentFilePlaceholder =
    ORVANE_TEXT("menus", "最近使ったファイル");
inline constexpr int kRecentFileCount = 4;

// Each menu of the menu bar: its title, with the letter that opens it with Alt, and its items.
inline constexpr std::string_view kFileMenuTitle = ORVANE_TEXT("menus", "ファイル(&F)");
inline constexpr std::array kFileMenu{
    Item(Command::OpenPicture, ORVANE_TEXT("menus", "画像を開く(&O)"), "Ctrl+O"),
    Item(Command::ReadAdjData, ORVANE_TEXT("menus", "調整データ読込(&A)")),
    Item(Command::SavePage, ORVANE_TEXT("menus", "ぬり絵保存(&S)"), "Ctrl+S"),
    Item(Command::SavePageWithPicture, ORVANE_TEXT("menus", "ぬり絵保存(原画付)(&W)")),
    Item(Command::SavePdf, ORVANE_TEXT("menus", "PDFに保存(&D)")),
    kSeparator,
    Item(Command::Print, ORVANE_TEXT("menus", "指定画像を印刷(&P)"), "Ctrl+P"),
    Item(Command::TogglePrintSource, ORVANE_TEXT("menus", "印刷の切替（ぬり絵←→原画）(&T)")),
    Item(Command::PrintPreview, ORVANE_TEXT("menus", "印刷プレビュー(&V)")),
    Item(Command::PrintSetup, ORVANE_TEXT("menus", "プリンタの設定(&R)")),
    kSeparator,
    Item(Command::RecentFile, kRecentFilePlaceholder),
    kSeparator,
    Item(Command::Exit, ORVANE_TEXT("menus", "ぬり絵の終了(&X)"), "Ctrl+Q"),
};
inline constexpr std::string_view kEditMenuTitle = ORVANE_TEXT("menus", "編集(&E)");
inline constexpr std::array kEditMenu{
    Item(Command::DiscardPicture, ORVANE_TEXT("menus", "原画中止(&D)")),
    kSeparator,
    Item(Command::CreatePage, ORVANE_TEXT("menus", "ぬり絵作成(&C)")),
    Item(Command::ToggleAutoCreate, ORVANE_TEXT("menus", "自動作成モードの切替え(&A)")),
};
inline constexpr std::string_view kSavePresetMenuTitle = ORVANE_TEXT("menus", "調整の保存(&S)");
inline constexpr std::array kSavePresetMenu{
    Item(Command::SavePreset1, ORVANE_TEXT("menus", "調整 &1")),
    Item(Command::SavePreset2, ORVANE_TEXT("menus", "調整 &2")),
    Item(Command::SavePreset3, ORVANE_TEXT("menus", "調整 &3")),
};
inline constexpr std::string_view kLoadPresetMenuTitle = ORVANE_TEXT("menus", "調整の読込(&L)");
inline constexpr std::array kLoadPresetMenu{
    Item(Command::LoadPreset1, ORVANE_TEXT("menus", "調整 &1")),
    Item(Command::LoadPreset2, ORVANE_TEXT("menus", "調整 &2")),
    Item(Command::LoadPreset3, ORVANE_TEXT("menus", "調整 &3")),
};
// Pages made for paper: the switch, then the line width and the sheet.
inline constexpr std::string_view kPaperMenuTitle = ORVANE_TEXT("menus", "印刷向け(&P)");
inline constexpr std::array kPaperMenu{
    Item(Command::TogglePaperLines, ORVANE_TEXT("menus", "印刷向けの線(&P)")),
    kSeparator,
    Item(Command::FineLines, ORVANE_TEXT("menus", "細 (0.3 mm)(&F)")),
    Item(Command::MediumLines, ORVANE_TEXT("menus", "中 (0.5 mm)(&M)")),
    Item(Command::BoldLines, ORVANE_TEXT("menus", "太 (0.8 mm)(&B)")),
    kSeparator,
    Item(Command::PaperA4, ORVANE_TEXT("menus", "A&4")),
    Item(Command::PaperLetter, ORVANE_TEXT("menus", "レター(&L)")),
    Item(Command::PaperB5, ORVANE_TEXT("menus", "B5 (&JIS)")),
    Item(Command::PaperA3, ORVANE_TEXT("menus", "A&3")),
    Item(Command::PaperA5, ORVANE_TEXT("menus", "A&5")),
};
inline constexpr std::string_view kViewMenuTitle = ORVANE_TEXT("menus", "表示(&V)");
inline constexpr std::array kViewMenu{
    Item(Command::ToggleToolBar, ORVANE_TEXT("menus", "ツールバー(&T)")),
};
// The language submenu of the 表示 menu: the environment's language, then Japanese and each
// language the program has a catalogue for, by that language's own name.
inline constexpr std::string_view kLanguageMenuTitle = ORVANE_TEXT("menus", "言語(&L)");
inline constexpr std::string_view kSystemLanguageItem = ORVANE_TEXT("menus", "システムの言語(&S)");
inline constexpr std::string_view kHelpMenuTitle = ORVANE_TEXT("menus", "ヘルプ(&H)");
inline constexpr std::array kHelpMenu{
    Item(Command::ShowManual, ORVANE_TEXT("menus", "操作説明(&M)"), "F1"),
    kSeparator,
    Item(Command::About, ORVANE_TEXT("menus", "バージョン情報(&A)")),
};

// The tool bar's buttons, left to right; a separator has no command. Each button's image is
// res/icons/<icon>.svg.
struct ToolButton {
    bool separator = false;
    Command command{};
    std::string_view icon;
};
inline constexpr ToolButton Button(Command command, std::string_view icon) {
    return {false, command, icon};
}
inline constexpr ToolButton kToolSeparator{true, {}, {}};

inline constexpr std::array kToolBar{
    Button(Command::OpenPicture, "open"),
    Button(Command::ReadAdjData, "read_adj"),
    Button(Command::SavePage, "save"),
    kToolSeparator,
    Button(Command::DiscardPicture, "discard"),
    Button(Command::ShowEnlarged, "enlarge"),
    Button(Command::CreatePage, "create"),
    Button(Command::ToggleAutoCreate, "auto_create"),
    Button(Command::TogglePaperLines, "paper_lines"),
    kToolSeparator,
    Button(Command::Print, "print"),
    Button(Command::TogglePrintSource, "print_source"),
    Button(Command::PrintPreview, "preview"),
    Button(Command::PrintSetup, "print_setup"),
    kToolSeparator,
    Button(Command::ShowManual, "manual"),
};

}  // namespace orvane::ui
