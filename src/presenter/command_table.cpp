// SPDX-License-Identifier: GPL-3.0-or-later
#include "presenter/command_table.h"

#include <algorithm>

#include "presenter/view_logic.h"

namespace orvane::presenter {
namespace {

using A = Availability;

// The handlers and switches of the table, as lambdas without captures.
constexpr auto kSavePreset = [](ViewLogic& v, Command c) {
    // Turns the command into a preset number counted from 1: SavePreset1 gives 0 + 1 = 1,
    // SavePreset3 gives 2 + 1 = 3. This holds only while the three SavePreset values stand next to
    // each other in the enumeration and in order; a value put between them would shift the
    // numbers.
    v.OnSavePreset(static_cast<int>(c) - static_cast<int>(Command::SavePreset1) + 1);
};
constexpr auto kLoadPreset = [](ViewLogic& v, Command c) {
    // Same arithmetic with LoadPreset1 as the base, so LoadPreset2 gives 2. The LoadPreset values
    // need the same unbroken order, and the lambda fits only rows of that group, since another
    // command would yield a meaningless number.
    v.OnLoadPreset(static_cast<int>(c) - static_cast<int>(Command::LoadPreset1) + 1);
};
// Shared by the three line widths as well as the five paper sizes. The command itself is handed
// on, so the view logic tells the choices apart and no numbering is relied on here.
constexpr auto kPaperChoice = [](ViewLogic& v, Command c) { v.OnPenChoice(c); };
// Counterpart of kPaperChoice, used in the same eight rows: it answers whether the row's command
// is the current choice. A new width or paper row needs both, or its state would not follow the
// selection.
constexpr auto kPaperChosen = [](const ViewLogic& v, Command c) { return v.choosesPaper(c); };

// One row for each command: handler, availability, a test for the on state, menu text, tool bar
// text, then a short name and a key where there are any. Fields left out at the end take their
// defaults, while one skipped in the middle needs an empty pair of braces, as in the Exit row,
// which has a key but no short name. A null test means the command has no on state to ask for. The
// handler can be null too, as for ToggleToolBar, so it must be tested before it is called. An
// ampersand in a menu text marks the access key.
constexpr CommandRow kCommands[] = {
    {Command::OpenPicture, [](ViewLogic& v, Command) { v.OnOpenCommand(); }, A::Always, nullptr,
     ORVANE_TEXT("menus", "画像を開く(&O)"), ORVANE_TEXT("toolbar", "画像を開く"), "open",
     "Ctrl+O"},
    {Command::ReadAdjData, [](ViewLogic& v, Command) { v.OnReadAdjCommand(); }, A::Always, nullptr,
     ORVANE_TEXT("menus", "調整データ読込(&A)"), ORVANE_TEXT("toolbar", "調整データ読込"),
     "read_adj"},
    {Command::SavePage, [](ViewLogic& v, Command) { v.OnSavePage(); }, A::WithPage, nullptr,
     ORVANE_TEXT("menus", "ぬり絵保存(&S)"), ORVANE_TEXT("toolbar", "ぬり絵保存"), "save",
     "Ctrl+S"},
    {Command::SavePageWithPicture, [](ViewLogic& v, Command) { v.OnSavePageWithPicture(); },
     A::WithPage, nullptr, ORVANE_TEXT("menus", "ぬり絵保存(原画付)(&W)")},
    {Command::SavePdf, [](ViewLogic& v, Command) { v.OnSavePdfCommand(); }, A::WithPrintTarget,
     nullptr, ORVANE_TEXT("menus", "PDFに保存(&D)"), ORVANE_TEXT("toolbar", "PDFに保存")},
    {Command::SaveSvg, [](ViewLogic& v, Command) { v.OnSaveSvg(); }, A::WithPenPage, nullptr,
     ORVANE_TEXT("menus", "SVGで保存(&G)"), ORVANE_TEXT("toolbar", "SVGで保存")},
    {Command::Print, [](ViewLogic& v, Command) { v.OnPrintCommand(/*preview=*/false); },
     A::WithPrintTarget, nullptr, ORVANE_TEXT("menus", "指定画像を印刷(&P)"),
     ORVANE_TEXT("toolbar", "指定画像を印刷"), "print", "Ctrl+P"},
    {Command::TogglePrintSource, [](ViewLogic& v, Command) { v.OnTogglePrintSource(); }, A::Always,
     [](const ViewLogic& v, Command) { return v.printsPage(); },
     ORVANE_TEXT("menus", "印刷の切替（ぬり絵←→原画）(&T)"),
     ORVANE_TEXT("toolbar", "印刷の切替（ぬり絵←→原画）"), "print_source"},
    {Command::PrintPreview, [](ViewLogic& v, Command) { v.OnPrintCommand(/*preview=*/true); },
     A::WithPrintTarget, nullptr, ORVANE_TEXT("menus", "印刷プレビュー(&V)"),
     ORVANE_TEXT("toolbar", "印刷プレビュー"), "preview"},
    {Command::PrintSetup, [](ViewLogic& v, Command) { v.OnPrintSetup(); }, A::Always, nullptr,
     ORVANE_TEXT("menus", "プリンタの設定(&R)"), ORVANE_TEXT("toolbar", "プリンタの設定"),
     "print_setup"},
    {Command::Exit,
     [](ViewLogic& v, Command) { v.OnExitCommand(); },
     A::Always,
     nullptr,
     ORVANE_TEXT("menus", "ぬり絵の終了(&X)"),
     ORVANE_TEXT("toolbar", "終了"),
     {},
     "Ctrl+Q"},
    {Command::DiscardPicture, [](ViewLogic& v, Command) { v.OnDiscardPicture(); }, A::WithPicture,
     nullptr, ORVANE_TEXT("menus", "原画中止(&D)"), ORVANE_TEXT("toolbar", "原画中止"), "discard"},
    {Command::CreatePage, [](ViewLogic& v, Command) { v.OnCreatePage(); }, A::WithPicture, nullptr,
     ORVANE_TEXT("menus", "ぬり絵作成(&C)"), ORVANE_TEXT("toolbar", "ぬり絵作成"), "create"},
    {Command::ToggleAutoCreate, [](ViewLogic& v, Command) { v.OnToggleAutoCreate(); }, A::Always,
     [](const ViewLogic& v, Command) { return v.autoCreateOn(); },
     ORVANE_TEXT("menus", "自動作成モードの切替え(&A)"),
     ORVANE_TEXT("toolbar", "自動作成モードの切り替え"), "auto_create"},
    {Command::SavePreset1, kSavePreset, A::Always, nullptr, ORVANE_TEXT("menus", "調整 &1")},
    {Command::SavePreset2, kSavePreset, A::Always, nullptr, ORVANE_TEXT("menus", "調整 &2")},
    {Command::SavePreset3, kSavePreset, A::Always, nullptr, ORVANE_TEXT("menus", "調整 &3")},
    {Command::LoadPreset1, kLoadPreset, A::Always, nullptr, ORVANE_TEXT("menus", "調整 &1")},
    {Command::LoadPreset2, kLoadPreset, A::Always, nullptr, ORVANE_TEXT("menus", "調整 &2")},
    {Command::LoadPreset3, kLoadPreset, A::Always, nullptr, ORVANE_TEXT("menus", "調整 &3")},
    {Command::TogglePenPage, [](ViewLogic& v, Command) { v.OnTogglePenPage(); }, A::Always,
     [](const ViewLogic& v, Command) { return v.penOn(); },
     ORVANE_TEXT("menus", "印刷向けの線(&P)"), ORVANE_TEXT("toolbar", "印刷向けの線の切り替え"),
     "paper_lines"},
    {Command::FineLines, kPaperChoice, A::Always, kPaperChosen,
     ORVANE_TEXT("menus", "細 (0.3 mm)(&F)"), ORVANE_TEXT("toolbar", "細い線")},
    {Command::MediumLines, kPaperChoice, A::Always, kPaperChosen,
     ORVANE_TEXT("menus", "中 (0.5 mm)(&M)"), ORVANE_TEXT("toolbar", "中くらいの線")},
    {Command::BoldLines, kPaperChoice, A::Always, kPaperChosen,
     ORVANE_TEXT("menus", "太 (0.8 mm)(&B)"), ORVANE_TEXT("toolbar", "太い線")},
    {Command::PaperA4, kPaperChoice, A::Always, kPaperChosen, ORVANE_TEXT("menus", "A&4"),
     ORVANE_TEXT("toolbar", "A4")},
    {Command::PaperLetter, kPaperChoice, A::Always, kPaperChosen,
     ORVANE_TEXT("menus", "レター(&L)"), ORVANE_TEXT("toolbar", "レター")},
    {Command::PaperB5, kPaperChoice, A::Always, kPaperChosen, ORVANE_TEXT("menus", "B5 (&JIS)"),
     ORVANE_TEXT("toolbar", "B5")},
    {Command::PaperA3, kPaperChoice, A::Always, kPaperChosen, ORVANE_TEXT("menus", "A&3"),
     ORVANE_TEXT("toolbar", "A3")},
    {Command::PaperA5, kPaperChoice, A::Always, kPaperChosen, ORVANE_TEXT("menus", "A&5"),
     ORVANE_TEXT("toolbar", "A5")},
    {Command::ToggleToolBar, nullptr, A::Always, nullptr, ORVANE_TEXT("menus", "ツールバー(&T)"),
     ORVANE_TEXT("toolbar", "ツールバーの表示切り替え")},
    {Command::ShowManual, [](ViewLogic& v, Command) { v.window().showManual(); }, A::Always,
     nullptr, ORVANE_TEXT("menus", "操作説明(&M)"), ORVANE_TEXT("toolbar", "操作説明"), "manual",
     "F1"},
    {Command::About, [](ViewLogic& v, Command) { v.window().showAbout(); }, A::Always, nullptr,
     ORVANE_TEXT("menus", "バージョン情報(&A)"), ORVANE_TEXT("toolbar", "バージョン情報")},
    // On the tool bar only.
    {Command::ShowEnlarged,
     [](ViewLogic& v, Command) { v.OnShowEnlarged(); },
     A::WithPage,
     nullptr,
     {},
     ORVANE_TEXT("toolbar", "ぬり絵の拡大表示"),
     "enlarge"},
};

}  // namespace

// The span looks straight into the constant table, which lives as long as the program, so callers
// may keep it or pointers to its rows. Rows come in the order they are written above.
std::span<const CommandRow> CommandRows() {
    return kCommands;
}

// Searches by command and not by text, because texts repeat: SavePreset1 and LoadPreset1 have the
// same menu text. Should a command ever stand in two rows, the first one wins and the second is
// not found here.
const CommandRow* RowOf(Command command) {
    const auto* found =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [command](const CommandRow& row) { return row.command == command; });
    // The end pointer lies one past the last row and must not be read, so a command without a row
    // gives null, which the caller has to check for.
    return found == std::end(kCommands) ? nullptr : found;
}

}  // namespace orvane::presenter
