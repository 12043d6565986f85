// SPDX-License-Identifier: GPL-3.0-or-later
// The document's writes on a disk that is full, for real (a small tmpfs; needs root): nothing
// that was there is lost, and the page stays open to be saved once there is room.

#include <gtest/gtest.h>

#include "adjust/adj_file.h"
#include "document/messages.h"
#include "picture/lossless_writers.h"
#include "presenter/view_logic.h"
#include "scripted_host.h"
#include "support/test_support.h"

namespace orvane::document {
namespace {

namespace fs = std::filesystem;
using orvane::testing::Bgr;
using orvane::testing::ReadBytes;
using orvane::testing::SmallDisk;
using orvane::testing::TempDir;
using presenter::ViewLogic;
using presenter::testing::ScriptedHost;

TEST(FullDisk, everyWriteFailsWithoutLosingAnything) {
    TempDir dir;
    // Declared after dir, so it is destroyed before the folder that holds it.
    SmallDisk disk(dir / "disk", 256 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const fs::path pics = dir / "disk" / "pics";
    const fs::path settings = dir / "disk" / "settings";
    fs::create_directories(pics);
    // Squares of 8 pixels in two tones: (0, 0) sums to 0 and is dark, (8, 0) sums to 1 and is
    // light. Their borders give the page outlines.
    const picture::DibImage image = orvane::testing::MakePicture(64, 48, [](int x, int y) {
        return (x / 8 + y / 8) % 2 == 0 ? Bgr{20, 30, 40} : Bgr{220, 210, 200};
    });
    ASSERT_TRUE(picture::WriteBmpFile(pics / "cat.bmp", image.bits.data(), 64, 48).ok());

    ScriptedHost host;
    ConversionState state;
    COrvaneDoc doc(state, host, settings);
    ViewLogic view(doc, host, host);
    // Must be set before the first synchronous paint, because the host's paintNow calls through
    // this pointer without checking it.
    host.view = &view;
    view.InitialUpdate();
    view.OnSavePreset(1);  // the settings folder now holds a preset and the last-used file
    ASSERT_TRUE(adjust::WriteAdjFile(pics / "cat.adj", 9, 99));
    view.OnOpenPicture(pics / "cat.bmp");
    host.settle();
    ASSERT_TRUE(doc.HasPage());
    // Moved away from the 99 in cat.adj, so that a save that got through would change that file's
    // bytes.
    host.toneSlider = 255;

    // Taken while there is still room; the comparisons below need the bytes as they were before
    // the first failing write.
    const auto lastUsed = ReadBytes(doc.LastUsedAdjPath());
    const auto preset = ReadBytes(doc.PresetPath(1));
    const auto ownAdj = ReadBytes(pics / "cat.adj");
    disk.fill("filler");
    host.events.clear();

    view.OnSavePage();
    view.OnSavePageWithPicture();
    // Differs from the 9 loaded with the picture, so a last-used file or preset that was rewritten
    // would not compare equal.
    host.patternSlider = 20;
    view.OnPatternReleased();  // writes the last-used file, then makes the page again
    host.settle();
    view.OnSavePreset(1);
    // One message for each of the two page saves. The failed writes of the last-used file and the
    // preset show none, as the exact comparison proves.
    EXPECT_EQ(host.messages(), (std::vector<std::string>{std::string(messages::kJpegStoreFailed),
                                                         std::string(messages::kJpegStoreFailed)}));
    EXPECT_TRUE(doc.HasPage());
    EXPECT_EQ(ReadBytes(doc.LastUsedAdjPath()), lastUsed);
    EXPECT_EQ(ReadBytes(doc.PresetPath(1)), preset);
    EXPECT_EQ(ReadBytes(pics / "cat.adj"), ownAdj);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pics)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order. The exact list also catches a partly written page or a
    // leftover temporary file.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cat.adj", "cat.bmp"}));

    // Room again: the same page saves.
    fs::remove(dir / "disk" / "filler");
    view.OnSavePage();
    EXPECT_TRUE(fs::exists(pics / "cat_nri.jpg"));
    EXPECT_FALSE(doc.HasPicture());
}

TEST(VanishedFolder, savingAfterThePicturesFolderWentAwayLosesNothingElse) {
    TempDir dir;
    const fs::path pics = dir / "pics";
    fs::create_directories(pics);
    // Black for x below 10, white from there on: a single vertical edge.
    const picture::DibImage image = orvane::testing::MakePicture(20, 20, [](int x, int) {
        return x < 10 ? Bgr{} : Bgr{255, 255, 255};
    });
    ASSERT_TRUE(picture::WriteBmpFile(pics / "p.bmp", image.bits.data(), 20, 20).ok());
    ScriptedHost host;
    ConversionState state;
    COrvaneDoc doc(state, host, dir / "settings");
    ViewLogic view(doc, host, host);
    host.view = &view;
    view.InitialUpdate();
    view.OnOpenPicture(pics / "p.bmp");
    host.settle();
    // The page is already made and held in memory, so only the save meets the missing folder.
    fs::remove_all(pics);
    host.events.clear();
    view.OnSavePage();
    EXPECT_EQ(host.messages(), std::vector<std::string>{std::string(messages::kJpegStoreFailed)});
    EXPECT_TRUE(doc.HasPage());
    // A failed save must not bring the folder back either.
    EXPECT_FALSE(fs::exists(pics));
}

}  // namespace
}  // namespace orvane::document
