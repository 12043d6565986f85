// SPDX-License-Identifier: GPL-3.0-or-later
// The page made as a stream of rows against the page made of the whole picture.

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/page_engine.h"
#include "engine/page_helpers.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_stream.h"
#include "support/test_support.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;
using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

const fs::path kSamples = ORVANE_SAMPLES_DIR;

// The page file made of the whole picture: ReadJpegFile, MakePage and WriteJpegFile.
Bytes wholePicturePage(const fs::path& input, const PageValues& values, const TempDir& dir) {
    const picture::ReadResult read = picture::ReadJpegFile(input);
    EXPECT_TRUE(read.ok()) << orvane::testing::WordsOf(read);
    if (!read.ok()) {
        return {};
    }
    const picture::DibImage page = test::PageOf(read->image, values);
    const fs::path path = dir / "whole.jpg";
    EXPECT_TRUE(picture::WriteJpegFile(path, page.bits.data(), page.width, page.height).ok());
    Bytes bytes = ReadBytes(path);
    fs::remove(path);
    return bytes;
}

// A picture with outlines everywhere: stripes and a checkerboard of varied colours.
picture::DibImage busyPicture(std::int32_t width, std::int32_t height) {
    return MakePicture(width, height, [](std::int32_t x, std::int32_t y) {
        const bool dark = ((x / 3) + (y / 4)) % 2 == 0;
        return dark ? Bgr{static_cast<std::uint8_t>(20 + x), 40, static_cast<std::uint8_t>(3 * y)}
                    : Bgr{230, static_cast<std::uint8_t>(200 - y),
                          static_cast<std::uint8_t>(250 - x)};
    });
}

TEST(StreamPage, writesTheBytesOfTheWholePicturesPageForAnyValuesAndThreads) {
    TempDir dir;
    struct Picture {
        const char* name;
        fs::path path;
    };
    std::vector<Picture> pictures{{"chelsea (taller than the row queue)", kSamples / "chelsea.jpg"},
                                  {"coffee", kSamples / "coffee.jpg"}};
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{37, 23}, {1, 1}, {6, 3}, {3, 70}}) {
        const picture::DibImage image = busyPicture(width, height);
        const fs::path path =
            dir / ("busy-" + std::to_string(width) + "x" + std::to_string(height) + ".jpg");
        ASSERT_TRUE(picture::WriteJpegFile(path, image.bits.data(), width, height).ok());
        pictures.push_back({"generated", path});
    }
    const PageValues valueCases[] = {
        {50, 255, false}, {20, 200, true}, {0, 0, false}, {35, 128, true}, {50, 255, true}};
    for (const Picture& picture : pictures) {
        for (const PageValues& values : valueCases) {
            const Bytes expected = wholePicturePage(picture.path, values, dir);
            for (const std::int32_t threads : {1, 2, 5}) {
                SCOPED_TRACE(std::string(picture.name) + " " + picture.path.filename().string() +
                             ", pattern " + std::to_string(values.pattern) + ", tone " +
                             std::to_string(values.lineTone) +
                             (values.colorize ? ", colorized" : "") + ", threads " +
                             std::to_string(threads));
                picture::JpegRowReader reader;
                ASSERT_TRUE(reader.open(picture.path)) << reader.failure().detail;
                picture::JpegRowWriter writer;
                const fs::path page = dir / "page.jpg";
                ASSERT_TRUE(writer.start(page, reader.width(), reader.height()).ok());
                const RunOptions options = test::OnThreads(threads);
                ASSERT_EQ(StreamPage(reader, writer, values, options), StreamOutcome::Made);
                ASSERT_TRUE(writer.finish().ok());
                ASSERT_EQ(ReadBytes(page), expected);
            }
        }
    }
}

// A picture in memory, delivered top row first, that can be told to fail at a row.
class PictureSource final : public picture::RowSource {
public:
    PictureSource(const picture::DibImage& picture, std::int32_t failAt)
        : picture_(picture), failAt_(failAt) {}
    std::int32_t width() const override { return picture_.width; }
    std::int32_t height() const override { return picture_.height; }
    bool readRow(std::uint8_t* row) override {
        if (next_ == failAt_ || next_ >= picture_.height) {
            return false;
        }
        std::memcpy(row, picture_.pixel(0, picture_.height - 1 - next_), 3 * picture_.width);
        ++next_;
        return true;
    }

private:
    const picture::DibImage& picture_;
    std::int32_t failAt_;
    std::int32_t next_ = 0;
};

// Keeps the rows it takes, and refuses from a row on.
class KeepingSink final : public picture::RowSink {
public:
    KeepingSink(std::int32_t width, std::int32_t refuseAt) : width_(width), refuseAt_(refuseAt) {}
    bool writeRow(const std::uint8_t* row) override {
        ++offered;
        if (static_cast<std::int32_t>(rows.size()) == refuseAt_) {
            return false;
        }
        rows.emplace_back(row, row + 3 * width_);
        return true;
    }
    std::vector<Bytes> rows;
    int offered = 0;

private:
    std::int32_t width_;
    std::int32_t refuseAt_;
};

// A stream whose source fails at a row or whose sink refuses one (−1: neither), and what it
// must end with.
struct StreamCase {
    const char* name;
    std::int32_t sourceFailsAt;
    std::int32_t sinkRefusesAt;
    StreamOutcome outcome;
    std::size_t rowsHandedOn;
};

// Streams `picture` as `c` says and checks the outcome, that the rows handed on are the first
// rows of `page`, and that no row is offered after a refusal.
void expectStream(const picture::DibImage& picture, const PageValues& values,
                  const RunOptions& options, const picture::DibImage& page, const StreamCase& c) {
    PictureSource source(picture, c.sourceFailsAt);
    KeepingSink sink(page.width, c.sinkRefusesAt);
    EXPECT_EQ(StreamPage(source, sink, values, options), c.outcome);
    ASSERT_EQ(sink.rows.size(), c.rowsHandedOn);
    EXPECT_EQ(sink.offered,
              static_cast<int>(sink.rows.size()) + (c.outcome == StreamOutcome::SinkFailed ? 1 : 0))
        << "no row is offered after a refusal";
    for (std::size_t y = 0; y < sink.rows.size(); ++y) {
        const std::uint8_t* want = page.pixel(0, page.height - 1 - static_cast<int>(y));
        ASSERT_EQ(sink.rows[y], Bytes(want, want + 3 * page.width)) << "page row " << y;
    }
}

TEST(StreamPage, endsWhereTheSourceOrTheSinkFailsWithTheRowsMadeBeforeHandedOn) {
    // Taller than the row queue, so that the decoding thread runs ahead of a failing sink.
    const picture::DibImage picture = busyPicture(17, 90);
    const PageValues values{30, 200, true};
    const picture::DibImage page = test::PageOf(picture, values);
    // The page row y needs the picture rows up to y + 2: a source that fails at row k has
    // let k − 2 page rows through, on one thread and on two (where the page rows made ahead of
    // the failure are still handed on).
    const StreamCase cases[] = {
        {"whole", -1, -1, StreamOutcome::Made, 90},
        {"source fails at once", 0, -1, StreamOutcome::SourceFailed, 0},
        {"source fails in the middle", 50, -1, StreamOutcome::SourceFailed, 48},
        {"source fails at the last row", 89, -1, StreamOutcome::SourceFailed, 87},
        {"sink refuses the first row", -1, 0, StreamOutcome::SinkFailed, 0},
        {"sink refuses in the middle", -1, 61, StreamOutcome::SinkFailed, 61},
    };
    for (const StreamCase& c : cases) {
        for (const std::int32_t threads : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            const RunOptions options = test::OnThreads(threads);
            expectStream(picture, values, options, page, c);
        }
    }
}

// A page made for paper streams too, on one thread or with the picture decoded and the page
// drawn on a second one: the picture's rows all come in before the first page row goes out,
// then the page rows of MakePage's page, which has the print's size.
TEST(StreamPage, makesThePageForPaperOfTheWholePicture) {
    const picture::DibImage picture = busyPicture(90, 60);
    PenSettings paper;
    paper.paper = layout::Paper::A5;
    paper.lineMm = kBoldLineMm;
    for (const bool colorize : {false, true}) {
        PageValues values{30, 200, colorize};
        values.pen = paper;
        const picture::DibImage page = test::PageOf(picture, values);
        const PageSize size = PageSizeOf(picture.width, picture.height, values);
        ASSERT_EQ(page.width, size.width);
        ASSERT_EQ(page.height, size.height);
        const StreamCase cases[] = {
            {"whole", -1, -1, StreamOutcome::Made, static_cast<std::size_t>(size.height)},
            {"source fails at the last row", 59, -1, StreamOutcome::SourceFailed, 0},
            {"sink refuses in the middle", -1, 700, StreamOutcome::SinkFailed, 700},
        };
        for (const StreamCase& c : cases) {
            for (const std::int32_t threads : {1, 2}) {
                SCOPED_TRACE(std::string(c.name) + (colorize ? ", colorized" : "") + ", threads " +
                             std::to_string(threads));
                const RunOptions options = test::OnThreads(threads);
                expectStream(picture, values, options, page, c);
            }
        }
    }
}

// A source that throws where a reader runs out of memory.
class ThrowingSource final : public picture::RowSource {
public:
    std::int32_t width() const override { return 8; }
    std::int32_t height() const override { return 40; }
    bool readRow(std::uint8_t* row) override {
        if (++read_ == 20) {
            throw std::runtime_error("no rows left");
        }
        std::memset(row, 100, 24);
        return true;
    }

private:
    int read_ = 0;
};

TEST(StreamPage, passesOnWhatTheSourceThrowsOnEitherThread) {
    PageValues paper;
    paper.pen = PenSettings{};
    for (const PageValues& values : {PageValues{}, paper}) {
        for (const std::int32_t threads : {1, 2}) {
            SCOPED_TRACE(::testing::Message()
                         << "threads " << threads << (values.pen ? ", for paper" : ""));
            ThrowingSource source;
            KeepingSink sink(8, -1);
            const RunOptions options = test::OnThreads(threads);
            EXPECT_THROW(StreamPage(source, sink, values, options), std::runtime_error);
        }
    }
}

TEST(StreamPage, aJpegDamagedAfterItsLastRowFailsAsItsSource) {
    TempDir dir;
    const picture::DibImage image = busyPicture(40, 48);
    ASSERT_TRUE(picture::WriteJpegFile(dir / "good.jpg", image.bits.data(), 40, 48).ok());
    const Bytes good = ReadBytes(dir / "good.jpg");
    // Complete rows, then a Huffman table that cannot be (4080 codes) before the end: libjpeg
    // only meets it after the last row, when the page has been made all but its end.
    Bytes lateDamage(good.begin(), good.end() - 2);
    lateDamage.insert(lateDamage.end(), {0xFF, 0xC4, 0x00, 0x13, 0x00});
    lateDamage.insert(lateDamage.end(), 16, 0xFF);
    lateDamage.insert(lateDamage.end(), {0xFF, 0xD9});
    WriteBytes(dir / "late.jpg", lateDamage);
    ASSERT_FALSE(picture::ReadJpegFile(dir / "late.jpg").ok()) << "read whole it fails too";
    for (const std::int32_t threads : {1, 2}) {
        SCOPED_TRACE(threads);
        picture::JpegRowReader reader;
        ASSERT_TRUE(reader.open(dir / "late.jpg"));
        KeepingSink sink(40, -1);
        const RunOptions options = test::OnThreads(threads);
        EXPECT_EQ(StreamPage(reader, sink, {}, options), StreamOutcome::SourceFailed);
        EXPECT_EQ(reader.failure().kind, ErrorKind::JpegRead);
    }
}

}  // namespace
}  // namespace orvane::engine
