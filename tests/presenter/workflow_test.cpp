// SPDX-License-Identifier: GPL-3.0-or-later
// The life of one picture, without a window: open, create, adjust, save, discard, exit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>

#include "adjust/adj_file.h"
#include "document/messages.h"
#include "document/orvane_doc.h"
#include "document/output_names.h"
#include "document/stroke_pages.h"
#include "pdf/svg_page.h"
#include "picture/bmp_reader.h"
#include "picture/jpeg_codec.h"
#include "picture/lossless_writers.h"
#include "presenter/view_logic.h"
#include "scripted_host.h"
#include "support/pdf_tools.h"
#include "support/test_support.h"

namespace orvane::document {
namespace {

namespace fs = std::filesystem;
using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using presenter::Command;
using presenter::PrintTarget;
using presenter::ViewLogic;
using presenter::testing::Event;
using presenter::testing::Question;
using presenter::testing::ScriptedHost;
using presenter::testing::SyncPaint;
namespace msg = messages;

// A dark square on a light ground: a page with outlines.
picture::DibImage SquarePicture(std::int32_t width, std::int32_t height) {
    return MakePicture(width, height, [&](std::int32_t x, std::int32_t y) {
        const bool inside =
            x > width / 4 && x < 3 * width / 4 && y > height / 4 && y < 3 * height / 4;
        return inside ? Bgr{40, 60, 200} : Bgr{230, 220, 210};
    });
}

// The bytes of the page as shown.
std::vector<std::uint8_t> PageBytes(const COrvaneDoc& doc) {
    const std::size_t size = static_cast<std::size_t>(picture::StrideFor(doc.pageWidth())) *
                             static_cast<std::size_t>(doc.pageHeight());
    return {doc.pageBits(), doc.pageBits() + size};
}

std::string ReadText(const fs::path& path) {
    const auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

class Workflow : public ::testing::Test {
protected:
    void SetUp() override {
        host.view = &view;
        view.InitialUpdate();
        host.settle();
        host.events.clear();
    }

    fs::path MakeBmp(const std::string& name, std::int32_t width = 24, std::int32_t height = 16) {
        const picture::DibImage image = SquarePicture(width, height);
        const fs::path path = pics / name;
        EXPECT_TRUE(picture::WriteBmpFile(path, image.bits.data(), width, height).ok());
        return path;
    }

    void Open(const fs::path& path) {
        view.OnOpenPicture(path);
        host.settle();
    }

    // The values an ADJ file holds, or nothing when it cannot be read.
    static std::optional<std::pair<int, int>> AdjOf(const fs::path& path) {
        const auto values = adjust::ReadAdjFile(path);
        if (!values || !values->pattern || !values->lineTone) {
            return std::nullopt;
        }
        return std::pair{*values->pattern, *values->lineTone};
    }

    fs::path LastUsed() const { return doc.LastUsedAdjPath(); }

    TempDir settingsRoot;
    TempDir pics;
    ScriptedHost host;
    ConversionState state;
    // The settings folder does not exist yet: it is made on the first write.
    COrvaneDoc doc{state, host, settingsRoot / "orvane"};
    ViewLogic view{doc, host, host};
};

TEST_F(Workflow, openingMakesThePageAtOnceWithItsProgressAndTonesOnlyTheShownCopy) {
    doc.setLineTone(128);
    host.toneSlider = 128;
    Open(MakeBmp("cat.bmp"));

    // One run: a paint after the buffers exist and after each stage, then the paint that
    // tones the new page.
    EXPECT_EQ(host.events,
              (std::vector<Event>{
                  SyncPaint(1, PaintRequest::Progress), SyncPaint(10, PaintRequest::Progress),
                  SyncPaint(30, PaintRequest::Progress), SyncPaint(50, PaintRequest::Progress),
                  SyncPaint(70, PaintRequest::Progress), SyncPaint(100, PaintRequest::Progress),
                  SyncPaint(100, PaintRequest::NewPage)}));
    EXPECT_EQ(host.progressBar, 100);
    EXPECT_EQ(view.pendingPaint(), PaintRequest::None);
    ASSERT_TRUE(doc.HasPage());
    ASSERT_TRUE(doc.pageBits() && doc.edges());
    std::size_t outlines = 0;
    const std::size_t stride = static_cast<std::size_t>(picture::StrideFor(doc.width()));
    const std::size_t width = static_cast<std::size_t>(doc.width());
    for (std::size_t row = 0; row < static_cast<std::size_t>(doc.height()); ++row) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t edge = doc.edges()[row * width + x];
            ASSERT_TRUE(edge == 0 || edge == 255);
            for (std::size_t c = 0; c < 3; ++c) {
                ASSERT_EQ(doc.pageBits()[row * stride + 3 * x + c], edge == 0 ? 127 : 255);
            }
            outlines += edge == 0;
        }
    }
    EXPECT_GT(outlines, 0u);
    EXPECT_EQ(doc.mainTitle(), "Orvane : cat.bmp");
    EXPECT_EQ(host.title, "Orvane : cat.bmp");
    EXPECT_EQ(doc.enlargedTitle(), "ぬり絵拡大画像 : cat.bmp");
    EXPECT_FALSE(host.guidesShown);
    EXPECT_EQ(doc.outputNames().page, pics / "cat_nri.jpg");
    EXPECT_EQ(doc.outputNames().composite, pics / "cat_nrie.jpg");
    EXPECT_EQ(doc.outputNames().adj, pics / "cat.adj");
    EXPECT_EQ(doc.pageWidth(), doc.width());
    EXPECT_EQ(doc.pageHeight(), doc.height());

    // Two creates in a row with unchanged values give the same page.
    const std::vector<std::uint8_t> page = PageBytes(doc);
    view.OnCreatePage();
    host.settle();
    EXPECT_EQ(PageBytes(doc), page);
}

TEST_F(Workflow, savingWritesPageAndAdjFileThenClosesAndTheNextPictureKeepsTheValues) {
    for (const bool colorize : {false, true}) {
        SCOPED_TRACE(colorize);
        TempDir folder;
        const fs::path cat = folder / "cat.bmp";
        const picture::DibImage image = SquarePicture(20, 20);
        ASSERT_TRUE(picture::WriteBmpFile(cat, image.bits.data(), 20, 20).ok());
        Open(cat);
        host.patternSlider = 30;
        view.OnPatternReleased();
        host.settle();
        if (colorize) {
            view.OnColorize();
            host.settle();
        }
        host.toneSlider = 200;  // moved without a release: the save reads it
        host.events.clear();
        view.OnSavePage();
        host.settle();

        const std::string page = colorize ? "cat_nri-c.jpg" : "cat_nri.jpg";
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"cat.adj", "cat.bmp", page}));
        EXPECT_EQ(AdjOf(folder / "cat.adj"), (std::pair{30, 200}));
        EXPECT_TRUE(picture::ReadJpegFile(folder / page).ok());
        EXPECT_EQ(orvane::testing::RecordedDotsPerInch(folder / page), 762);
        // A saving run paints like any other, without a page to show.
        EXPECT_EQ(host.paints().size(), 6u);
        EXPECT_TRUE(host.messages().empty());
        EXPECT_FALSE(doc.HasPicture());
        EXPECT_FALSE(doc.HasPage());
        EXPECT_TRUE(doc.pageSaved());
        EXPECT_EQ(doc.mainTitle(), "Orvane : ");
        EXPECT_TRUE(host.guidesShown);
        EXPECT_EQ(host.title, "Orvane : ");
    }
    // The next picture starts with the values just saved.
    host.events.clear();
    Open(MakeBmp("dog.bmp"));
    EXPECT_EQ(doc.values().pattern, 30);
    EXPECT_EQ(state.values.lineTone, 200);
    EXPECT_FALSE(state.values.colorize);
    EXPECT_FALSE(doc.pageSaved());
}

// The page and its ADJ file are written together or the failure is shown, as the converter
// writes them: an ADJ file that cannot be written (a folder has its name) leaves no page, the
// page stays shown and the picture open. It used to write the page, ignore the ADJ file and
// close the picture as saved. Saving as PDF keeps the same guarantee.
TEST_F(Workflow, aPageIsSavedOnlyTogetherWithItsAdjFile) {
    Open(MakeBmp("cat.bmp"));
    fs::create_directory(pics / "cat.adj");
    const std::vector<std::uint8_t> shown = PageBytes(doc);
    host.events.clear();
    view.OnSavePage();
    host.settle();
    EXPECT_EQ(host.messages(), std::vector<std::string>{std::string(msg::kJpegStoreFailed)});
    EXPECT_TRUE(doc.HasPicture());
    EXPECT_EQ(PageBytes(doc), shown);
    EXPECT_FALSE(doc.pageSaved());

    host.events.clear();
    view.OnSavePdf(layout::Paper::A4);
    EXPECT_EQ(host.messages(), std::vector<std::string>{std::string(msg::kPdfStoreFailed)});
    EXPECT_EQ(pics.entries(), (std::vector<std::string>{"cat.adj", "cat.bmp"}));
    EXPECT_TRUE(fs::is_empty(pics / "cat.adj"));

    // With the folder gone, both are written.
    fs::remove(pics / "cat.adj");
    view.OnSavePage();
    host.settle();
    EXPECT_EQ(pics.entries(), (std::vector<std::string>{"cat.adj", "cat.bmp", "cat_nri.jpg"}));
    EXPECT_FALSE(doc.HasPicture());
}

TEST_F(Workflow, reopeningASavedPictureRestoresItsValuesAndMakesThePageWithThem) {
    const fs::path cat = MakeBmp("cat.bmp");
    Open(cat);
    host.patternSlider = 12;
    view.OnPatternReleased();
    host.toneSlider = 90;
    view.OnSavePage();
    host.settle();
    // Other values in force before the picture comes back.
    view.OnResetAdjustments();
    host.settle();
    EXPECT_EQ(AdjOf(LastUsed()), (std::pair{50, 255}));
    EXPECT_EQ(host.patternSlider, 50);
    EXPECT_EQ(host.toneSlider, 255);

    host.events.clear();
    Open(cat);
    EXPECT_EQ(doc.values().pattern, 12);
    EXPECT_EQ(state.values.pattern, 12);
    EXPECT_EQ(state.values.lineTone, 90);
    EXPECT_EQ(host.patternSlider, 12);
    EXPECT_EQ(host.toneSlider, 90);
    EXPECT_EQ(AdjOf(LastUsed()), (std::pair{12, 90}));
    // Converted twice: with the values in force, then with the picture's own.
    EXPECT_EQ(host.paints().size(), 14u);
}

TEST_F(Workflow, openingOverAnUnsavedPageAsksFirst) {
    struct Case {
        Answer answer;
        bool firstSaved;
        bool secondOpen;
    };
    for (const Case c : {Case{Answer::Yes, true, true}, Case{Answer::No, false, true},
                         Case{Answer::Cancel, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        const fs::path first = MakeBmp("first.bmp");
        const fs::path second = MakeBmp("second.bmp", 16, 24);
        Open(first);
        host.events.clear();
        host.answers = {c.answer};
        Open(second);
        EXPECT_EQ(host.events.front(), Question(msg::kAskSaveBeforeOpen));
        EXPECT_EQ(fs::exists(pics / "first_nri.jpg"), c.firstSaved);
        EXPECT_EQ(fs::exists(pics / "first.adj"), c.firstSaved);
        EXPECT_TRUE(doc.HasPage());
        if (c.secondOpen) {
            EXPECT_EQ(doc.mainTitle(), "Orvane : second.bmp");
            EXPECT_EQ(doc.outputNames().page, pics / "second_nri.jpg");
            EXPECT_EQ(doc.width(), 16);
        } else {
            EXPECT_EQ(doc.mainTitle(), "Orvane : first.bmp");
            EXPECT_EQ(doc.outputNames().page, pics / "first_nri.jpg");
            EXPECT_EQ(doc.width(), 24);
            EXPECT_EQ(host.events.size(), 1u);  // nothing else happened
        }
        // Leave an empty document for the next case.
        host.answers = {Answer::No};
        view.OnDiscardPicture();
        fs::remove(pics / "first_nri.jpg");
        fs::remove(pics / "first.adj");
    }
}

// The window lists the pictures the user opened; only a name whose picture was read may go
// there, whatever way it came and whatever was open before.
TEST_F(Workflow, onlyAPictureThatWasReadCountsAsOpened) {
    struct Case {
        const char* description;
        bool openFirst;    // CAT.BMP open with an unsaved page before
        const char* name;  // the file given to the open command or dropped
        bool drop;
        Answer answer;  // to the save question, when it is asked
        bool read;
    };
    const Case cases[] = {
        {"a picture", false, "coffee.bmp", false, Answer::No, true},
        {"a dropped picture over an unsaved page", true, "coffee.bmp", true, Answer::No, true},
        {"a dropped ADJ file", true, "values.adj", true, Answer::No, false},
        {"a dropped ADJ file, no picture open", false, "values.adj", true, Answer::No, false},
        {"a damaged PNG", true, "photo.png", false, Answer::No, false},
        {"a damaged .jpeg", true, "camera.jpeg", false, Answer::No, false},
        {"a name no picture has", true, "photo.gif", false, Answer::No, false},
        {"a picture over an unsaved page, Cancel", true, "coffee.bmp", false, Answer::Cancel,
         false},
        {"a dropped picture, Cancel", true, "coffee.bmp", true, Answer::Cancel, false},
        {"a file that cannot be read", false, "broken.bmp", false, Answer::No, false},
        {"a missing file", false, "gone.jpg", true, Answer::No, false},
    };
    MakeBmp("CAT.BMP");
    MakeBmp("coffee.bmp");
    ASSERT_TRUE(adjust::WriteAdjFile(pics / "values.adj", 20, 200));
    orvane::testing::WriteBytes(pics / "photo.png", {0x89, 'P', 'N', 'G'});
    orvane::testing::WriteBytes(pics / "camera.jpeg", {0xFF, 0xD8, 0xFF});
    MakeBmp("photo.gif");
    orvane::testing::WriteBytes(pics / "broken.bmp", {'B', 'M', 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        host.answers = {Answer::No};
        view.OnDiscardPicture();
        if (c.openFirst) {
            ASSERT_TRUE(view.OnOpenPicture(pics / "CAT.BMP"));
            host.settle();
            ASSERT_TRUE(doc.HasPage());
        }
        host.answers = {c.answer};
        const fs::path name = pics / c.name;
        const bool read = c.drop ? view.OnDropFiles({name}) : view.OnOpenPicture(name);
        host.settle();
        EXPECT_EQ(read, c.read);
        if (c.read) {
            EXPECT_EQ(doc.mainTitle(), "Orvane : " + std::string(c.name));
        }
        host.answers.clear();
    }
}

TEST_F(Workflow, discardAndExitAskAboutAHeldPage) {
    struct Case {
        bool exit;
        Answer answer;
        bool written;
        bool goesOn;
    };
    const Case cases[] = {
        {false, Answer::Yes, true, true},      {false, Answer::No, false, true},
        {false, Answer::Cancel, false, false}, {true, Answer::Yes, true, true},
        {true, Answer::No, false, true},       {true, Answer::Cancel, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "exit " << c.exit << " answer " << int(c.answer));
        Open(MakeBmp("cat.bmp"));
        host.events.clear();
        host.answers = {c.answer};
        bool goesOn = false;
        if (c.exit) {
            goesOn = view.OnExit();
        } else {
            view.OnDiscardPicture();
            goesOn = !doc.HasPicture();
        }
        host.settle();
        EXPECT_EQ(host.events.front(),
                  Question(c.exit ? msg::kAskSaveBeforeExit : msg::kAskSaveBeforeDiscard));
        EXPECT_EQ(goesOn, c.goesOn);
        EXPECT_EQ(fs::exists(pics / "cat_nri.jpg"), c.written);
        EXPECT_EQ(fs::exists(pics / "cat.adj"), c.written);
        EXPECT_EQ(doc.HasPage(), !c.goesOn);
        fs::remove(pics / "cat_nri.jpg");
        fs::remove(pics / "cat.adj");
        doc.ReleasePictures();
    }
    // Nothing open: no question, and the document stays empty.
    host.events.clear();
    view.OnDiscardPicture();
    EXPECT_TRUE(view.OnExit());
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(host.events.empty());
}

TEST_F(Workflow, closingTheWindowAsksTheExitQuestion) {
    Open(MakeBmp("cat.bmp"));
    host.answers = {Answer::Cancel};
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_TRUE(doc.HasPage());
    host.answers = {Answer::No};
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(doc.HasPicture());
    EXPECT_EQ(host.messages(), std::vector<std::string>{});
}

TEST_F(Workflow, aPageThatCannotBeWrittenIsNotLost) {
    const fs::path cat = MakeBmp("cat.bmp");
    // An older ADJ file beside the picture, and a folder where the page file would go: the
    // page cannot be written there, whoever runs the program.
    ASSERT_TRUE(adjust::WriteAdjFile(pics / "cat.adj", 7, 77));
    const auto oldAdj = ReadBytes(pics / "cat.adj");
    Open(cat);
    view.OnColorize();
    const std::vector<std::uint8_t> shown = PageBytes(doc);
    fs::create_directory(pics / "cat_nri-c.jpg");
    host.events.clear();
    view.OnSavePage();
    host.settle();
    EXPECT_EQ(host.messages(), std::vector<std::string>{std::string(msg::kJpegStoreFailed)});
    EXPECT_TRUE(doc.HasPicture());
    ASSERT_TRUE(doc.HasPage());
    EXPECT_EQ(PageBytes(doc), shown);
    view.OnColorize();  // the page can still be re-toned
    view.OnColorize();
    EXPECT_EQ(PageBytes(doc), shown);
    EXPECT_FALSE(doc.pageSaved());
    EXPECT_EQ(doc.mainTitle(), "Orvane : cat.bmp");
    EXPECT_EQ(ReadBytes(pics / "cat.adj"), oldAdj);
    EXPECT_TRUE(fs::is_directory(pics / "cat_nri-c.jpg"));

    // A Yes that cannot save stops the command as Cancel would. (Opening clears colorize
    // before it asks, so the plain name is blocked too.)
    fs::create_directory(pics / "cat_nri.jpg");
    host.events.clear();
    host.answers = {Answer::Yes};
    EXPECT_FALSE(view.OnExit());
    EXPECT_TRUE(doc.HasPage());
    host.answers = {Answer::Yes};
    Open(MakeBmp("other.bmp"));
    EXPECT_EQ(doc.mainTitle(), "Orvane : cat.bmp");
    EXPECT_EQ(host.messages(), (std::vector<std::string>{std::string(msg::kJpegStoreFailed),
                                                         std::string(msg::kJpegStoreFailed)}));

    // Once the way is free the page saves; colorized again, under its name with one "-c".
    fs::remove(pics / "cat_nri.jpg");
    fs::remove(pics / "cat_nri-c.jpg");
    view.OnColorize();
    view.OnSavePage();
    EXPECT_EQ(pics.entries(),
              (std::vector<std::string>{"cat.adj", "cat.bmp", "cat_nri-c.jpg", "other.bmp"}));
    EXPECT_FALSE(doc.HasPicture());
}

TEST_F(Workflow, savingIntoAReadOnlyFolderLosesNothing) {
    const fs::path cat = MakeBmp("cat.bmp");
    ASSERT_TRUE(adjust::WriteAdjFile(pics / "cat.adj", 7, 77));
    const auto oldAdj = ReadBytes(pics / "cat.adj");
    Open(cat);
    fs::permissions(pics.path(), fs::perms::owner_read | fs::perms::owner_exec);
    orvane::testing::OpenToOthers(pics.path());
    // As an ordinary user (a child process when the tests run as root).
    EXPECT_TRUE(orvane::testing::RunUnprivileged([&] {
        host.events.clear();
        view.OnSavePage();
        return doc.HasPage() && !doc.pageSaved() &&
               host.messages() == std::vector<std::string>{std::string(msg::kJpegStoreFailed)};
    }));
    fs::permissions(pics.path(), fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(pics / "cat.adj"), oldAdj);
    EXPECT_EQ(pics.entries(), (std::vector<std::string>{"cat.adj", "cat.bmp"}));
}

TEST_F(Workflow, extremeValuesFromAHandEditedLastUsedFileStillMakeAPage) {
    fs::create_directories(doc.programDir());
    for (const char* text :
         {"\x96\xCD\x97\x6C = 99999999999\r\n\x90\xFC\x82\xCC\x90\x46\x8D\x87 = -99999999999\r\n",
          "\x96\xCD\x97\x6C = -2147483648\r\n\x90\xFC\x82\xCC\x90\x46\x8D\x87 = 2147483647\r\n"}) {
        std::ofstream(LastUsed(), std::ios::binary) << text;
        doc.ReadLastUsedAdj();
        EXPECT_TRUE(state.values.pattern == INT32_MAX || state.values.pattern == INT32_MIN);
        doc.ClosePicture();
        Open(MakeBmp("cat.bmp"));
        EXPECT_TRUE(doc.HasPage());
        view.OnSavePage();
        EXPECT_TRUE(fs::exists(pics / "cat_nri.jpg"));
        fs::remove(pics / "cat_nri.jpg");
    }
}

// A new page is toned before it is painted, with the line tone as the slider shows it; a paint
// only shows what is there, whatever request it takes.
TEST_F(Workflow, theNewPageIsTonedWithTheSlidersLineToneBeforeItIsPainted) {
    struct Case {
        std::int32_t lastUsedTone;  // as a hand-edited last-used file may hold it
        std::int32_t shownTone;
        std::uint8_t outline;
    };
    for (const Case c : {Case{-40, 0, 255}, Case{128, 128, 127}, Case{900, 255, 0}}) {
        SCOPED_TRACE(c.lastUsedTone);
        fs::create_directories(doc.programDir());
        ASSERT_TRUE(adjust::WriteAdjFile(LastUsed(), 50, c.lastUsedTone));
        doc.ReadLastUsedAdj();
        std::vector<std::uint8_t> atNewPage;
        host.onPaint = [&](const Event& e) {
            if (e.request == PaintRequest::NewPage) {
                atNewPage = PageBytes(doc);
            }
        };
        Open(MakeBmp("cat.bmp"));
        host.onPaint = nullptr;
        EXPECT_EQ(doc.values().lineTone, c.shownTone);
        EXPECT_EQ(host.toneSlider, c.shownTone);
        const std::vector<std::uint8_t> shown = PageBytes(doc);
        EXPECT_EQ(atNewPage, shown) << "toned before the paint of the new page";
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.outline), shown.end());

        view.RequestPaint(100, PaintRequest::NewPage);
        view.Paint();
        EXPECT_EQ(PageBytes(doc), shown);
        host.answers = {Answer::No};
        view.OnDiscardPicture();
    }
}

TEST_F(Workflow, autoCreateDecidesWhetherAdjustmentsRemakeThePage) {
    Open(MakeBmp("cat.bmp"));
    view.OnToggleAutoCreate();
    EXPECT_FALSE(doc.autoCreate());
    EXPECT_FALSE(view.isChecked(Command::ToggleAutoCreate));
    host.events.clear();
    host.patternSlider = 3;
    view.OnPatternReleased();
    host.settle();
    EXPECT_TRUE(host.paints().empty());
    EXPECT_EQ(AdjOf(LastUsed()), (std::pair{3, 255}));
    view.OnResetAdjustments();
    host.settle();
    EXPECT_TRUE(host.paints().empty());
    EXPECT_EQ(AdjOf(LastUsed()), (std::pair{50, 255}));

    view.OnToggleAutoCreate();
    EXPECT_TRUE(view.isChecked(Command::ToggleAutoCreate));
    host.patternSlider = 5;
    view.OnPatternReleased();
    host.settle();
    EXPECT_EQ(host.paints().size(), 7u);

    // With no picture open the same actions only write the last-used file.
    doc.ClosePicture();
    host.events.clear();
    host.patternSlider = 9;
    view.OnPatternReleased();
    view.OnResetAdjustments();
    host.settle();
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(AdjOf(LastUsed()), (std::pair{50, 255}));
}

TEST_F(Workflow, toneAndColorizeReToneThePageWithoutFilteringAgain) {
    // Without a page only the line tone follows the slider.
    host.toneSlider = 100;
    view.OnColorize();
    EXPECT_EQ(state.values.lineTone, 100);
    EXPECT_FALSE(state.values.colorize);

    host.toneSlider = 255;
    Open(MakeBmp("cat.bmp"));
    const std::vector<std::uint8_t> plain = PageBytes(doc);
    host.events.clear();
    view.OnColorize();
    EXPECT_TRUE(state.values.colorize);
    EXPECT_EQ(view.pendingPaint(), PaintRequest::Progress);
    host.settle();
    EXPECT_TRUE(host.paints().empty());  // no run
    EXPECT_EQ(host.progressBar, 0);
    EXPECT_NE(PageBytes(doc), plain);
    view.OnColorize();
    EXPECT_EQ(PageBytes(doc), plain);

    host.toneSlider = 0;  // white outlines: an all-white page
    view.OnToneReleased();
    for (std::int32_t i = 0; i < doc.width() * 3; ++i) {
        EXPECT_EQ(doc.pageBits()[picture::StrideFor(doc.width()) * (doc.height() / 2) + i], 255);
    }
}

// Whether the picture a PDF file embeds on `page` holds exactly `bits` (rows bottom-up, blue,
// green, red, as the document holds them), `width` × `height`.
bool EmbedsExactly(const fs::path& pdf, int page, const std::uint8_t* bits, std::int32_t width,
                   std::int32_t height) {
    const orvane::testing::Rendering embedded = orvane::testing::ExtractPdfImage(pdf, page);
    if (embedded.width != width || embedded.height != height) {
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(picture::StrideFor(width));
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = bits + static_cast<std::size_t>(height - 1 - y) * stride;
        for (std::int32_t x = 0; x < width; ++x) {
            const Bgr got = embedded.at(x, y);
            const std::uint8_t* want = row + 3 * x;
            if (got.b != want[0] || got.g != want[1] || got.r != want[2]) {
                return false;
            }
        }
    }
    return true;
}

// Whether a PDF file draws the page made for paper `doc` shows on `paper`: its lines as paths
// where the page lies on the sheet, as a print of the page would show them (CompareInk), and
// no picture but, colorized, the picture beneath them at the page's size.
void ExpectDrawsShownPenPage(const fs::path& pdf, const COrvaneDoc& doc, layout::Paper paper) {
    const std::int32_t width = doc.pageWidth(), height = doc.pageHeight();
    const std::vector<orvane::testing::PdfImage> images = orvane::testing::ListPdfImages(pdf);
    if (doc.values().colorize) {
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].width, width);
        EXPECT_EQ(images[0].height, height);
    } else {
        EXPECT_TRUE(images.empty());
    }
    const orvane::testing::Rendering sheet = orvane::testing::RenderPdfPageSmoothly(pdf, 1, 300);
    const layout::Sheet described =
        layout::SheetFor(paper, layout::Orientation::Auto, width, height);
    const layout::PixelRect at = layout::PlaceOnSheet(described, width, height);
    const auto pixels = [](std::int32_t units) { return units * 300 / 7200; };
    const orvane::testing::InkComparison ink =
        orvane::testing::CompareInk(orvane::testing::RenderingOf(doc.pageBits(), width, height), 0,
                                    0, sheet, pixels(at.x), pixels(at.y), width, height);
    EXPECT_GT(ink.inkA, 100u);
    EXPECT_GE(ink.near, 0.97);
    // Lines of the next width would have three fifths more or less ink. The square's straight
    // edges lie on the boundary between two working pixels, so its lines straddle the page's
    // pixels, and the sheet's pixels fall elsewhere than the page's: whole rows of pixels at
    // 150 dpi cross the ink threshold on one and not the other, a sixth more or less.
    EXPECT_NEAR(ink.inkRatio(), 1.0, 0.25);
}

// With pages made for paper the shown page is the print: made, re-toned, printed, put in a PDF
// file, saved alone and beside the picture at the print's size, and kept through a save that fails;
// its ADJ file keeps the settings, and loading such a file switches pages for paper on.
TEST_F(Workflow, pagesForPaperAreThePrintFromShowingToSaving) {
    const fs::path cat = MakeBmp("cat.bmp", 60, 40);
    const picture::DibImage image = SquarePicture(60, 40);
    const engine::PenSettings paper{layout::Paper::A5, engine::kBoldLineMm,
                                    engine::kDefaultSpeckMm2};
    doc.setPaper(paper);
    Open(cat);
    ASSERT_TRUE(doc.HasPage());
    engine::PageValues values = doc.values();
    const engine::PageSize size = engine::PageSizeOf(60, 40, values);
    ASSERT_EQ(doc.pageWidth(), size.width);
    ASSERT_EQ(doc.pageHeight(), size.height);
    const engine::PictureRows rows{image.bits.data(), image.width, image.height};
    const auto pageOf = [&](const engine::PageValues& v) {
        const engine::Page page = engine::MakePage(rows, v);
        return std::vector<std::uint8_t>(page.rows.data(), page.rows.data() + page.rows.size());
    };
    EXPECT_EQ(PageBytes(doc), pageOf(values));
    view.OnColorize();
    values.colorize = true;
    const std::vector<std::uint8_t> colorized = pageOf(values);
    EXPECT_EQ(PageBytes(doc), colorized);
    EXPECT_EQ(view.printTarget().width, size.width);
    EXPECT_EQ(view.printTarget().height, size.height);
    view.OnSavePdf(layout::Paper::A5);
    ExpectDrawsShownPenPage(pics / "cat_nri-c.pdf", doc, layout::Paper::A5);

    view.OnSavePageWithPicture();
    const picture::ReadResult both = picture::ReadJpegFile(pics / "cat_nrie-c.jpg");
    ASSERT_TRUE(both.ok());
    EXPECT_EQ(both->image.width, size.width);
    EXPECT_EQ(both->image.height, 2 * size.height);
    // Both say they are at the print's density, so that another program prints them at size.
    EXPECT_EQ(orvane::testing::RecordedDotsPerInch(pics / "cat_nrie-c.jpg"), 300);

    fs::create_directory(pics / "cat_nri-c.jpg");
    view.OnSavePage();
    ASSERT_TRUE(doc.HasPage());
    EXPECT_EQ(PageBytes(doc), colorized) << "the page is kept through a failed save";
    fs::remove(pics / "cat_nri-c.jpg");
    view.OnSavePage();
    EXPECT_FALSE(doc.HasPicture());
    const picture::ReadResult saved = picture::ReadJpegFile(pics / "cat_nri-c.jpg");
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved->image.width, size.width);
    EXPECT_EQ(saved->image.height, size.height);
    EXPECT_EQ(orvane::testing::RecordedDotsPerInch(pics / "cat_nri-c.jpg"), 300);
    const auto adj = adjust::ReadAdjFile(pics / "cat.adj");
    ASSERT_TRUE(adj.has_value());
    EXPECT_EQ(adj->pen, (adjust::PenLines{0.8, "a5"}));
    EXPECT_EQ(AdjOf(pics / "cat.adj"), std::pair(50, 255)) << "read as the two values too";

    // Loading: a file with the lines switches pages for paper on, one without leaves them be.
    ASSERT_TRUE(adjust::WriteAdjFile(pics / "plain.adj", 20, 200));
    doc.setPaper(std::nullopt);
    doc.LoadAdj(pics / "plain.adj");
    EXPECT_EQ(doc.values().pen, std::nullopt);
    doc.LoadAdj(pics / "cat.adj");
    EXPECT_EQ(doc.values().pen, paper);
    doc.LoadAdj(pics / "plain.adj");
    EXPECT_EQ(doc.values().pen, paper);
    EXPECT_EQ(doc.values().pattern, 20);
}

TEST_F(Workflow, pageWithPictureIsLaidOutByTheShapeOfThePicture) {
    struct Case {
        int width, height;
        int compositeWidth, compositeHeight;
    };
    for (const Case c : {Case{30, 20, 30, 40}, Case{20, 30, 40, 30}, Case{25, 25, 25, 50}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        TempDir folder;
        const picture::DibImage image = SquarePicture(c.width, c.height);
        ASSERT_TRUE(
            picture::WriteBmpFile(folder / "p.bmp", image.bits.data(), c.width, c.height).ok());
        Open(folder / "p.bmp");
        host.events.clear();
        view.OnSavePageWithPicture();
        EXPECT_EQ(host.messages(), std::vector<std::string>{std::string(msg::kCompositeSaved)});
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"p.bmp", "p_nrie.jpg"}));
        EXPECT_TRUE(doc.HasPage());  // the picture stays open

        const auto composite = picture::ReadJpegFile(folder / "p_nrie.jpg");
        ASSERT_TRUE(composite.ok());
        EXPECT_EQ(composite->image.width, c.compositeWidth);
        EXPECT_EQ(composite->image.height, c.compositeHeight);
        // Where the picture went: its dark red square's centre, against the page's white.
        const bool stacked = c.width >= c.height;
        const Bgr atPicture = orvane::testing::PixelAt(composite->image, c.width / 2, c.height / 2);
        const Bgr atPage = orvane::testing::PixelAt(
            composite->image, stacked ? c.width / 2 : c.width + c.width / 2,
            stacked ? c.height + c.height / 2 : c.height / 2);
        EXPECT_GT(atPicture.r, 150);
        EXPECT_LT(atPicture.g, 110);
        EXPECT_GT(atPage.g, 200);
        doc.ClosePicture();
    }
}

TEST_F(Workflow, colorizedPageWithPictureKeepsItsNameAndFailureSaysNothingSaved) {
    Open(MakeBmp("cat.bmp"));
    view.OnColorize();
    view.OnSavePageWithPicture();
    view.OnSavePageWithPicture();
    EXPECT_TRUE(fs::exists(pics / "cat_nrie-c.jpg"));
    EXPECT_FALSE(fs::exists(pics / "cat_nrie.jpg"));
    EXPECT_FALSE(fs::exists(pics / "cat_nrie-c-c.jpg"));
    EXPECT_EQ(doc.outputNames().composite, pics / "cat_nrie.jpg");

    fs::create_directory(pics / "cat_nrie.jpg");  // in the way of the uncolorized name
    view.OnColorize();
    host.events.clear();
    view.OnSavePageWithPicture();
    EXPECT_EQ(host.messages(), std::vector<std::string>{std::string(msg::kJpegStoreFailed)});

    doc.ClosePicture();
    host.events.clear();
    view.OnSavePageWithPicture();
    view.OnSavePage();
    EXPECT_EQ(host.messages(), (std::vector<std::string>{std::string(msg::kDropPictureFirst),
                                                         std::string(msg::kDropPictureFirst)}));
}

// 「PDFに保存」: what printing prints (the page as shown, or the picture after the print
// source toggle) on one sheet of the paper given, turned for the picture, beside the picture
// as <stem>_nri.pdf (_nri-c.pdf colorized); then the ADJ file; the picture stays open.
TEST_F(Workflow, pdfHoldsWhatPrintingPrintsOnASheetOfThePaperGiven) {
    Open(MakeBmp("cat.bmp", 24, 16));
    doc.setPattern(30);
    host.events.clear();
    view.OnSavePdf(layout::Paper::Letter);
    // The notice names the file it wrote.
    EXPECT_EQ(host.messages(), std::vector<std::string>{std::string(msg::kPdfSaved) + "\n\n" +
                                                        (pics / "cat_nri.pdf").string()});
    EXPECT_EQ(pics.entries(), (std::vector<std::string>{"cat.adj", "cat.bmp", "cat_nri.pdf"}));
    EXPECT_EQ(doc.TakeWrittenFiles(),
              (std::vector<fs::path>{pics / "cat_nri.pdf", pics / "cat.adj"}));
    EXPECT_EQ(AdjOf(pics / "cat.adj"), (std::pair{30, 255}));
    EXPECT_TRUE(doc.HasPage());
    EXPECT_FALSE(doc.pageSaved());
    orvane::testing::PdfFacts facts = orvane::testing::ReadPdfFacts(pics / "cat_nri.pdf");
    EXPECT_EQ(facts.mediaBoxes, std::vector<std::string>{"0 0 792 612"});
    EXPECT_EQ(facts.title, "cat.bmp");
    EXPECT_EQ(orvane::testing::PdfProblems(pics / "cat_nri.pdf"), "");
    EXPECT_TRUE(EmbedsExactly(pics / "cat_nri.pdf", 1, doc.pageBits(), 24, 16));

    // The picture itself once printing prints it.
    view.OnTogglePrintSource();
    view.OnSavePdf(layout::Paper::A4);
    facts = orvane::testing::ReadPdfFacts(pics / "cat_nri.pdf");
    EXPECT_EQ(facts.mediaBoxes, std::vector<std::string>{"0 0 841.89 595.28"});
    EXPECT_TRUE(EmbedsExactly(pics / "cat_nri.pdf", 1, doc.sourceBits(), 24, 16));

    // The colorized page under its own name.
    view.OnTogglePrintSource();
    view.OnColorize();
    host.settle();
    view.OnSavePdf(layout::Paper::A5);
    EXPECT_TRUE(fs::exists(pics / "cat_nri-c.pdf"));
    EXPECT_TRUE(EmbedsExactly(pics / "cat_nri-c.pdf", 1, doc.pageBits(), 24, 16));
}

// The SVG file of a page made for paper draws the page shown: with pages not made at once, a
// pattern chosen since changes neither the page nor its file (the strokes are made again with
// the pattern the page was made with, not the one in force). Its tone is the one shown.
TEST_F(Workflow, svgFileDrawsThePageShownNotAPatternChosenSince) {
    // Squares of falling contrast: a lower pattern finds fewer of their edges.
    const picture::DibImage image = MakePicture(240, 160, [](std::int32_t x, std::int32_t y) {
        const int square = x / 60;
        const bool inside = x % 60 > 15 && x % 60 < 45 && y > 50 && y < 110;
        const auto v = static_cast<std::uint8_t>(inside ? 200 - 40 * (4 - square) / 2 : 200);
        return Bgr{v, v, v};
    });
    const fs::path path = pics / "soft.bmp";
    ASSERT_TRUE(picture::WriteBmpFile(path, image.bits.data(), 240, 160).ok());
    doc.setPaper(
        engine::PenSettings{layout::Paper::A5, engine::kBoldLineMm, engine::kDefaultSpeckMm2});
    Open(path);
    ASSERT_TRUE(doc.pageMadeWithPen());
    const engine::PictureRows rows{image.bits.data(), image.width, image.height};
    const auto svgOf = [&](std::int32_t pattern) {
        engine::PageValues values = doc.values();
        values.pattern = pattern;
        const engine::PageStrokes strokes = engine::MakePageStrokes(rows, values);
        const Result<std::string> text = pdf::SvgText(
            document::StrokePageOf({doc.pageWidth(), doc.pageHeight()}, strokes, values, nullptr),
            "soft.bmp");
        return text ? *text : std::string();
    };
    const std::string shown = svgOf(doc.values().pattern);
    ASSERT_NE(svgOf(0), shown) << "the pattern changes the page's lines";

    view.OnToggleAutoCreate();
    host.patternSlider = 0;
    view.OnPatternReleased();
    host.settle();
    ASSERT_EQ(doc.values().pattern, 0);
    view.OnSaveSvg();
    EXPECT_EQ(ReadText(pics / "soft_nri.svg"), shown);
}

TEST_F(Workflow, pdfThatCannotBeWrittenSaysSoAndWritesNoAdjFile) {
    view.OnSavePdf(layout::Paper::A4);
    EXPECT_EQ(host.messages(), std::vector<std::string>{std::string(msg::kDropPictureFirst)});

    Open(MakeBmp("cat.bmp"));
    fs::create_directory(pics / "cat_nri.pdf");  // in the way
    host.events.clear();
    view.OnSavePdf(layout::Paper::A4);
    EXPECT_EQ(host.messages(), std::vector<std::string>{std::string(msg::kPdfStoreFailed)});
    EXPECT_EQ(pics.entries(), (std::vector<std::string>{"cat.bmp", "cat_nri.pdf"}));
    EXPECT_TRUE(fs::is_empty(pics / "cat_nri.pdf"));
    EXPECT_TRUE(doc.HasPage());
}

TEST_F(Workflow, theExtensionOfTheFileNameDecidesWhatOpens) {
    enum class Content { Bmp, Jpeg, Png };
    struct Case {
        const char* name;
        Content content;
        bool accepted;           // past the name test: the name is set and the title shows it
        std::string_view error;  // the message when the name was accepted but not the file
    };
    // A file is read by the reader its name calls for, whatever it holds: a PNG file named
    // .jpg meets the JPEG reader and gets its message, a JPEG file named .png the PNG reader's.
    const Case cases[] = {
        {"photo.jpg", Content::Jpeg, true, {}},
        {"photo.JPG", Content::Jpeg, true, {}},
        {"photo.Jpg", Content::Jpeg, true, {}},
        {"photo.bmpx", Content::Bmp, true, {}},
        {"photo.bmp", Content::Bmp, true, {}},
        {"photo.jpeg", Content::Jpeg, true, {}},
        {"photo.JFIF", Content::Jpeg, true, {}},
        {"photo.png", Content::Png, true, {}},
        {"photo.Png", Content::Png, true, {}},
        {"shot.jpg", Content::Png, true, msg::kJpegOpenFailed},
        {"camera.png", Content::Jpeg, true, msg::kPngOpenFailed},
        {"camera.webp", Content::Jpeg, true, msg::kWebpOpenFailed},
        {"camera.tif", Content::Jpeg, true, msg::kTiffOpenFailed},
        {"camera.HEIC", Content::Jpeg, true, msg::kHeifOpenFailed},
        {"camera.avif", Content::Jpeg, true, msg::kHeifOpenFailed},
        {"photo.gif", Content::Jpeg, false, {}},
        {"photo.pngx", Content::Png, false, {}},
        {"photo", Content::Jpeg, false, {}},
    };
    const picture::DibImage image = SquarePicture(12, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = pics / c.name;
        switch (c.content) {
            case Content::Bmp:
                ASSERT_TRUE(picture::WriteBmpFile(path, image.bits.data(), 12, 12).ok());
                break;
            case Content::Jpeg:
                ASSERT_TRUE(picture::WriteJpegFile(path, image.bits.data(), 12, 12).ok());
                break;
            case Content::Png:
                ASSERT_TRUE(picture::WritePngFile(path, image.bits.data(), 12, 12).ok());
                break;
        }
        host.events.clear();
        doc.ClosePicture();
        const fs::path before = doc.outputNames().page;
        EXPECT_EQ(doc.OpenPicture(path), c.accepted ? 1 : 0);
        EXPECT_EQ(doc.HasPage(), c.accepted && c.error.empty());
        if (!c.accepted) {
            EXPECT_EQ(host.messages(),
                      std::vector<std::string>{std::string(msg::kUnsupportedFileType)});
            EXPECT_EQ(doc.outputNames().page, before);
        } else if (!c.error.empty()) {
            // As for any picture that could not be read: its reader's message, then the page
            // that is made at once finds no picture.
            EXPECT_EQ(host.messages(),
                      (std::vector<std::string>{std::string(c.error),
                                                std::string(msg::kDropPictureFirst)}));
            EXPECT_FALSE(doc.HasPicture());
        }
    }
    // A dot in a folder's name is not an extension.
    fs::create_directory(pics / "a.bmp");
    host.events.clear();
    EXPECT_EQ(doc.OpenPicture(pics / "a.bmp" / "photo"), 0);
    EXPECT_EQ(host.messages(), std::vector<std::string>{std::string(msg::kUnsupportedFileType)});
}

TEST(OutputNames, comeFromTheFileNameAlone) {
    struct Case {
        const char* picture;
        const char* page;
        const char* composite;
        const char* adj;
    };
    const Case cases[] = {
        {"/pics/cat.jpg", "/pics/cat_nri.jpg", "/pics/cat_nrie.jpg", "/pics/cat.adj"},
        {"/pics/cat.JPG", "/pics/cat_nri.jpg", "/pics/cat_nrie.jpg", "/pics/cat.adj"},
        {"/pics/IMG_0412.HEIC", "/pics/IMG_0412_nri.jpg", "/pics/IMG_0412_nrie.jpg",
         "/pics/IMG_0412.adj"},
        {"/pics/scan.tiff", "/pics/scan_nri.jpg", "/pics/scan_nrie.jpg", "/pics/scan.adj"},
        {"/pics/my.cat.bmp", "/pics/my.cat_nri.jpg", "/pics/my.cat_nrie.jpg", "/pics/my.cat.adj"},
        {"/a.b/cat.bmpx", "/a.b/cat_nri.jpg", "/a.b/cat_nrie.jpg", "/a.b/cat.adj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const OutputNames names = OutputNamesFor(c.picture);
        EXPECT_EQ(names.page, fs::path(c.page));
        EXPECT_EQ(names.composite, fs::path(c.composite));
        EXPECT_EQ(names.adj, fs::path(c.adj));
    }
    NameOptions colorized;
    colorized.colorized = true;
    EXPECT_EQ(OutputNamesFor("/p/cat.jpg", colorized).page, fs::path("/p/cat_nri-c.jpg"));
    EXPECT_EQ(OutputNamesFor("/p.q/cat.bmp", colorized).composite, fs::path("/p.q/cat_nrie-c.jpg"));
    EXPECT_EQ(OutputNamesFor("/p.q/cat.bmp", colorized).adj, fs::path("/p.q/cat.adj"));
    EXPECT_EQ(UpperExtension("/a.adj/photo"), "");
    EXPECT_TRUE(IsAdjName("x.adjust"));
    EXPECT_TRUE(IsAdjName("VALUES.Adj"));
    EXPECT_FALSE(IsAdjName("values.txt"));
}

TEST(OutputNames, takeTheWholeFileNameBesideAnotherPictureOfTheSameStem) {
    struct Case {
        const char* what;
        std::vector<std::string> folder;  // the file names in the picture's folder
        const char* picture;
        const char* stem;  // what its files are named after
    };
    const Case cases[] = {
        {"alone", {"cat.jpg", "dog.jpg"}, "cat.jpg", "cat"},
        {"beside a HEIC file of its stem", {"cat.jpg", "cat.heic"}, "cat.jpg", "cat.jpg"},
        {"the HEIC file beside it", {"cat.jpg", "cat.heic"}, "cat.heic", "cat.heic"},
        {"stems in another case", {"Cat.JPG", "cat.png"}, "Cat.JPG", "Cat.JPG"},
        {"names in another case", {"cat.jpg", "CAT.JPG"}, "cat.jpg", "cat.jpg"},
        // Its stem is another picture's name: cat.jpg's files could be named cat.jpg_nri.jpg.
        {"named as another picture plus an extension",
         {"cat.jpg", "cat.jpg.png"},
         "cat.jpg.png",
         "cat.jpg.png"},
        {"the other keeps its stem", {"cat.jpg", "cat.jpg.png"}, "cat.jpg", "cat"},
        // Files that do not open as pictures, pages among them, take no name.
        {"beside its own files",
         {"cat.jpg", "cat.adj", "cat.txt", "cat_nri.jpg", "cat.gif"},
         "cat.jpg",
         "cat"},
        {"a picture not yet in the folder", {"cat.jpg"}, "cat.png", "cat.png"},
        {"an empty folder", {}, "cat.png", "cat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OutputStem(c.picture, FolderPictures(c.folder)), c.stem);
    }

    // Whatever pictures a folder holds, no two are given one name, nor names that differ in
    // case alone unless the pictures' own names do (which a folder that ignores case cannot
    // hold). Names from a few stems and extensions, in both cases, and pictures named as
    // others' stems.
    const std::vector<std::string> names{"a.jpg",  "a.JPG",       "A.png", "a.jpg.png", "a.png.jpg",
                                         "b.bmp",  "a.heic",      "b.jpg", "a.jpg.jpg", "b.bmp.tif",
                                         "c.jpeg", "c.jpeg.webp", "c.avif"};
    std::uint32_t seed = 7;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> folder;
        for (const std::string& name : names) {
            seed = seed * 1664525u + 1013904223u;
            if ((seed >> 28) % 2 == 1) {
                folder.push_back(name);
            }
        }
        const auto folded = [](std::string text) {
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return text;
        };
        std::set<std::string> foldedNames;
        for (const std::string& name : folder) {
            foldedNames.insert(folded(name));
        }
        const bool caseTwins = foldedNames.size() < folder.size();
        const FolderPictures pictures(folder);
        std::set<std::string> stems;
        std::set<std::string> foldedStems;
        for (const std::string& name : folder) {
            const std::string stem = OutputStem(name, pictures);
            EXPECT_TRUE(stems.insert(stem).second) << stem << " given twice";
            EXPECT_TRUE(foldedStems.insert(folded(stem)).second || caseTwins)
                << stem << " given twice but for case";
        }
    }
}

TEST_F(Workflow, picturesOfOneStemNeverReplaceEachOthersFiles) {
    // cat.bmp alone is saved under its stem; a later cat.jpg beside it, and cat.bmp itself
    // afterwards, take names of their own, whatever order they are saved in.
    const fs::path bmp = MakeBmp("cat.bmp");
    Open(bmp);
    ASSERT_TRUE(doc.SavePage());
    EXPECT_EQ(doc.TakeWrittenFiles(),
              (std::vector<fs::path>{pics / "cat_nri.jpg", pics / "cat.adj"}));
    const std::vector<std::uint8_t> firstPage = ReadBytes(pics / "cat_nri.jpg");

    const picture::DibImage photo = SquarePicture(30, 20);
    ASSERT_TRUE(
        picture::WriteJpegFile(pics / "cat.jpg", photo.bits.data(), photo.width, photo.height)
            .ok());
    doc.setPattern(20);
    Open(pics / "cat.jpg");
    ASSERT_TRUE(doc.SavePage());
    EXPECT_EQ(doc.TakeWrittenFiles(),
              (std::vector<fs::path>{pics / "cat.jpg_nri.jpg", pics / "cat.jpg.adj"}));
    Open(bmp);
    ASSERT_TRUE(doc.SavePage());
    EXPECT_EQ(pics.entries(), (std::vector<std::string>{"cat.adj", "cat.bmp", "cat.bmp.adj",
                                                        "cat.bmp_nri.jpg", "cat.jpg", "cat.jpg.adj",
                                                        "cat.jpg_nri.jpg", "cat_nri.jpg"}));
    EXPECT_EQ(ReadBytes(pics / "cat_nri.jpg"), firstPage);
    EXPECT_EQ(AdjOf(pics / "cat.jpg.adj"), (std::pair{20, 255}));
    // Each picture's own ADJ file is the one under its names: cat.jpg's values come back with
    // it, and not from cat.adj.
    doc.setPattern(50);
    Open(pics / "cat.jpg");
    EXPECT_EQ(doc.values().pattern, 20);
}

TEST_F(Workflow, anUnreadablePictureLeavesAnEmptyDocumentUnderItsName) {
    orvane::testing::WriteBytes(pics / "broken.jpg", {'n', 'o', 'p', 'e'});
    host.events.clear();
    Open(pics / "broken.jpg");
    EXPECT_EQ(host.messages(), (std::vector<std::string>{std::string(msg::kJpegOpenFailed),
                                                         std::string(msg::kDropPictureFirst)}));
    EXPECT_FALSE(doc.HasPicture());
    EXPECT_EQ(doc.mainTitle(), "Orvane : broken.jpg");
    EXPECT_FALSE(host.guidesShown);
    EXPECT_EQ(doc.outputNames().adj, pics / "broken.adj");
}

TEST_F(Workflow, droppedFiles) {
    const fs::path first = MakeBmp("first.bmp");
    const fs::path second = MakeBmp("second.bmp");
    doc.setColorize(true);
    view.OnDropFiles({first, second, pics / "third.bmp"});
    host.settle();
    EXPECT_EQ(doc.mainTitle(), "Orvane : first.bmp");
    EXPECT_FALSE(state.values.colorize);

    // An ADJ file loads its values, writes the last-used file and makes the page again.
    ASSERT_TRUE(adjust::WriteAdjFile(pics / "values.adj", 8, 99));
    doc.setColorize(true);
    host.events.clear();
    view.OnDropFiles({pics / "values.adj"});
    EXPECT_FALSE(state.values.colorize);
    EXPECT_EQ(host.patternSlider, 8);
    EXPECT_EQ(host.toneSlider, 99);
    EXPECT_EQ(AdjOf(LastUsed()), (std::pair{8, 99}));
    EXPECT_EQ(host.paints().size(), 7u);
    EXPECT_EQ(doc.mainTitle(), "Orvane : first.bmp");

    // With no picture open: values only, no page.
    doc.ClosePicture();
    ASSERT_TRUE(adjust::WriteAdjFile(pics / "other.adj", 20, 30));
    host.events.clear();
    view.OnDropFiles({pics / "other.adj"});
    EXPECT_TRUE(host.paints().empty());
    EXPECT_EQ(AdjOf(LastUsed()), (std::pair{20, 30}));
    EXPECT_FALSE(doc.HasPicture());

    // A file inside a folder named like an ADJ file is not an ADJ file.
    fs::create_directory(pics / "x.adj");
    host.events.clear();
    view.OnDropFiles({pics / "x.adj" / "photo"});
    EXPECT_EQ(host.messages(), std::vector<std::string>{std::string(msg::kUnsupportedFileType)});
}

TEST_F(Workflow, adjFilesAreClampedOnLoadingAndPresetsKeepTheirValues) {
    const auto load = [&](std::string_view text) {
        const fs::path path = pics / "in.adj";
        std::ofstream(path, std::ios::binary) << text;
        view.OnReadAdjData(path);
    };
    load("\x96\xCD\x97\x6C = 80\r\n\x90\xFC\x82\xCC\x90\x46\x8D\x87 = 300\r\n");
    EXPECT_EQ(doc.values().pattern, 50);
    EXPECT_EQ(state.values.lineTone, 255);
    EXPECT_EQ(state.values.toneBase(), 0);
    EXPECT_EQ(AdjOf(LastUsed()), (std::pair{50, 255}));
    load("\x96\xCD\x97\x6C = -3\n");
    EXPECT_EQ(doc.values().pattern, 0);
    EXPECT_EQ(state.values.pattern, 0);
    EXPECT_EQ(state.values.lineTone, 255);  // no line-tone line: unchanged

    host.events.clear();
    view.OnReadAdjData(pics / "values.txt");
    EXPECT_EQ(host.messages(), std::vector<std::string>{std::string(msg::kAdjOnly)});

    // A preset never saved: nothing changes and nothing is written.
    const auto lastUsed = ReadBytes(LastUsed());
    view.OnLoadPreset(2);
    EXPECT_EQ(ReadBytes(LastUsed()), lastUsed);

    host.patternSlider = 10;
    doc.setLineTone(200);
    host.toneSlider = 17;  // not read by a preset save
    view.OnSavePreset(2);
    EXPECT_EQ(AdjOf(doc.PresetPath(2)), (std::pair{10, 200}));
    EXPECT_EQ(AdjOf(LastUsed()), (std::pair{10, 200}));
    EXPECT_EQ(ReadText(doc.PresetPath(2)), adjust::FormatAdj(10, 200));
    EXPECT_EQ(doc.PresetPath(2).filename().string(), "調整_2.adj");

    view.OnResetAdjustments();
    view.OnLoadPreset(2);
    EXPECT_EQ(host.patternSlider, 10);
    EXPECT_EQ(host.toneSlider, 200);
}

TEST_F(Workflow, theLastUsedFileIsTakenAsWrittenAtStartUp) {
    fs::create_directories(doc.programDir());
    ASSERT_TRUE(adjust::WriteAdjFile(LastUsed(), 80, 128));
    ScriptedHost otherHost;
    ConversionState otherState;
    COrvaneDoc other(otherState, otherHost, doc.programDir());
    ViewLogic otherView(other, otherHost, otherHost);
    otherHost.view = &otherView;
    otherView.InitialUpdate();
    EXPECT_EQ(other.values().pattern, 80);
    EXPECT_EQ(otherState.values.pattern, 80);
    EXPECT_EQ(otherState.values.lineTone, 128);
    EXPECT_EQ(otherHost.patternSlider, 50);  // the slider shows its upper end
    EXPECT_EQ(otherHost.toneSlider, 128);
    EXPECT_EQ(ReadText(LastUsed()), adjust::FormatAdj(80, 128));  // nothing written
}

TEST_F(Workflow, commandsAreEnabledByTheLastPaint) {
    const Command always[] = {Command::OpenPicture, Command::ReadAdjData, Command::ShowManual,
                              Command::SavePreset1, Command::LoadPreset3, Command::PrintSetup,
                              Command::Exit};
    const Command needPicture[] = {Command::DiscardPicture, Command::CreatePage};
    const Command needPage[] = {Command::SavePage, Command::SavePageWithPicture,
                                Command::ShowEnlarged, Command::Print, Command::PrintPreview};
    host.settle();
    view.Paint();
    for (Command c : always)
        EXPECT_TRUE(view.isEnabled(c)) << int(c);
    for (Command c : needPicture)
        EXPECT_FALSE(view.isEnabled(c)) << int(c);
    for (Command c : needPage)
        EXPECT_FALSE(view.isEnabled(c)) << int(c);
    EXPECT_TRUE(host.guidesShown);
    EXPECT_EQ(host.title, "Orvane : ");

    Open(MakeBmp("cat.bmp"));
    for (Command c : needPicture)
        EXPECT_TRUE(view.isEnabled(c)) << int(c);
    for (Command c : needPage)
        EXPECT_TRUE(view.isEnabled(c)) << int(c);
    EXPECT_TRUE(view.isChecked(Command::TogglePrintSource));

    // The picture as print target can be printed without a page; the page cannot.
    doc.ReleasePage();
    view.Paint();
    EXPECT_FALSE(view.isEnabled(Command::Print));
    view.OnTogglePrintSource();
    EXPECT_EQ(host.messages().back(), msg::kPrintSourceSelected);
    EXPECT_FALSE(doc.printsPage());
    EXPECT_FALSE(view.isChecked(Command::TogglePrintSource));
    EXPECT_TRUE(view.isEnabled(Command::Print));
    view.Paint();
    EXPECT_TRUE(view.isEnabled(Command::Print));
    EXPECT_TRUE(view.PreparePrintTarget());
    view.OnTogglePrintSource();
    EXPECT_EQ(host.messages().back(), msg::kPrintPageSelected);
    EXPECT_FALSE(view.isEnabled(Command::PrintPreview));
    EXPECT_FALSE(view.PreparePrintTarget());
    EXPECT_EQ(host.messages().back(), msg::kNoPageToPrint);
}

TEST_F(Workflow, aPaintRequestWithoutAPageIsOnlyCleared) {
    Open(MakeBmp("cat.bmp"));
    doc.ReleasePage();
    view.RequestPaint(40, PaintRequest::NewPage);
    host.toneSlider = 3;
    doc.setLineTone(200);
    EXPECT_TRUE(view.Paint());
    EXPECT_EQ(view.pendingPaint(), PaintRequest::None);
    EXPECT_EQ(host.progressBar, 40);
    EXPECT_EQ(host.toneSlider, 200);
    // Without a picture the request waits.
    doc.ClosePicture();
    view.RequestPaint(40, PaintRequest::Progress);
    EXPECT_FALSE(view.Paint());
    EXPECT_EQ(view.pendingPaint(), PaintRequest::Progress);
}

}  // namespace
}  // namespace orvane::document
