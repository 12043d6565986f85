// SPDX-License-Identifier: GPL-3.0-or-later
// The page made as a stream of rows against the page made from the whole picture.

#include "cli/streamed_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pipeline.h"
#include "picture/jpeg_codec.h"
#include "support/test_support.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;
using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

const fs::path kSamples = ORVANE_SAMPLES_DIR;

// The page file as the whole-picture way writes it: ReadJpegFile, a toned RunStages and
// WriteJpegFile.
Bytes wholePicturePage(const fs::path& input, const StreamedPageValues& values,
                       const TempDir& dir) {
    // The checks here are EXPECT because a function that returns a value cannot use ASSERT. An
    // unreadable input therefore returns no bytes, and the caller's comparison with a real page
    // fails.
    const picture::ReadResult read = picture::ReadJpegFile(input);
    EXPECT_TRUE(read.ok()) << read.detail;
    if (!read.ok()) {
        return {};
    }
    engine::ConversionState state;
    state.width = read.picture->width;
    state.height = read.picture->height;
    // The state is given a pointer into the picture's own memory, so `read` has to outlive
    // RunStages.
    state.sourceBits = read.picture->bits.data();
    state.pattern = values.pattern;
    state.setLineTone(values.lineTone);
    state.colorize = values.colorize ? 1 : 0;
    engine::RunStages(state, true);
    const fs::path path = dir / "whole.jpg";
    EXPECT_TRUE(
        picture::WriteJpegFile(path, state.outputRows.data(), state.width, state.height).ok);
    // The bytes are taken before the file is removed. Removing it means the next call cannot read
    // back a page left by this one.
    Bytes bytes = ReadBytes(path);
    fs::remove(path);
    return bytes;
}

// A picture with outlines everywhere: stripes and a checkerboard of varied colours.
picture::DibImage busyPicture(std::int32_t width, std::int32_t height) {
    return MakePicture(width, height, [](std::int32_t x, std::int32_t y) {
        // Cells are 3 pixels wide and 4 high, and the parity of the cell numbers picks the colour:
        // (0,0) gives 0, dark; (3,0) gives 1, light; (3,4) gives 2, dark again. At the sizes used
        // here the channel sums fit a byte; from y = 86 on, 3 * y would wrap (258 becomes 2).
        const bool dark = ((x / 3) + (y / 4)) % 2 == 0;
        return dark ? Bgr{static_cast<std::uint8_t>(20 + x), 40, static_cast<std::uint8_t>(3 * y)}
                    : Bgr{230, static_cast<std::uint8_t>(200 - y),
                          static_cast<std::uint8_t>(250 - x)};
    });
}

TEST(StreamedPage, equalsTheWholePicturePageForAnyValuesAndThreads) {
    TempDir dir;
    struct Picture {
        const char* name;
        fs::path path;
    };
    std::vector<Picture> pictures{{"chelsea (taller than the row queue)", kSamples / "chelsea.jpg"},
                                  {"coffee", kSamples / "coffee.jpg"}};
    // None of these sides is a multiple of 8, so the JPEG blocks at the right and bottom edges are
    // only partly filled. 1x1 is a single dark pixel, and 3x70 is one cell wide, which leaves only
    // bands of 4 rows.
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{37, 23}, {1, 1}, {6, 3}, {3, 70}}) {
        const picture::DibImage image = busyPicture(width, height);
        const fs::path path =
            dir / ("busy-" + std::to_string(width) + "x" + std::to_string(height) + ".jpg");
        ASSERT_TRUE(picture::WriteJpegFile(path, image.bits.data(), width, height).ok);
        pictures.push_back({"generated", path});
    }
    // The pair 50 and 255 comes both with and without colorize, so those two cases differ in
    // nothing else.
    const StreamedPageValues valueCases[] = {
        {50, 255, false}, {20, 200, true}, {0, 0, false}, {35, 128, true}, {50, 255, true}};
    for (const Picture& picture : pictures) {
        for (const StreamedPageValues& values : valueCases) {
            // Made once for each set of values and compared with all three thread counts, so the
            // number of threads may not change a single byte. Six pictures with five sets of
            // values make 30 expected pages and 90 comparisons.
            const Bytes expected = wholePicturePage(picture.path, values, dir);
            for (const unsigned threads : {1u, 2u, 5u}) {
                SCOPED_TRACE(std::string(picture.name) + " " + picture.path.filename().string() +
                             ", pattern " + std::to_string(values.pattern) + ", tone " +
                             std::to_string(values.lineTone) +
                             (values.colorize ? ", colorized" : "") + ", threads " +
                             std::to_string(threads));
                const fs::path page = dir / "page.jpg";
                // The result has three meanings: nullopt when the picture was not streamed, an
                // empty string when the page was written, and otherwise the failure message.
                const std::optional<std::string> failure =
                    WriteStreamedJpegPage(picture.path, page, values, threads);
                ASSERT_TRUE(failure.has_value()) << "the picture was not streamed";
                // This has to come before the bytes are compared: page.jpg is reused, and a page
                // left by the previous thread count would match `expected` even if this call had
                // written nothing.
                ASSERT_EQ(*failure, "");
                ASSERT_EQ(ReadBytes(page), expected);
            }
        }
    }
}

// The bytes of a JPEG file with an APP1 block giving EXIF orientation `orientation` after SOI.
Bytes withOrientation(const Bytes& jpeg, std::uint8_t orientation) {
    // The block is 36 bytes: the two-byte marker and the 34 that its length field counts, itself
    // included. Adding or removing a byte means changing that length too.
    const Bytes app1{0xFF, 0xE1, 0, 34, 'E',         'x', 'i', 'f', 0,    0,    'I', 'I',
                     42,   0,    8, 0,  0,           0,   1,   0,   0x12, 0x01, 3,   0,
                     1,    0,    0, 0,  orientation, 0,   0,   0,   0,    0,    0,   0};
    Bytes file;
    file.reserve(jpeg.size() + app1.size());  // room first: else a false GCC 12 -O3 warning
    // The input must hold at least the two SOI bytes, which stay in front of the inserted block.
    file.assign(jpeg.begin(), jpeg.begin() + 2);
    file.insert(file.end(), app1.begin(), app1.end());
    file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
    return file;
}

TEST(StreamedPage, leavesAPictureToBeTurnedUprightAlone) {
    TempDir dir;
    const picture::DibImage image = busyPicture(20, 12);
    ASSERT_TRUE(picture::WriteJpegFile(dir / "plain.jpg", image.bits.data(), 20, 12).ok);
    const Bytes plain = ReadBytes(dir / "plain.jpg");
    // Both files hold the same picture data and differ only in the orientation byte: 1 is already
    // upright, 6 needs a quarter turn. A different outcome can then come only from the
    // orientation.
    WriteBytes(dir / "upright.jpg", withOrientation(plain, 1));
    WriteBytes(dir / "turned.jpg", withOrientation(plain, 6));

    EXPECT_EQ(WriteStreamedJpegPage(dir / "upright.jpg", dir / "upright_nri.jpg", {}, 2),
              std::optional<std::string>(""));
    // Declining is nullopt, not a failure message, and it must leave no page file behind.
    EXPECT_EQ(WriteStreamedJpegPage(dir / "turned.jpg", dir / "turned_nri.jpg", {}, 2),
              std::nullopt);
    EXPECT_FALSE(fs::exists(dir / "turned_nri.jpg"));
}

TEST(StreamedPage, failuresAreToldInTheProgramsWordsAndLeaveTheOldPage) {
    TempDir dir;
    const picture::DibImage image = busyPicture(40, 48);
    ASSERT_TRUE(picture::WriteJpegFile(dir / "good.jpg", image.bits.data(), 40, 48).ok);
    const Bytes good = ReadBytes(dir / "good.jpg");
    WriteBytes(dir / "text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'g'});
    // Complete rows, then a Huffman table that cannot be (4080 codes) before the end: libjpeg
    // only meets it after the last row, when the page has been encoded all but its end.
    Bytes lateDamage(good.begin(), good.end() - 2);
    // The last two bytes, the end marker, were cut off above and are put back after the table. The
    // length 0x13 is 19: two bytes for itself, one for the table's number and 16 counts, each 255,
    // which gives the 4080 codes.
    lateDamage.insert(lateDamage.end(), {0xFF, 0xC4, 0x00, 0x13, 0x00});
    lateDamage.insert(lateDamage.end(), 16, 0xFF);
    lateDamage.insert(lateDamage.end(), {0xFF, 0xD9});
    WriteBytes(dir / "late.jpg", lateDamage);
    ASSERT_FALSE(picture::ReadJpegFile(dir / "late.jpg").ok()) << "read whole it fails too";

    struct Case {
        const char* name;
        fs::path input;
        fs::path page;
        const char* reason;
    };
    // The first two inputs fail at the start, the third only when the page is nearly done, and the
    // fourth has a good input but nowhere to put the page. Its reason stops at the opening words
    // because the rest of the message is not compared.
    const Case cases[] = {
        {"not a JPEG", dir / "text.jpg", dir / "page.jpg", "Error opening JPEG file"},
        {"missing", dir / "gone.jpg", dir / "page.jpg", "Error opening JPEG file"},
        {"damaged after the last row", dir / "late.jpg", dir / "page.jpg",
         "Error opening JPEG file"},
        {"no such folder", dir / "good.jpg", dir / "none" / "page.jpg",
         "Error storing JPEG file (cannot create "},
    };
    const Bytes old{'o', 'l', 'd'};
    for (const Case& c : cases) {
        for (const unsigned threads : {1u, 2u}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            // Put back for each round, so that a round which damaged the old page cannot affect
            // the next one.
            WriteBytes(dir / "page.jpg", old);
            const std::optional<std::string> failure =
                WriteStreamedJpegPage(c.input, c.page, {}, threads);
            // A picture that cannot be read must give a message, not the nullopt of a picture that
            // was merely not streamed. The check also guards the dereference below.
            ASSERT_TRUE(failure.has_value());
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(failure->rfind(c.reason, 0), 0u) << *failure;
            EXPECT_EQ(ReadBytes(dir / "page.jpg"), old);
            // The exact listing shows that no partly written file stays behind and that the absent
            // folder "none" was not created.
            EXPECT_EQ(dir.entries(),
                      (std::vector<std::string>{"good.jpg", "late.jpg", "page.jpg", "text.jpg"}));
        }
    }
}

}  // namespace
}  // namespace orvane::cli
