// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the user's commands, the menu and the tool bar, as plain tables. A command's
// string is a prompt, a line break and the tool tip the tool bar shows.

#include <array>
#include <optional>
#include <string_view>

#include "document/commands.h"
#include "layout/paper.h"

namespace orvane::ui {

using document::Command;

struct CommandString {
    Command command;
    std::string_view text;  // "prompt\ntool tip"
};

inline constexpr std::array kCommandStrings{
    CommandString{Command::SavePage, "作成したぬり絵を保存します\nぬり絵保存"},
    CommandString{Command::CreatePage, "ぬり絵を作成します\nぬり絵作成"},
    CommandString{Command::ShowManual, "操作説明を表示します\n操作説明"},
    CommandString{Command::DiscardPicture, "現在の原画を中止します\n原画中止"},
    CommandString{Command::TogglePrintSource, "印刷の切り替え\n印刷の切替（ぬり絵←→原画）"},
    CommandString{Command::ToggleAutoCreate,
                  "調整後、自動作成の切り替え\n自動作成モードの切り替え"},
    CommandString{Command::ShowEnlarged, "ぬり絵を拡大表示します\nぬり絵の拡大表示"},
    CommandString{Command::ReadAdjData, "調整データを読み込む\n調整データ読込"},
    CommandString{Command::OpenPicture, "画像を開く\n画像を開く"},
    CommandString{Command::PrintPreview, "印刷イメージを表示\n印刷プレビュー"},
    CommandString{Command::Print, "作業中のファイルを印刷\n指定画像を印刷"},
    CommandString{Command::PrintSetup, "印刷オプションの変更\nプリンタの設定"},
    CommandString{Command::About, "プログラムの情報、バージョンそして著作権を表示\nバージョン情報"},
    CommandString{Command::Exit, "塗り絵を終了し、ファイルの保存を指示\n終了"},
    CommandString{Command::ToggleToolBar, "ツールバーの 表示/非表示\nツールバーの表示切り替え"},
    CommandString{Command::TogglePaperLines,
                  "用紙に合わせた太くきれいな線でぬり絵を作成します\n印刷向けの線の切り替え"},
    CommandString{Command::FineLines, "印刷向けの線を細く (0.3 mm)\n細い線"},
    CommandString{Command::MediumLines, "印刷向けの線を中くらいに (0.5 mm)\n中くらいの線"},
    CommandString{Command::BoldLines, "印刷向けの線を太く (0.8 mm)\n太い線"},
    CommandString{Command::PaperA4, "印刷向けの線の用紙を A4 に\nA4"},
    CommandString{Command::PaperLetter, "印刷向けの線の用紙をレターに\nレター"},
    CommandString{Command::PaperB5, "印刷向けの線の用紙を B5 (JIS) に\nB5"},
    CommandString{Command::PaperA3, "印刷向けの線の用紙を A3 に\nA3"},
};

// Whether a command belongs to pages made for paper: the switch or a choice of width or sheet.
constexpr bool IsPaperCommand(Command command) {
    return command >= Command::TogglePaperLines && command <= Command::PaperA3;
}

// The choice command of a sheet the window offers for pages made for paper; nothing for
// another sheet.
constexpr std::optional<Command> PaperCommandOf(layout::Paper paper) {
    switch (paper) {
        case layout::Paper::A4:
            return Command::PaperA4;
        case layout::Paper::Letter:
            return Command::PaperLetter;
        case layout::Paper::B5:
            return Command::PaperB5;
        case layout::Paper::A3:
            return Command::PaperA3;
        case layout::Paper::A5:
            break;
    }
    return std::nullopt;
}

// The tool tip of a command: the part of its string after the line break; empty when the
// command has no string.
constexpr std::string_view ToolTipOf(Command command) {
    for (const CommandString& entry : kCommandStrings) {
        if (entry.command == command) {
            return entry.text.substr(entry.text.find('\n') + 1);
        }
    }
    return {};
}

// One item of a menu: a command, its text, the letter that chooses it while the menu is open
// and the key that gives it from anywhere in the window; or a separator (no command). The
// letter is underlined where the text holds it ("調整 1"), else shown after the text in
// brackets ("画像を開く(O)"); the key, in Qt's portable form ("Ctrl+O"), stands beside it.
struct MenuItem {
    bool separator = false;
    Command command{};
    std::string_view text;
    char mnemonic = '\0';
    std::string_view shortcut;
};
inline constexpr MenuItem Item(Command command, std::string_view text, char mnemonic,
                               std::string_view shortcut = {}) {
    return {false, command, text, mnemonic, shortcut};
}
inline constexpr MenuItem kSeparator{true, {}, {}, '\0', {}};

// A menu of the menu bar: its title and the letter that opens it with Alt.
struct MenuTitle {
    std::string_view text;
    char mnemonic = '\0';
};

// The place of the recent-file entries: the greyed placeholder while the list is empty. The
// entries are chosen by their numbers.
inline constexpr std::string_view kRecentFilePlaceholder = "最近使ったファイル";
inline constexpr int kRecentFileCount = 4;

inline constexpr MenuTitle kFileMenuTitle{"ファイル", 'F'};
inline constexpr std::array kFileMenu{
    Item(Command::OpenPicture, "画像を開く", 'O', "Ctrl+O"),
    Item(Command::ReadAdjData, "調整データ読込", 'A'),
    Item(Command::SavePage, "ぬり絵保存", 'S', "Ctrl+S"),
    Item(Command::SavePageWithPicture, "ぬり絵保存(原画付)", 'W'),
    kSeparator,
    Item(Command::Print, "指定画像を印刷", 'P', "Ctrl+P"),
    Item(Command::TogglePrintSource, "印刷の切替（ぬり絵←→原画）", 'T'),
    Item(Command::PrintPreview, "印刷プレビュー", 'V'),
    Item(Command::PrintSetup, "プリンタの設定", 'R'),
    kSeparator,
    Item(Command::RecentFile, kRecentFilePlaceholder, '\0'),
    kSeparator,
    Item(Command::Exit, "ぬり絵の終了", 'X', "Ctrl+Q"),
};
inline constexpr MenuTitle kEditMenuTitle{"編集", 'E'};
inline constexpr std::array kEditMenu{
    Item(Command::DiscardPicture, "原画中止", 'D'),
    kSeparator,
    Item(Command::CreatePage, "ぬり絵作成", 'C'),
    Item(Command::ToggleAutoCreate, "自動作成モードの切替え", 'A'),
};
inline constexpr MenuTitle kSavePresetMenuTitle{"調整の保存", 'S'};
inline constexpr std::array kSavePresetMenu{
    Item(Command::SavePreset1, "調整 1", '1'),
    Item(Command::SavePreset2, "調整 2", '2'),
    Item(Command::SavePreset3, "調整 3", '3'),
};
inline constexpr MenuTitle kLoadPresetMenuTitle{"調整の読込", 'L'};
inline constexpr std::array kLoadPresetMenu{
    Item(Command::LoadPreset1, "調整 1", '1'),
    Item(Command::LoadPreset2, "調整 2", '2'),
    Item(Command::LoadPreset3, "調整 3", '3'),
};
// Pages made for paper: the switch, then the line width and the sheet.
inline constexpr MenuTitle kPaperMenuTitle{"印刷向け", 'P'};
inline constexpr std::array kPaperMenu{
    Item(Command::TogglePaperLines, "印刷向けの線", 'P'),
    kSeparator,
    Item(Command::FineLines, "細 (0.3 mm)", 'F'),
    Item(Command::MediumLines, "中 (0.5 mm)", 'M'),
    Item(Command::BoldLines, "太 (0.8 mm)", 'B'),
    kSeparator,
    Item(Command::PaperA4, "A4", '4'),
    Item(Command::PaperLetter, "レター", 'L'),
    Item(Command::PaperB5, "B5 (JIS)", '5'),
    Item(Command::PaperA3, "A3", '3'),
};
inline constexpr MenuTitle kViewMenuTitle{"表示", 'V'};
inline constexpr std::array kViewMenu{
    Item(Command::ToggleToolBar, "ツールバー", 'T'),
};
inline constexpr MenuTitle kHelpMenuTitle{"ヘルプ", 'H'};
inline constexpr std::array kHelpMenu{
    Item(Command::ShowManual, "操作説明", 'M', "F1"),
    kSeparator,
    Item(Command::About, "バージョン情報", 'A'),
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
