// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/jpeg_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "picture/jpeg_codec.h"
#include "support/jpeg_files.h"
#include "support/test_support.h"

namespace orvane::picture {
namespace {

using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Holds the row-by-row JPEG reader and writer to the whole-file functions: rows read singly must
// equal ReadJpegFile's, and a file written row by row must equal WriteJpegFile's byte for byte.
// Pictures are kept bottom-up in memory while rows travel top first, so rowOf turns the order
// round for both halves. A reader is opened before its rows are read; a writer is started, given
// exactly as many rows as the height, then finished once. The failure tests check what is reported
// and what is left in the folder.
const std::filesystem::path kSamples = ORVANE_SAMPLES_DIR;

// A file of a kind the program's own writer never makes (grey, CMYK), written by libjpeg.
void encodeWithLibjpeg(const std::filesystem::path& path, int width, int height,
                       orvane::testing::JpegColours colours, const Bytes& samples) {
    orvane::testing::JpegSettings settings;
    settings.colours = colours;
    settings.adobeMarker = 1;
    WriteBytes(path, orvane::testing::EncodeJpeg(width, height, settings, samples));
}

// A picture in which every row and column differs, so a row out of place shows.
DibImage gradient(std::int32_t width, std::int32_t height) {
    return MakePicture(width, height, [](std::int32_t x, std::int32_t y) {
        // The casts keep the low eight bits: at x 36, y 22 blue is 252 + 66 = 318, stored as 62.
        // Because 11 is odd, green still differs between any two rows of a picture up to 256 rows
        // high.
        return Bgr{static_cast<std::uint8_t>(7 * x + 3 * y), static_cast<std::uint8_t>(11 * y),
                   static_cast<std::uint8_t>(x * y + 40)};
    });
}

// The pixel bytes of picture row y (top first) of a bottom-up picture.
Bytes rowOf(const DibImage& picture, std::int32_t y) {
    // Row 0 in memory is the bottom one: with a height of 23, picture row 0 is memory row 22 and
    // picture row 22 is memory row 0.
    const std::uint8_t* row = picture.pixel(0, picture.height - 1 - y);
    // Copies the pixel bytes alone, 111 for a width of 37, so fill bytes at the end of a stored
    // row never enter a comparison.
    return Bytes(row, row + 3 * picture.width);
}

// Every row the reader delivers, top first; fails the test when it stops early.
std::vector<Bytes> readAllRows(JpegRowReader& reader) {
    std::vector<Bytes> rows;
    for (std::int32_t y = 0; y < reader.height(); ++y) {
        Bytes row(3 * static_cast<std::size_t>(reader.width()));
        // Asked before the read, nextRow must equal the number of rows already delivered.
        EXPECT_EQ(reader.nextRow(), y);
        if (!reader.readRow(row.data())) {
            // The ASSERT macros cannot be used in a function that returns a value, so the failure
            // is recorded and a short list returned. Callers that index the list check its size
            // first.
            ADD_FAILURE() << "row " << y << ": " << reader.failure().detail;
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Expects the reader's rows of `path` to be ReadJpegFile's, and nothing after the last.
void expectRowsOfReadJpegFile(const std::filesystem::path& path) {
    const ReadResult whole = ReadJpegFile(path);
    // A failed ASSERT leaves only this helper; the calling test records the failure and goes on to
    // its next step.
    ASSERT_TRUE(whole.ok()) << orvane::testing::WordsOf(whole);
    JpegRowReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.failure().detail;
    ASSERT_EQ(reader.width(), whole->image.width);
    ASSERT_EQ(reader.height(), whole->image.height);
    // Files given to this helper must report orientation 1; a file tagged as turned needs a test
    // of its own.
    EXPECT_EQ(reader.orientation(), 1);
    const std::vector<Bytes> rows = readAllRows(reader);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(whole->image.height));
    for (std::int32_t y = 0; y < whole->image.height; ++y) {
        ASSERT_EQ(rows[y], rowOf(whole->image, y)) << "row " << y;
    }
    // A full row's space, so that a reader wrongly delivering one more row fails the check without
    // writing past the buffer.
    Bytes extra(3 * static_cast<std::size_t>(reader.width()));
    EXPECT_FALSE(reader.readRow(extra.data()));
}

TEST(JpegRowReader, deliversTheRowsOfReadJpegFileTopFirst) {
    TempDir dir;
    struct Case {
        const char* name;
        // Called only when its case runs, so the file is made under that case's trace. The lambdas
        // hold `dir` by reference, so it has to be declared before the table and outlive it.
        std::function<std::filesystem::path()> make;
    };
    const Case cases[] = {
        // Photographs with subsampled chroma: rows come out of libjpeg's upsampling.
        {"chelsea", [] { return kSamples / "chelsea.jpg"; }},
        {"coffee", [] { return kSamples / "coffee.jpg"; }},
        {"odd-sized page",
         [&] {
             // Neither 37 nor 23 is a multiple of 8, so the JPEG blocks at the right and bottom
             // edges are only partly covered by the picture.
             const DibImage picture = gradient(37, 23);
             EXPECT_TRUE(WriteJpegFile(dir / "page.jpg", picture.bits.data(), 37, 23).ok());
             return dir / "page.jpg";
         }},
        {"one pixel",
         [&] {
             const DibImage picture = gradient(1, 1);
             EXPECT_TRUE(WriteJpegFile(dir / "dot.jpg", picture.bits.data(), 1, 1).ok());
             return dir / "dot.jpg";
         }},
        {"grey",
         [&] {
             Bytes samples;
             // One sample for each pixel, the last being 116 * 2 = 232, so nothing wraps. The
             // reader must still deliver three bytes a pixel, as readAllRows sizes its rows.
             for (int i = 0; i < 13 * 9; ++i) {
                 samples.push_back(static_cast<std::uint8_t>(i * 2));
             }
             encodeWithLibjpeg(dir / "grey.jpg", 13, 9, orvane::testing::JpegColours::Grey,
                               samples);
             return dir / "grey.jpg";
         }},
        {"cmyk",
         [&] {
             Bytes samples;
             // Four samples for each pixel. The first wraps from the 14th pixel on (20 * 13 = 260
             // becomes 4); the fourth falls from 255 to 78 without wrapping.
             for (int i = 0; i < 10 * 6; ++i) {
                 samples.insert(samples.end(), {static_cast<std::uint8_t>(20 * i), 100, 50,
                                                static_cast<std::uint8_t>(255 - 3 * i)});
             }
             encodeWithLibjpeg(dir / "cmyk.jpg", 10, 6, orvane::testing::JpegColours::Cmyk,
                               samples);
             return dir / "cmyk.jpg";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRowsOfReadJpegFile(c.make());
    }
}

// Orientation 6 is a quarter turn, so a reader that applied it would report 16 × 24. The picture
// is not square so that this shows in the size as well as in the rows.
TEST(JpegRowReader, reportsTheExifOrientationAndLeavesTheRowsAsStored) {
    TempDir dir;
    const DibImage picture = gradient(24, 16);
    ASSERT_TRUE(WriteJpegFile(dir / "plain.jpg", picture.bits.data(), 24, 16).ok());
    const Bytes plain = ReadBytes(dir / "plain.jpg");
    WriteBytes(dir / "turned.jpg", orvane::testing::WithExifOrientation(plain, 6));

    // The reference is read from the untagged file, so the comparison does not depend on what
    // ReadJpegFile does with an orientation.
    const ReadResult stored = ReadJpegFile(dir / "plain.jpg");
    ASSERT_TRUE(stored.ok());
    JpegRowReader reader;
    ASSERT_TRUE(reader.open(dir / "turned.jpg")) << reader.failure().detail;
    EXPECT_EQ(reader.orientation(), 6);
    EXPECT_EQ(reader.width(), 24);
    EXPECT_EQ(reader.height(), 16);
    const std::vector<Bytes> rows = readAllRows(reader);
    ASSERT_EQ(rows.size(), 16u);
    for (std::int32_t y = 0; y < 16; ++y) {
        EXPECT_EQ(rows[y], rowOf(stored->image, y)) << "row " << y;
    }
}

TEST(JpegRowReader, refusesWhatIsNoJpegFile) {
    TempDir dir;
    struct Case {
        const char* name;
        const Bytes* content;  // null: the file does not exist
        const char* detail;    // the reason told; any when null
    };
    const Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'};
    // A file that exists with no bytes in it, as opposed to the null content of the missing file.
    const Bytes empty;
    const Bytes onlySoi{0xFF, 0xD8};
    const DibImage picture = gradient(16, 16);
    ASSERT_TRUE(WriteJpegFile(dir / "whole.jpg", picture.bits.data(), 16, 16).ok());
    const Bytes whole = ReadBytes(dir / "whole.jpg");
    const Bytes headerCut(whole.begin(), whole.begin() + 100);  // inside the tables
    for (const Case& c :
         {Case{"png", &png, "not a JPEG file"}, Case{"empty", &empty, "not a JPEG file"},
          Case{"only SOI", &onlySoi, nullptr}, Case{"header cut", &headerCut, nullptr},
          Case{"missing", nullptr, "No such file or directory"}}) {
        SCOPED_TRACE(c.name);
        const auto path = dir / (std::string(c.name) + ".jpg");
        if (c.content != nullptr) {
            WriteBytes(path, *c.content);
        }
        JpegRowReader reader;
        EXPECT_FALSE(reader.open(path));
        // Every case must give the same kind, the missing file included; only the detail tells
        // them apart.
        EXPECT_EQ(reader.failure().kind, ErrorKind::JpegRead);
        EXPECT_FALSE(reader.failure().detail.empty());
        if (c.detail != nullptr) {
            EXPECT_EQ(reader.failure().detail, c.detail);
        }
        Bytes row(64);
        EXPECT_FALSE(reader.readRow(row.data())) << "no rows after a failed open";
    }
}

TEST(JpegRowReader, truncatedDataKeepsTheRowsComingAndTellsTheDamage) {
    TempDir dir;
    const DibImage picture = gradient(40, 48);
    ASSERT_TRUE(WriteJpegFile(dir / "whole.jpg", picture.bits.data(), 40, 48).ok());
    const Bytes whole = ReadBytes(dir / "whole.jpg");
    // Multiplies before dividing, so the cut is at two thirds rounded down: 1000 bytes would keep
    // 666.
    WriteBytes(dir / "cut.jpg", Bytes(whole.begin(), whole.begin() + whole.size() * 2 / 3));

    JpegRowReader reader;
    ASSERT_TRUE(reader.open(dir / "cut.jpg")) << reader.failure().detail;
    // Opening alone does not reveal the damage; the warning is expected only after the rows have
    // been read.
    EXPECT_TRUE(reader.warning().empty());
    // The damaged rows are what libjpeg makes of them, the same for both readers.
    expectRowsOfReadJpegFile(dir / "cut.jpg");
    // The helper above read through a reader of its own, so this one still stands at row 0. The
    // rows are dropped: what counts is that all 48 come and that reading them sets the warning.
    readAllRows(reader);
    EXPECT_FALSE(reader.warning().empty());
}

// ---------------------------------------------------------------------------------------------

// Pushes the rows of `picture` top first; false as soon as the writer refuses one.
bool writeRows(JpegRowWriter& writer, const DibImage& picture, std::int32_t count) {
    for (std::int32_t y = 0; y < count; ++y) {
        // The temporary row lives until the end of this full expression, so its pointer is valid
        // for the length of the call only.
        if (!writer.writeRow(rowOf(picture, y).data())) {
            return false;
        }
    }
    return true;
}

TEST(JpegRowWriter, writesTheBytesOfWriteJpegFile) {
    TempDir dir;
    // All sizes share one folder, so from the second on the writer replaces the rows.jpg of the
    // size before.
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{1, 1}, {37, 23}, {64, 17}, {5, 40}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const DibImage picture = gradient(width, height);
        ASSERT_TRUE(WriteJpegFile(dir / "whole.jpg", picture.bits.data(), width, height).ok());
        JpegRowWriter writer;
        const WriteResult started = writer.start(dir / "rows.jpg", width, height);
        ASSERT_TRUE(started.ok()) << orvane::testing::WordsOf(started);
        ASSERT_TRUE(writeRows(writer, picture, height));
        // The refused row must not spoil the picture: finish still has to succeed and the bytes
        // still have to match.
        EXPECT_FALSE(writer.writeRow(rowOf(picture, 0).data())) << "a row beyond the last";
        const WriteResult finished = writer.finish();
        ASSERT_TRUE(finished.ok()) << orvane::testing::WordsOf(finished);
        EXPECT_EQ(ReadBytes(dir / "rows.jpg"), ReadBytes(dir / "whole.jpg"));
        EXPECT_FALSE(writer.finish().ok()) << "a second finish";
    }
}

TEST(JpegRowWriter, leavesNothingUnlessFinishedAndKeepsTheOldFile) {
    const DibImage picture = gradient(20, 12);
    const Bytes old{'o', 'l', 'd'};
    struct Case {
        const char* name;
        std::int32_t rowsGiven;
        bool finish;
    };
    for (const Case& c :
         {Case{"abandoned after some rows", 5, false}, Case{"abandoned before any row", 0, false},
          Case{"finished with rows missing", 11, true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir / "page.jpg", old);
        {
            // The inner block ends the writer's life before the folder is looked at, since an
            // abandoned writer has only its destructor to clear up in.
            JpegRowWriter writer;
            ASSERT_TRUE(writer.start(dir / "page.jpg", 20, 12).ok());
            ASSERT_TRUE(writeRows(writer, picture, c.rowsGiven));
            if (c.finish) {
                const WriteResult finished = writer.finish();
                EXPECT_FALSE(finished.ok());
                EXPECT_NE(orvane::testing::WordsOf(finished).find("page.jpg"), std::string::npos)
                    << orvane::testing::WordsOf(finished);
                // Checked while the writer is still alive: a failed finish must clear up by itself
                // and not leave that to the destructor.
                EXPECT_EQ(dir.entries(), std::vector<std::string>{"page.jpg"});
            }
        }
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"page.jpg"});
        // Holds only if the writer leaves the old file untouched until finish succeeds.
        EXPECT_EQ(ReadBytes(dir / "page.jpg"), old);
    }
}

TEST(JpegRowWriter, refusesAMissingFolderAndSizesWithoutPixels) {
    TempDir dir;
    {
        JpegRowWriter writer;
        const WriteResult started = writer.start(dir / "none" / "page.jpg", 8, 8);
        EXPECT_FALSE(started.ok());
        EXPECT_NE(orvane::testing::WordsOf(started).find("cannot create"), std::string::npos)
            << orvane::testing::WordsOf(started);
        // 24 bytes are one row of 8 pixels. After a failed start both calls must report failure.
        EXPECT_FALSE(writer.writeRow(Bytes(24).data()));
        EXPECT_FALSE(writer.finish().ok());
    }
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 5}, {5, 0}, {-1, 1}}) {
        JpegRowWriter writer;
        EXPECT_FALSE(writer.start(dir / "page.jpg", width, height).ok())
            << width << " x " << height;
    }
    // Covers both parts: the missing folder was not created, and no refused size left a file
    // behind.
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace orvane::picture
