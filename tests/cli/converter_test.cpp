// SPDX-License-Identifier: GPL-3.0-or-later
// The converter as a user runs it: the real program on real files in a temporary folder.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "adjust/adj_file.h"
#include "cli/converter.h"
#include "engine/pipeline.h"
#include "picture/bmp_reader.h"
#include "picture/jpeg_codec.h"
#include "picture/lossless_writers.h"
#include "support/test_support.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;
using orvane::testing::Bgr;
using orvane::testing::MakePicture;
using orvane::testing::ReadBytes;
using orvane::testing::TempDir;

struct Outcome {
    int status = -1;
    std::string err;
};

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

Outcome runConvert(const TempDir& dir, const std::vector<std::string>& args) {
    std::string command = quoted(ORVANE_CONVERT_PATH);
    for (const auto& arg : args) {
        // Appended in two steps: `" " + quoted(arg)` makes GCC 12 at -O3 warn of an
        // overlapping copy that cannot happen.
        command += ' ';
        command += quoted(arg);
    }
    const fs::path errFile = dir.path().parent_path() / (dir.path().filename().string() + ".err");
    command += " 2>" + quoted(errFile.string()) + " >/dev/null </dev/null";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const auto bytes = ReadBytes(errFile);
    outcome.err.assign(bytes.begin(), bytes.end());
    fs::remove(errFile);
    return outcome;
}

// A picture with a dark square on a light ground: its page has outlines.
picture::DibImage squarePicture(std::int32_t width, std::int32_t height) {
    return MakePicture(width, height, [&](std::int32_t x, std::int32_t y) {
        const bool inside =
            x > width / 4 && x < 3 * width / 4 && y > height / 4 && y < 3 * height / 4;
        return inside ? Bgr{40, 60, 200} : Bgr{230, 220, 210};
    });
}

void writeBmp(const fs::path& path, const picture::DibImage& image) {
    ASSERT_TRUE(picture::WriteBmpFile(path, image.bits.data(), image.width, image.height).ok);
}
void writeJpeg(const fs::path& path, const picture::DibImage& image) {
    ASSERT_TRUE(picture::WriteJpegFile(path, image.bits.data(), image.width, image.height).ok);
}

// The page the engine makes of `image` with these values, toned as a saved page is.
std::vector<std::uint8_t> expectedPage(const picture::DibImage& image, std::int32_t pattern,
                                       std::int32_t tone, bool colorize) {
    engine::ConversionState state;
    state.width = image.width;
    state.height = image.height;
    state.sourceBits = image.bits.data();
    state.pattern = pattern;
    state.setLineTone(tone);
    state.colorize = colorize ? 1 : 0;
    engine::RunStages(state, true);
    return {state.outputRows.data(), state.outputRows.data() + state.outputRows.size()};
}

TEST(Converter, writesThePageOfEachPictureInTheChosenFormatAndName) {
    struct Case {
        std::vector<std::string> options;
        const char* page;
    };
    const Case cases[] = {
        {{}, "photo_nri.jpg"},
        {{"--colorize"}, "photo_nri-c.jpg"},
        {{"--format", "png"}, "photo_nri.png"},
        {{"--format=bmp", "--colorize"}, "photo_nri-c.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        TempDir dir;
        writeBmp(dir / "photo.bmp", squarePicture(40, 30));
        std::vector<std::string> args = c.options;
        args.push_back((dir / "photo.bmp").string());
        const Outcome outcome = runConvert(dir, args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"photo.adj", "photo.bmp", c.page}));
    }
}

TEST(Converter, losslessPageHoldsExactlyWhatTheEngineComposes) {
    TempDir dir;
    const picture::DibImage image = squarePicture(37, 23);  // odd width: rows have fill bytes
    writeBmp(dir / "p.bmp", image);
    const Outcome outcome = runConvert(dir, {"--pattern", "20", "--tone", "200", "--colorize",
                                             "--format", "bmp", (dir / "p.bmp").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    const auto page = picture::ReadBmpFile(dir / "p_nri-c.bmp");
    ASSERT_TRUE(page.ok()) << page.detail;
    ASSERT_EQ(page.picture->width, 37);
    ASSERT_EQ(page.picture->height, 23);
    std::vector<std::uint8_t> expected = expectedPage(image, 20, 200, true);
    const auto& bits = page.picture->bits;
    // Compare the pixels; the file's fill bytes are zero by construction.
    const std::size_t stride = static_cast<std::size_t>(picture::StrideFor(37));
    for (std::size_t row = 0; row < 23; ++row) {
        for (std::size_t i = 0; i < 37 * 3; ++i) {
            ASSERT_EQ(bits.data()[row * stride + i], expected[row * stride + i]) << row << "," << i;
        }
    }
    // And the page really has outlines of the line tone blended with the picture.
    EXPECT_NE(std::count(expected.begin(), expected.end(), 255),
              static_cast<long>(expected.size()));

    // The PNG page starts with PNG's signature.
    ASSERT_EQ(runConvert(dir, {"--format", "png", (dir / "p.bmp").string()}).status, 0);
    const auto png = ReadBytes(dir / "p_nri.png");
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
}

TEST(Converter, folderWithABrokenPictureConvertsTheOthersAndFails) {
    TempDir dir;
    fs::create_directory(dir / "pics");
    writeBmp(dir / "pics" / "a.bmp", squarePicture(20, 20));
    writeJpeg(dir / "pics" / "b.JPG", squarePicture(24, 16));
    testing::WriteBytes(dir / "pics" / "broken.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'g'});
    testing::WriteBytes(dir / "pics" / "notes.txt", {'x'});
    // A page of an earlier run is not taken for a picture.
    writeJpeg(dir / "pics" / "old_nri.jpg", squarePicture(8, 8));
    fs::create_directory(dir / "pages");

    const Outcome outcome = runConvert(
        dir, {"--jobs", "2", "--out", (dir / "pages").string(), (dir / "pics").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("broken.jpg: Error opening JPEG file"), std::string::npos)
        << outcome.err;
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(dir / "pages")) {
        pages.push_back(entry.path().filename().string());
    }
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<std::string>{"a.adj", "a_nri.jpg", "b.adj", "b_nri.jpg"}));
    // Not a terminal: one line per converted picture.
    EXPECT_NE(outcome.err.find("a.bmp -> "), std::string::npos) << outcome.err;
}

TEST(Converter, reportsUnreadableAndUnsupportedPicturesByName) {
    TempDir dir;
    testing::WriteBytes(dir / "flat.bmp", {'B', 'M', 0, 0});
    testing::WriteBytes(dir / "image.png", {0x89, 'P', 'N', 'G'});
    const Outcome outcome = runConvert(
        dir,
        {(dir / "flat.bmp").string(), (dir / "image.png").string(), (dir / "gone.jpg").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(
                  "flat.bmp: 画像が開けません。 もう一度開き直すかプログラムを再起動して下さい。"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("image.png: このファイル形式には対応していません。"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("gone.jpg: Error opening JPEG file"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"flat.bmp", "image.png"}));
}

TEST(Converter, neverWritesOverAPictureItReads) {
    TempDir dir;
    writeJpeg(dir / "cat.jpg", squarePicture(16, 16));
    writeJpeg(dir / "cat_nri.jpg", squarePicture(10, 10));  // a picture the user named so
    const auto before = ReadBytes(dir / "cat_nri.jpg");
    const Outcome outcome =
        runConvert(dir, {(dir / "cat.jpg").string(), (dir / "cat_nri.jpg").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("cat_nri.jpg would overwrite a picture"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(ReadBytes(dir / "cat_nri.jpg"), before);
    EXPECT_TRUE(fs::exists(dir / "cat_nri_nri.jpg"));

    // Two pictures that would share one page name: the second is not written over the first.
    TempDir twins;
    writeBmp(twins / "a.bmp", squarePicture(12, 12));
    writeJpeg(twins / "a.jpg", squarePicture(12, 12));
    const Outcome shared = runConvert(twins, {twins.path().string()});
    EXPECT_EQ(shared.status, 1);
    EXPECT_NE(shared.err.find("already written for another picture"), std::string::npos)
        << shared.err;
}

TEST(Converter, usageErrorsExitWithTwoAndHelpWithZero) {
    TempDir dir;
    const Outcome bad = runConvert(dir, {"--tone", "300", "x.jpg"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--tone"), std::string::npos) << bad.err;
    EXPECT_EQ(runConvert(dir, {}).status, 2);
    EXPECT_EQ(runConvert(dir, {"--help"}).status, 0);
}

TEST(Converter, unwritableOutputFolderFailsAndLeavesNothing) {
    TempDir dir;
    writeBmp(dir / "p.bmp", squarePicture(12, 12));
    testing::WriteBytes(dir / "file", {'x'});
    const Outcome outcome =
        runConvert(dir, {"--out", (dir / "file" / "sub").string(), (dir / "p.bmp").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"file", "p.bmp"}));
}

TEST(Converter, onATerminalProgressIsOneBarRedrawnInPlace) {
    TempDir dir;
    writeBmp(dir / "a.bmp", squarePicture(12, 12));
    writeBmp(dir / "b.bmp", squarePicture(12, 12));
    testing::WriteBytes(dir / "c.bmp", {'B', 'M'});
    ConvertOptions options;
    options.inputs = {dir.path()};
    options.jobs = 1;
    std::ostringstream err;
    EXPECT_EQ(RunConverter(options, err, /*terminal=*/true), 1);
    const std::string text = err.str();
    // The bar starts empty, is redrawn with a carriage return after each picture, and ends full
    // on its own line; a failure is written over the bar on a line of its own.
    EXPECT_NE(text.find("\r[" + std::string(30, ' ') + "] 0/3"), std::string::npos) << text;
    EXPECT_NE(text.find("\r[" + std::string(30, '=') + "] 3/3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\033[Korvane-convert: " + (dir / "c.bmp").string() + ": "),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find(" -> "), std::string::npos) << "no per-picture lines on a terminal";
}

TEST(FileNames, followThePictureStemFormatFolderAndOptions) {
    ConvertOptions options;
    ConversionJob job = NamesFor("/p/a.b/photo.JPG", options);
    EXPECT_EQ(job.page, fs::path("/p/a.b/photo_nri.jpg"));
    EXPECT_EQ(job.adj, fs::path("/p/a.b/photo.adj"));
    EXPECT_FALSE(job.composite.has_value());
    options.colorize = true;
    options.format = PageFormat::Png;
    options.outDir = "/out";
    options.withPicture = true;
    options.writeAdj = false;
    job = NamesFor("/p/photo.bmp", options);
    EXPECT_EQ(job.page, fs::path("/out/photo_nri-c.png"));
    EXPECT_EQ(job.composite, fs::path("/out/photo_nrie-c.png"));
    EXPECT_FALSE(job.adj.has_value());
}

TEST(Converter, writesTheValuesUsedBesideThePageUnlessToldNotTo) {
    TempDir dir;
    writeBmp(dir / "p.bmp", squarePicture(12, 12));
    ASSERT_EQ(runConvert(dir, {"--pattern", "7", "--tone", "99", (dir / "p.bmp").string()}).status,
              0);
    EXPECT_EQ(ReadBytes(dir / "p.adj"), ([] {
                  const std::string text = adjust::FormatAdj(7, 99);
                  return std::vector<std::uint8_t>(text.begin(), text.end());
              })());
    TempDir other;
    writeBmp(other / "p.bmp", squarePicture(12, 12));
    ASSERT_EQ(runConvert(other, {"--no-adj", (other / "p.bmp").string()}).status, 0);
    EXPECT_EQ(other.entries(), (std::vector<std::string>{"p.bmp", "p_nri.jpg"}));
}

TEST(Converter, valuesComeFromTheOptionsTheAdjOptionOrThePicturesOwnFile) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool ownAdj;  // the picture has its own ADJ file holding 12 and 34
        std::pair<int, int> used;
    };
    const Case cases[] = {
        {"defaults", {}, false, {50, 255}},
        {"ownFile", {}, true, {12, 34}},
        {"optionWinsOverOwnFile", {"--pattern", "3"}, true, {3, 255}},
        {"adjOption", {"--adj", "GIVEN"}, true, {40, 255}},  // 40 and a clamped 300
        {"adjThenOption", {"--adj", "GIVEN", "--tone", "5"}, false, {40, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const picture::DibImage image = squarePicture(16, 16);
        writeBmp(dir / "p.bmp", image);
        if (c.ownAdj) {
            ASSERT_TRUE(adjust::WriteAdjFile(dir / "p.adj", 12, 34));
        }
        ASSERT_TRUE(adjust::WriteAdjFile(dir / "given.txt", 40, 300));
        std::vector<std::string> args;
        for (const std::string& option : c.options) {
            args.push_back(option == "GIVEN" ? (dir / "given.txt").string() : option);
        }
        args.push_back("--format=bmp");
        args.push_back((dir / "p.bmp").string());
        const Outcome outcome = runConvert(dir, args);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const auto written = adjust::ReadAdjFile(dir / "p.adj");
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(std::pair(*written->pattern, *written->lineTone), c.used);
        const auto page = picture::ReadBmpFile(dir / "p_nri.bmp");
        ASSERT_TRUE(page.ok());
        const auto expected = expectedPage(image, c.used.first, c.used.second, false);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), page.picture->bits.data()));
    }
    TempDir dir;
    const Outcome missing = runConvert(dir, {"--adj", (dir / "none.adj").string(), "x.jpg"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.adj"), std::string::npos) << missing.err;
}

TEST(Converter, pageWithPictureIsLaidOutAsTheWindowSavesIt) {
    TempDir dir;
    const picture::DibImage wide = squarePicture(30, 20);
    const picture::DibImage tall = squarePicture(20, 30);
    writeBmp(dir / "wide.bmp", wide);
    writeBmp(dir / "tall.bmp", tall);
    const Outcome outcome = runConvert(
        dir, {"--with-picture", "--colorize", "--format", "bmp", "--no-adj", dir.path().string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"tall.bmp", "tall_nri-c.bmp", "tall_nrie-c.bmp", "wide.bmp",
                                        "wide_nri-c.bmp", "wide_nrie-c.bmp"}));
    for (const auto* image : {&wide, &tall}) {
        const bool stacked = image->width >= image->height;
        const auto composite =
            picture::ReadBmpFile(dir / (stacked ? "wide_nrie-c.bmp" : "tall_nrie-c.bmp"));
        ASSERT_TRUE(composite.ok());
        const auto page =
            picture::ReadBmpFile(dir / (stacked ? "wide_nri-c.bmp" : "tall_nri-c.bmp"));
        ASSERT_TRUE(page.ok());
        EXPECT_EQ(composite.picture->width, stacked ? image->width : 2 * image->width);
        EXPECT_EQ(composite.picture->height, stacked ? 2 * image->height : image->height);
        for (std::int32_t y = 0; y < image->height; ++y) {
            for (std::int32_t x = 0; x < image->width; ++x) {
                const std::int32_t pageX = stacked ? x : image->width + x;
                const std::int32_t pageY = stacked ? image->height + y : y;
                ASSERT_EQ(testing::PixelAt(*composite.picture, x, y),
                          testing::PixelAt(*image, x, y));
                ASSERT_EQ(testing::PixelAt(*composite.picture, pageX, pageY),
                          testing::PixelAt(*page.picture, x, y));
            }
        }
    }
}

// The JPEG page file the window's way gives: the picture read whole, a toned run, WriteJpegFile.
std::vector<std::uint8_t> expectedJpegPage(const picture::DibImage& image, std::int32_t pattern,
                                           std::int32_t tone, bool colorize, const TempDir& dir) {
    const std::vector<std::uint8_t> rows = expectedPage(image, pattern, tone, colorize);
    const fs::path path = dir / "expected.jpg";
    EXPECT_TRUE(picture::WriteJpegFile(path, rows.data(), image.width, image.height).ok);
    auto bytes = ReadBytes(path);
    fs::remove(path);
    return bytes;
}

TEST(Converter, jpegPagesAreTheSameForAnyThreadsWhetherStreamedOrNot) {
    TempDir dir;
    fs::create_directory(dir / "pics");
    // Streamed: a photograph and a small JPEG. Read whole: a BMP picture and a JPEG that must
    // be turned upright.
    fs::copy_file(fs::path(ORVANE_SAMPLES_DIR) / "coffee.jpg", dir / "pics" / "coffee.jpg");
    writeJpeg(dir / "pics" / "small.jpg", squarePicture(29, 17));
    writeBmp(dir / "pics" / "square.bmp", squarePicture(33, 21));
    const auto plain = ReadBytes(dir / "pics" / "small.jpg");
    std::vector<std::uint8_t> turned(plain.begin(), plain.begin() + 2);
    const std::vector<std::uint8_t> app1{
        0xFF, 0xE1, 0,    34,   'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
        1,    0,    0x12, 0x01, 3,   0,   1,   0,   0, 0, 8,   0,   0,  0, 0, 0, 0, 0};
    turned.insert(turned.end(), app1.begin(), app1.end());
    turned.insert(turned.end(), plain.begin() + 2, plain.end());
    testing::WriteBytes(dir / "pics" / "turned.jpg", turned);

    std::map<std::string, std::vector<std::uint8_t>> expected;
    for (const char* name : {"coffee.jpg", "small.jpg", "turned.jpg"}) {
        const auto read = picture::ReadJpegFile(dir / "pics" / name);
        ASSERT_TRUE(read.ok()) << name;
        expected[fs::path(name).stem().string() + "_nri-c.jpg"] =
            expectedJpegPage(*read.picture, 30, 180, true, dir);
    }
    const auto bmp = picture::ReadBmpFile(dir / "pics" / "square.bmp");
    ASSERT_TRUE(bmp.ok());
    expected["square_nri-c.jpg"] = expectedJpegPage(*bmp.picture, 30, 180, true, dir);

    for (const char* threads : {"1", "2", "3"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        const fs::path out = dir / (std::string("out") + threads);
        const Outcome outcome = runConvert(
            dir, {"--threads", threads, "--jobs", "2", "--colorize", "--pattern", "30", "--tone",
                  "180", "--no-adj", "--out", out.string(), (dir / "pics").string()});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        for (const auto& [page, bytes] : expected) {
            EXPECT_EQ(ReadBytes(out / page), bytes) << page;
        }
    }
    // A lone picture takes every core by default; the page is the same.
    const Outcome lone =
        runConvert(dir, {"--colorize", "--pattern", "30", "--tone", "180", "--out",
                         (dir / "lone").string(), (dir / "pics" / "coffee.jpg").string()});
    ASSERT_EQ(lone.status, 0) << lone.err;
    EXPECT_EQ(ReadBytes(dir / "lone" / "coffee_nri-c.jpg"), expected["coffee_nri-c.jpg"]);
    const auto adj = adjust::ReadAdjFile(dir / "lone" / "coffee.adj");
    ASSERT_TRUE(adj.has_value());
    EXPECT_EQ(std::pair(*adj->pattern, *adj->lineTone), std::pair(30, 180));
}

TEST(Converter, streamedPageThatCannotBeWrittenLeavesNoAdjFile) {
    TempDir dir;
    writeJpeg(dir / "p.jpg", squarePicture(16, 16));
    fs::create_directory(dir / "p_nri.jpg");  // a folder where the page should go
    const Outcome outcome = runConvert(dir, {"--threads", "2", (dir / "p.jpg").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("p.jpg: Error storing JPEG file"), std::string::npos) << outcome.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"p.jpg", "p_nri.jpg"}));
}

}  // namespace
}  // namespace orvane::cli
