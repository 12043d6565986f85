// SPDX-License-Identifier: GPL-3.0-or-later
// The commands through their table, without a window: every command of the menus and the tool
// bar has one row; the commands that need a dialog of the window ask it and act on its answer;
// the choice of pages for paper is kept whenever it changes, and only then.

#include <gtest/gtest.h>

#include <set>

#include "adjust/adj_file.h"
#include "document/messages.h"
#include "picture/lossless_writers.h"
#include "presenter/command_table.h"
#include "presenter/view_logic.h"
#include "scripted_host.h"
#include "support/test_support.h"

namespace orvane::presenter {
namespace {

namespace fs = std::filesystem;
namespace msg = document::messages;
using orvane::testing::Bgr;
using orvane::testing::TempDir;
using testing::ScriptedHost;

TEST(CommandTable, everyCommandOfTheMenusAndTheToolBarHasOneRowThatShowsIt) {
    std::set<Command> rows;
    for (const CommandRow& row : CommandRows()) {
        EXPECT_TRUE(rows.insert(row.command).second)
            << "two rows for command " << static_cast<int>(row.command);
        EXPECT_FALSE(row.text.empty() && row.toolTip.empty())
            << "command " << static_cast<int>(row.command) << " has no name";
        // Only the tool bar's own toggle is made by the window.
        EXPECT_EQ(row.run == nullptr, row.command == Command::ToggleToolBar);
    }
    auto expectRows = [](std::span<const Entry> entries, bool toolBar) {
        for (const Entry& entry : entries) {
            if (entry.separator || entry.command == Command::RecentFile) {
                continue;
            }
            const CommandRow* row = RowOf(entry.command);
            ASSERT_NE(row, nullptr) << "no row for command " << static_cast<int>(entry.command);
            EXPECT_TRUE(!toolBar || !row->icon.empty())
                << "no image for the tool bar's command " << static_cast<int>(entry.command);
            EXPECT_TRUE(toolBar || !row->text.empty())
                << "no menu text for command " << static_cast<int>(entry.command);
        }
    };
    for (const Menu& menu : kMenus) {
        expectRows(menu.entries, false);
    }
    expectRows(kToolBar, true);
    EXPECT_EQ(RowOf(Command::RecentFile), nullptr);
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        host.view = &view;
        view.InitialUpdate();
        host.settle();
        const picture::DibImage image = orvane::testing::MakePicture(40, 30, [](int x, int y) {
            return (x / 8 + y / 8) % 2 == 0 ? Bgr{20, 30, 40} : Bgr{220, 210, 200};
        });
        EXPECT_TRUE(picture::WriteBmpFile(picture, image.bits.data(), 40, 30).ok());
        host.events.clear();
    }

    void Run(Command command) {
        view.run(command);
        host.settle();
    }

    TempDir settingsRoot;
    TempDir pics;
    const fs::path picture = pics / "cat.bmp";
    ScriptedHost host;
    document::ConversionState state;
    document::COrvaneDoc doc{state, host, settingsRoot / "orvane"};
    ViewLogic view{doc, host, host};
};

TEST_F(Commands, thoseThatNeedADialogAskTheWindowAndActOnItsAnswer) {
    // The open dialog cancelled: nothing opens; a picture chosen: it opens, and the window is
    // told.
    Run(Command::OpenPicture);
    EXPECT_EQ(host.dialogs, std::vector<FileKind>{FileKind::Picture});
    EXPECT_FALSE(doc.HasPicture());
    host.chosenFile = picture;
    Run(Command::OpenPicture);
    ASSERT_TRUE(doc.HasPage());
    EXPECT_EQ(host.opened, std::vector<fs::path>{picture});

    // Printing and the preview, of the page.
    Run(Command::Print);
    Run(Command::PrintPreview);
    EXPECT_EQ(host.printed, (std::vector<ScriptedHost::Printed>{{40, 30, false}, {40, 30, true}}));
    Run(Command::ShowEnlarged);
    EXPECT_EQ(host.enlargements, 1);
    Run(Command::ShowManual);
    Run(Command::About);
    EXPECT_EQ(host.manuals, 1);
    EXPECT_EQ(host.abouts, 1);

    // An ADJ file chosen in its dialog brings its values.
    const fs::path adj = pics / "values.adj";
    ASSERT_TRUE(adjust::WriteAdjFile(adj, 12, 200));
    host.chosenFile = adj;
    Run(Command::ReadAdjData);
    EXPECT_EQ(host.dialogs.back(), FileKind::Adjustment);
    EXPECT_EQ(doc.values().pattern, 12);

    // Without a page: a notice, and no dialog.
    doc.ReleasePage();
    host.invalidate();
    host.settle();
    host.events.clear();
    Run(Command::ShowEnlarged);
    Run(Command::Print);
    EXPECT_EQ(host.enlargements, 1);
    EXPECT_EQ(host.printed.size(), 2u);
    EXPECT_EQ(host.messages(),
              (std::vector<std::string>{std::string(msg::kCreatePageBeforeEnlarging),
                                        std::string(msg::kNoPageToPrint)}));

    // The exit asks about a page it holds; Cancel stays, No ends.
    host.chosenFile = picture;
    host.answers = {document::Answer::No};
    Run(Command::OpenPicture);
    host.answers = {document::Answer::Cancel};
    Run(Command::Exit);
    EXPECT_FALSE(host.ended);
    host.answers = {document::Answer::No};
    Run(Command::Exit);
    EXPECT_TRUE(host.ended);
}

TEST_F(Commands, savesTellTheWindowWhichFilesTheyWrote) {
    host.chosenFile = picture;
    Run(Command::OpenPicture);
    Run(Command::SavePageWithPicture);
    Run(Command::SavePage);
    EXPECT_EQ(host.saved, (std::vector<std::vector<fs::path>>{
                              {pics / "cat_nrie.jpg"}, {pics / "cat_nri.jpg", pics / "cat.adj"}}));
    // The question before the next picture may save too.
    Run(Command::OpenPicture);
    host.answers = {document::Answer::Yes};
    view.OpenPictureFile(picture);
    EXPECT_EQ(host.saved.size(), 3u);
}

TEST_F(Commands, theChoiceOfPagesForPaperIsKeptWheneverItChanges) {
    std::vector<PenChoice> kept;
    const engine::PenSettings fine{layout::Paper::A5, engine::kFineLineMm,
                                   engine::kDefaultSpeckMm2};
    view.StartPenChoice({false, fine}, [&kept](const PenChoice& c) { kept.push_back(c); });
    EXPECT_FALSE(doc.values().pen.has_value());
    EXPECT_TRUE(view.isChecked(Command::FineLines));
    EXPECT_TRUE(view.isChecked(Command::PaperA5));

    Run(Command::TogglePenPage);
    Run(Command::BoldLines);
    Run(Command::BoldLines);  // no change: nothing kept again
    engine::PenSettings bold = fine;
    bold.lineMm = engine::kBoldLineMm;
    EXPECT_EQ(kept, (std::vector<PenChoice>{{true, fine}, {true, bold}}));
    EXPECT_EQ(doc.values().pen, std::optional(bold));

    // The printer set-up chooses the sheet; a dialog cancelled changes nothing.
    host.printerPaper = layout::Paper::Letter;
    Run(Command::PrintSetup);
    host.printerPaper = std::nullopt;
    Run(Command::PrintSetup);
    engine::PenSettings letter = bold;
    letter.paper = layout::Paper::Letter;
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.back(), (PenChoice{true, letter}));

    // Off, then an ADJ file that holds settings for paper switches them on with its own.
    Run(Command::TogglePenPage);
    EXPECT_EQ(kept.back(), (PenChoice{false, letter}));
    const fs::path adj = pics / "paper.adj";
    ASSERT_TRUE(adjust::WriteAdjFile(adj, 30, 255, adjust::PenLines{0.5, "a3"}));
    view.DropFiles({adj});
    const engine::PenSettings a3{layout::Paper::A3, engine::kMediumLineMm,
                                 engine::kDefaultSpeckMm2};
    EXPECT_EQ(kept.back(), (PenChoice{true, a3}));
    EXPECT_EQ(kept.size(), 5u);
    // The PDF file is made on that sheet, the window's one paper.
    host.chosenFile = picture;
    Run(Command::OpenPicture);
    Run(Command::SavePdf);
    EXPECT_TRUE(fs::exists(pics / "cat_nri.pdf"));
}

}  // namespace
}  // namespace orvane::presenter
