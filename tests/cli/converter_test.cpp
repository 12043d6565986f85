// SPDX-License-Identifier: GPL-3.0-or-later
// The converter as a user runs it: the real program on real files in a temporary folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "adjust/adj_file.h"
#include "cli/converter.h"
#include "cli_pictures.h"
#include "convert_process.h"
#include "engine/page_engine.h"
#include "picture/bmp_reader.h"
#include "picture/jpeg_codec.h"
#include "picture/lossless_writers.h"
#include "picture/picture_format.h"
#include "support/jpeg_files.h"
#include "support/test_support.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;
using orvane::testing::ReadBytes;
using orvane::testing::TempDir;

// Runs the converter on small pictures made on the spot and checks its exit status, its messages,
// the names of the files left and their bytes. runConvert starts the real program, while the
// expected pages come from the engine and the picture writers called inside the test process, so
// the two ways must agree. A few tests call RunConverter, NamesFor or EscapedForTerminal directly.
// A run normally leaves an ADJ file that a later run on the same picture reads back, so the order
// of runs within a test, and the folder they share, matter.
struct Outcome {
    int status = -1;
    std::string err;
};

// Runs the real program; standard input and output are /dev/null, standard error is captured.
Outcome runConvert(const std::vector<std::string>& args,
                   const testing::ProcessOptions& options = {}) {
    // A child ended by a signal arrives with status -1, as the signal number is dropped here; the
    // tests compare with 0, 1 or 2, so a crash still fails them.
    const testing::ProcessResult result = testing::RunConverterProcess(args, options);
    return {result.status, result.err};
}

// The assertion leaves only this helper, since gtest's ASSERT macros return from the function they
// stand in; the test itself goes on, with the failure recorded.
void writeJpeg(const fs::path& path, const picture::DibImage& image) {
    ASSERT_TRUE(picture::WriteJpegFile(path, image.bits.data(), image.width, image.height).ok());
}

// The page the engine makes of `image` with these values.
std::vector<std::uint8_t> expectedPage(const picture::DibImage& image, std::int32_t pattern,
                                       std::int32_t tone, bool colorize) {
    const engine::Page page =
        engine::MakePage({image.bits.data(), image.width, image.height}, {pattern, tone, colorize});
    // The copy holds whole rows, fill bytes included, so a byte of a pixel is found at row *
    // stride + i, and the result can be compared in one go with the bits of a BMP page read back.
    return {page.rows.data(), page.rows.data() + page.rows.size()};
}

TEST(Converter, writesThePageOfEachPictureInTheChosenFormatAndName) {
    struct Case {
        std::vector<std::string> options;
        const char* page;
    };
    // The suffix -c follows --colorize and the ending follows --format, which is JPEG by default.
    // An option's value is given both after a space and after an equals sign.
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
        const Outcome outcome = runConvert(args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"photo.adj", "photo.bmp", c.page}));
    }
}

TEST(Converter, losslessPageHoldsExactlyWhatTheEngineComposes) {
    TempDir dir;
    // 37 pixels take 111 bytes, and BMP rows are filled up to a multiple of four, so the stride is
    // 112 and one byte per row belongs to no pixel.
    const picture::DibImage image = squarePicture(37, 23);  // odd width: rows have fill bytes
    writeBmp(dir / "p.bmp", image);
    const Outcome outcome = runConvert({"--pattern", "20", "--tone", "200", "--colorize",
                                        "--format", "bmp", (dir / "p.bmp").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    const auto page = picture::ReadBmpFile(dir / "p_nri-c.bmp");
    ASSERT_TRUE(page.ok()) << orvane::testing::WordsOf(page);
    // The size is asserted before the bytes, because the loops below index both buffers by it.
    ASSERT_EQ(page->image.width, 37);
    ASSERT_EQ(page->image.height, 23);
    std::vector<std::uint8_t> expected = expectedPage(image, 20, 200, true);
    const auto& bits = page->image.bits;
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
    ASSERT_EQ(runConvert({"--format", "png", (dir / "p.bmp").string()}).status, 0);
    const auto png = ReadBytes(dir / "p_nri.png");
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
}

TEST(Converter, folderWithABrokenPictureConvertsTheOthersAndFails) {
    TempDir dir;
    fs::create_directory(dir / "pics");
    writeBmp(dir / "pics" / "a.bmp", squarePicture(20, 20));
    // The upper-case ending is recognised too, while the page gets the lower-case .jpg of the
    // chosen format.
    writeJpeg(dir / "pics" / "b.JPG", squarePicture(24, 16));
    // Nine bytes of plain text under a JPEG name: the file is tried, fails to open, and turns the
    // exit status to 1 without stopping the others.
    testing::WriteBytes(dir / "pics" / "broken.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'g'});
    testing::WriteBytes(dir / "pics" / "notes.txt", {'x'});
    // A page of an earlier run is not taken for a picture.
    writeJpeg(dir / "pics" / "old_nri.jpg", squarePicture(8, 8));
    fs::create_directory(dir / "pages");

    // Two pictures may be worked on at once, so the test does not rely on the order of the
    // messages and searches for the lines separately.
    const Outcome outcome =
        runConvert({"--jobs", "2", "--out", (dir / "pages").string(), (dir / "pics").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("broken.jpg: Error opening JPEG file"), std::string::npos)
        << outcome.err;
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(dir / "pages")) {
        pages.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no set order. The sorted list also shows what was left
    // out: nothing for broken.jpg, notes.txt or old_nri.jpg, whose page would have been
    // old_nri_nri.jpg.
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<std::string>{"a.adj", "a_nri.jpg", "b.adj", "b_nri.jpg"}));
    // Not a terminal: one line per converted picture.
    EXPECT_NE(outcome.err.find("a.bmp -> "), std::string::npos) << outcome.err;
}

TEST(Converter, reportsUnreadableAndUnsupportedPicturesByName) {
    TempDir dir;
    testing::WriteBytes(dir / "flat.bmp", {'B', 'M', 0, 0});
    testing::WriteBytes(dir / "image.gif", {'G', 'I', 'F', '8'});
    // The three pictures fail for different reasons, and as all three are reported, one failure
    // does not end the run.
    const Outcome outcome = runConvert(
        {(dir / "flat.bmp").string(), (dir / "image.gif").string(), (dir / "gone.jpg").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(
                  "flat.bmp: 画像が開けません。 もう一度開き直すかプログラムを再起動して下さい。"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("image.gif: このファイル形式には対応していません。"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("gone.jpg: Error opening JPEG file"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"flat.bmp", "image.gif"}));
}

TEST(Converter, pagesOfAnEarlierRunNamedOnTheCommandLineAreSkipped) {
    // As `orvane-convert *.jpg` run twice in one folder names them.
    TempDir dir;
    writeJpeg(dir / "cat.jpg", squarePicture(16, 16));
    // This run and the next leave the three forms of page name: _nri alone, _nrie for the page
    // with its picture, and -c for colour.
    ASSERT_EQ(runConvert({"--with-picture", (dir / "cat.jpg").string()}).status, 0);
    ASSERT_EQ(runConvert({"--colorize", (dir / "cat.jpg").string()}).status, 0);
    const std::vector<std::string> firstRun = dir.entries();
    ASSERT_EQ(firstRun, (std::vector<std::string>{"cat.adj", "cat.jpg", "cat_nri-c.jpg",
                                                  "cat_nri.jpg", "cat_nrie.jpg"}));
    std::vector<std::string> args;
    for (const std::string& name : firstRun) {
        if (name.ends_with(".jpg")) {
            args.push_back((dir / name).string());
        }
    }
    const Outcome outcome = runConvert(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    for (const char* page : {"cat_nri-c.jpg", "cat_nri.jpg", "cat_nrie.jpg"}) {
        EXPECT_NE(outcome.err.find(std::string(page) + ": skipped: a coloring page made by an "
                                                       "earlier run"),
                  std::string::npos)
            << outcome.err;
    }
    // Four names were given and three skipped, and the skipped ones are not counted: the total is
    // 1, not 4.
    EXPECT_NE(outcome.err.find("[1/1] " + (dir / "cat.jpg").string()), std::string::npos)
        << outcome.err;
    EXPECT_EQ(dir.entries(), firstRun) << "no page of a page, no ADJ file named after a page";
}

TEST(Converter, picturesOfOneStemInAFolderTakeTheirWholeNamesAsTheWindowDoes) {
    // a.bmp and a.jpg of one folder: each picture's files are named after its whole name, so
    // that neither replaces the other's, in this run and the next.
    TempDir twins;
    writeBmp(twins / "a.bmp", squarePicture(12, 12));
    writeJpeg(twins / "a.jpg", squarePicture(14, 10));
    writeBmp(twins / "b.bmp", squarePicture(12, 12));
    const Outcome first = runConvert({"--pattern", "20", twins.path().string()});
    EXPECT_EQ(first.status, 0) << first.err;
    // a.bmp and a.jpg share a stem, so their files carry the full name, as in a.bmp_nri.jpg; b.bmp
    // has no such neighbour and keeps the short form b_nri.jpg.
    const std::vector<std::string> written{"a.bmp", "a.bmp.adj", "a.bmp_nri.jpg",
                                           "a.jpg", "a.jpg.adj", "a.jpg_nri.jpg",
                                           "b.adj", "b.bmp",     "b_nri.jpg"};
    EXPECT_EQ(twins.entries(), written);
    // The folder now also holds the pages and ADJ files of the first run. The same listing
    // afterwards shows that those pages were not converted in turn.
    const Outcome again = runConvert({twins.path().string()});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(twins.entries(), written);
    // The values of the first run, read back from each picture's own ADJ file.
    EXPECT_EQ(ReadBytes(twins / "a.jpg.adj"), ([] {
                  const std::string text = adjust::FormatAdj(20, 255);
                  return std::vector<std::uint8_t>(text.begin(), text.end());
              })());
    // The window names them so too.
    for (const char* name : {"a.bmp", "a.jpg", "b.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(NamesFor(twins / name, ConvertOptions{}).page,
                  document::OutputNamesFor(twins / name).page);
    }
}

TEST(Converter, picturesOfOneNameFromTwoFoldersClashInOneOutFolderHoweverTheyAreNamed) {
    // one/pic.jpg and then two/pic.jpg, named in several ways, into one --out folder: the
    // second is not written over the first, whether or not the page exists yet.
    const char* secondNames[] = {"./two/pic.jpg", "ABSOLUTE/two/pic.jpg", "link/pic.jpg",
                                 "sub/../two/pic.jpg"};
    for (const bool pageExists : {false, true}) {
        // These are four spellings of the same file: link is a symbolic link to two, and sub/..
        // leads back to the starting folder.
        for (const char* second : secondNames) {
            SCOPED_TRACE(std::string(second) + (pageExists ? ", page exists" : ""));
            TempDir dir;
            fs::create_directory(dir / "one");
            fs::create_directory(dir / "two");
            fs::create_directory(dir / "out");
            fs::create_directory(dir / "sub");
            // The pictures have opposite shapes, 20 by 14 and 14 by 20, so a page made from the
            // wrong one cannot pass for the other.
            writeJpeg(dir / "one" / "pic.jpg", squarePicture(20, 14));
            writeJpeg(dir / "two" / "pic.jpg", squarePicture(14, 20));
            fs::create_directory_symlink(dir / "two", dir / "link");
            if (pageExists) {
                // Three bytes stand for a page from before; the first picture may replace it, and
                // the second is still refused.
                testing::WriteBytes(dir / "out" / "pic_nri.bmp", {'o', 'l', 'd'});
            }
            std::string name = second;
            // The folder's real path is known only now. ABSOLUTE is 8 characters long, so
            // substr(8) keeps /two/pic.jpg to put behind that path.
            if (name.starts_with("ABSOLUTE")) {
                name = dir.path().string() + name.substr(8);
            }
            testing::ProcessOptions inFolder;
            // The relative names, and the out of the --out option, are resolved from the child's
            // working folder.
            inFolder.folder = dir.path();
            const Outcome outcome =
                runConvert({"--format", "bmp", "--out", "out", "one/pic.jpg", name}, inFolder);
            EXPECT_EQ(outcome.status, 1);
            EXPECT_NE(
                outcome.err.find(name + ": out/pic_nri.bmp is already written for another picture "
                                        "(one/pic.jpg)"),
                std::string::npos)
                << outcome.err;
            // The page is the first picture's.
            const auto read = picture::ReadJpegFile(dir / "one" / "pic.jpg");
            // JPEG loses detail, so the expected page is made from the pixels decoded from the
            // file, not from squarePicture.
            ASSERT_TRUE(read.ok());
            const auto page = picture::ReadBmpFile(dir / "out" / "pic_nri.bmp");
            ASSERT_TRUE(page.ok()) << orvane::testing::WordsOf(page);
            const auto expected = expectedPage(read->image, 50, 255, false);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), page->image.bits.data()));
        }
    }
}

TEST(Converter, aPictureNamedMoreThanOnceIsConvertedOnce) {
    TempDir dir;
    fs::create_directory(dir / "d");
    writeJpeg(dir / "d" / "a.jpg", squarePicture(12, 12));
    testing::ProcessOptions inFolder;
    inFolder.folder = dir.path();
    // The folder d yields d/a.jpg, and the other three arguments lead to that same file.
    const Outcome outcome = runConvert({"d", "d/a.jpg", "./d/a.jpg", "d/../d/a.jpg"}, inFolder);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The entire text is compared, so a second line for the same file would fail; the total of 1
    // is taken after the repeats are dropped.
    EXPECT_EQ(outcome.err, "[1/1] d/a.jpg -> d/a_nri.jpg\n");
}

TEST(Converter, usageErrorsExitWithTwoAndHelpAndVersionWithZero) {
    TempDir dir;
    // x.jpg does not exist. Status 2 instead of 1 shows that a value out of range, here 300 where
    // 255 is the largest tone, is refused before a picture is opened.
    const Outcome bad = runConvert({"--tone", "300", "x.jpg"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(runConvert({"--paper-lines", "--line-mm", "0", "a.jpg"}).status, 2);
    EXPECT_NE(bad.err.find("--tone"), std::string::npos) << bad.err;
    EXPECT_EQ(runConvert({}).status, 2);
    EXPECT_EQ(runConvert({"--help"}).status, 0);
    const Outcome version = runConvert({"--version", "x.jpg"});
    EXPECT_EQ(version.status, 0);
    // --version wins over the picture named after it, and its answer does not go to standard
    // error, the only stream captured here.
    EXPECT_EQ(version.err, "");
}

TEST(Converter, unwritableOutputFolderFailsAndLeavesNothing) {
    TempDir dir;
    writeBmp(dir / "p.bmp", squarePicture(12, 12));
    // file is a regular file, so file/sub can never be made below it. This holds for root too,
    // whom a folder without write permission would not stop.
    testing::WriteBytes(dir / "file", {'x'});
    const Outcome outcome =
        runConvert({"--out", (dir / "file" / "sub").string(), (dir / "p.bmp").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"file", "p.bmp"}));
}

TEST(Converter, onATerminalProgressIsOneBarRedrawnInPlace) {
    TempDir dir;
    writeBmp(dir / "a.bmp", squarePicture(12, 12));
    writeBmp(dir / "b.bmp", squarePicture(12, 12));
    testing::WriteBytes(dir / "c.bmp", {'B', 'M'});
    // RunConverter is called in this process because the child's standard error is a file; here
    // the terminal argument can be set directly.
    ConvertOptions options;
    options.inputs = {dir.path()};
    options.jobs = 1;
    std::ostringstream err;
    EXPECT_EQ(RunConverter(options, err, /*terminal=*/true), 1);
    const std::string text = err.str();
    // The bar starts empty, is redrawn with a carriage return after each picture, and ends full
    // on its own line; a failure is written over the bar on a line of its own.
    EXPECT_NE(text.find("\r[" + std::string(30, ' ') + "] 0/3"), std::string::npos) << text;
    // The bar is 30 characters wide: 30 spaces at 0/3 and 30 equals signs at 3/3. c.bmp fails and
    // is still counted, otherwise the bar would end at 2/3.
    EXPECT_NE(text.find("\r[" + std::string(30, '=') + "] 3/3\n"), std::string::npos) << text;
    // The carriage return goes back to the first column and ESC [K clears to the end of the line,
    // so no remains of the bar stand behind the message.
    EXPECT_NE(text.find("\r\033[Korvane-convert: " + (dir / "c.bmp").string() + ": "),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find(" -> "), std::string::npos) << "no per-picture lines on a terminal";
}

TEST(FileNames, followThePictureStemFormatFolderAndOptions) {
    ConvertOptions options;
    // The files need not exist, as only names are worked out. The dot in a.b shows that only the
    // file name loses its ending, and .JPG in capitals makes no difference to the page's .jpg.
    ConversionJob job = NamesFor("/p/a.b/photo.JPG", options);
    EXPECT_EQ(job.page, fs::path("/p/a.b/photo_nri.jpg"));
    EXPECT_EQ(job.adj, fs::path("/p/a.b/photo.adj"));
    EXPECT_FALSE(job.composite.has_value());
    // The same options are changed for a second round: /out now replaces /p, -c follows both _nri
    // and _nrie, and switching off writeAdj leaves adj without a value.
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
    ASSERT_EQ(runConvert({"--pattern", "7", "--tone", "99", (dir / "p.bmp").string()}).status, 0);
    EXPECT_EQ(ReadBytes(dir / "p.adj"), ([] {
                  const std::string text = adjust::FormatAdj(7, 99);
                  return std::vector<std::uint8_t>(text.begin(), text.end());
              })());
    // A new folder, because the first one already holds p.adj and would hide the effect of
    // --no-adj.
    TempDir other;
    writeBmp(other / "p.bmp", squarePicture(12, 12));
    ASSERT_EQ(runConvert({"--no-adj", (other / "p.bmp").string()}).status, 0);
    EXPECT_EQ(other.entries(), (std::vector<std::string>{"p.bmp", "p_nri.jpg"}));
}

TEST(Converter, valuesComeFromTheOptionsTheAdjOptionOrThePicturesOwnFile) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool ownAdj;  // the picture has its own ADJ file holding 12 and 34
        std::pair<int, int> used;
    };
    // A value on the command line sets the picture's own file aside as a whole: --pattern 3 beside
    // a file with 12 and 34 gives 3 and the default 255, not 34. An --adj file does mix with
    // options: 40 comes from it, and --tone 5 takes the place of its tone.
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
            // GIVEN is a mark for the path of the file just written, which is not known when the
            // table is built.
            args.push_back(option == "GIVEN" ? (dir / "given.txt").string() : option);
        }
        args.push_back("--format=bmp");
        args.push_back((dir / "p.bmp").string());
        const Outcome outcome = runConvert(args);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // p.adj now holds the values of this run, even where it began with 12 and 34, so it tells
        // what the program used; the page compared below confirms that it drew with them.
        const auto written = adjust::ReadAdjFile(dir / "p.adj");
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(std::pair(*written->pattern, *written->lineTone), c.used);
        const auto page = picture::ReadBmpFile(dir / "p_nri.bmp");
        ASSERT_TRUE(page.ok());
        const auto expected = expectedPage(image, c.used.first, c.used.second, false);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), page->image.bits.data()));
    }
    TempDir dir;
    // x.jpg does not exist either, but the --adj file is looked at first: status 2, and its name
    // in the message.
    const Outcome missing = runConvert({"--adj", (dir / "none.adj").string(), "x.jpg"});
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
        {"--with-picture", "--colorize", "--format", "bmp", "--no-adj", dir.path().string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"tall.bmp", "tall_nri-c.bmp", "tall_nrie-c.bmp", "wide.bmp",
                                        "wide_nri-c.bmp", "wide_nrie-c.bmp"}));
    for (const auto* image : {&wide, &tall}) {
        // The two shapes cover both layouts: a picture at least as wide as it is tall goes above
        // its page, a taller one to the left of it.
        const bool stacked = image->width >= image->height;
        const auto composite =
            picture::ReadBmpFile(dir / (stacked ? "wide_nrie-c.bmp" : "tall_nrie-c.bmp"));
        ASSERT_TRUE(composite.ok());
        const auto page =
            picture::ReadBmpFile(dir / (stacked ? "wide_nri-c.bmp" : "tall_nri-c.bmp"));
        ASSERT_TRUE(page.ok());
        // For the 30 by 20 picture the composite is 30 by 40, for the 20 by 30 one it is 40 by 30.
        EXPECT_EQ(composite->image.width, stacked ? image->width : 2 * image->width);
        EXPECT_EQ(composite->image.height, stacked ? 2 * image->height : image->height);
        for (std::int32_t y = 0; y < image->height; ++y) {
            for (std::int32_t x = 0; x < image->width; ++x) {
                // The page's pixel (x, y) lies at (x, 20 + y) in the wide composite and at (20 +
                // x, y) in the tall one.
                const std::int32_t pageX = stacked ? x : image->width + x;
                const std::int32_t pageY = stacked ? image->height + y : y;
                ASSERT_EQ(testing::PixelAt(composite->image, x, y), testing::PixelAt(*image, x, y));
                ASSERT_EQ(testing::PixelAt(composite->image, pageX, pageY),
                          testing::PixelAt(page->image, x, y));
            }
        }
    }
}

// The JPEG page file the window's way gives: the picture read whole, a toned run, WriteJpegFile.
std::vector<std::uint8_t> expectedJpegPage(const picture::DibImage& image, std::int32_t pattern,
                                           std::int32_t tone, bool colorize, const TempDir& dir) {
    const std::vector<std::uint8_t> rows = expectedPage(image, pattern, tone, colorize);
    const fs::path path = dir / "expected.jpg";
    // EXPECT and not ASSERT, since an ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(picture::WriteJpegFile(path, rows.data(), image.width, image.height).ok());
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
    // Orientation 8 asks for a quarter turn, so the stored 29 by 17 pixels are a picture of 17 by
    // 29.
    testing::WriteBytes(dir / "pics" / "turned.jpg",
                        testing::WithExifOrientation(ReadBytes(dir / "pics" / "small.jpg"), 8));

    std::map<std::string, std::vector<std::uint8_t>> expected;
    for (const char* name : {"coffee.jpg", "small.jpg", "turned.jpg"}) {
        const auto read = picture::ReadJpegFile(dir / "pics" / name);
        ASSERT_TRUE(read.ok()) << name;
        // stem() drops .jpg, so coffee.jpg is kept under coffee_nri-c.jpg, the name of its page.
        // The values 30, 180 and colour must match the command lines below.
        expected[fs::path(name).stem().string() + "_nri-c.jpg"] =
            expectedJpegPage(read->image, 30, 180, true, dir);
    }
    const auto bmp = picture::ReadBmpFile(dir / "pics" / "square.bmp");
    ASSERT_TRUE(bmp.ok());
    expected["square_nri-c.jpg"] = expectedJpegPage(bmp->image, 30, 180, true, dir);

    for (const char* threads : {"1", "2", "3"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        // A folder per thread count, so that no run is compared with the page of the run before.
        const fs::path out = dir / (std::string("out") + threads);
        const Outcome outcome = runConvert({"--threads", threads, "--jobs", "2", "--colorize",
                                            "--pattern", "30", "--tone", "180", "--no-adj", "--out",
                                            out.string(), (dir / "pics").string()});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        for (const auto& [page, bytes] : expected) {
            EXPECT_EQ(ReadBytes(out / page), bytes) << page;
        }
    }
    // A lone picture takes every core by default; the page is the same.
    const Outcome lone =
        runConvert({"--colorize", "--pattern", "30", "--tone", "180", "--out",
                    (dir / "lone").string(), (dir / "pics" / "coffee.jpg").string()});
    ASSERT_EQ(lone.status, 0) << lone.err;
    EXPECT_EQ(ReadBytes(dir / "lone" / "coffee_nri-c.jpg"), expected["coffee_nri-c.jpg"]);
    const auto adj = adjust::ReadAdjFile(dir / "lone" / "coffee.adj");
    ASSERT_TRUE(adj.has_value());
    EXPECT_EQ(std::pair(*adj->pattern, *adj->lineTone), std::pair(30, 180));
}

// Pages made for paper: the page has the print's size whether the picture was streamed (a
// JPEG) or read whole (a BMP picture, a page beside its picture); the ADJ file keeps the
// settings, and a later run without options makes the same page from it.
TEST(Converter, pagesForPaperAreThePrintAndTheirAdjFileKeepsTheSettings) {
    TempDir dir;
    const picture::DibImage image = squarePicture(60, 40);
    writeJpeg(dir / "photo.jpg", image);
    writeBmp(dir / "plain.bmp", image);
    const auto read = picture::ReadJpegFile(dir / "photo.jpg");
    ASSERT_TRUE(read.ok());
    // These values must match the options below: pattern 30, tone 180, colour, A5 and 0.8 mm. The
    // speck size is not among those options and stays at the engine's default.
    engine::PageValues values{30, 180, true};
    values.pen = engine::PenSettings{layout::Paper::A5, 0.8, engine::kDefaultSpeckMm2};
    engine::RunOptions run;
    // keepPicture makes the page carry the picture at the page's size, which the composite is
    // compared with at the end.
    run.keepPicture = true;
    const engine::Page page = engine::MakePage(
        {read->image.bits.data(), read->image.width, read->image.height}, values, run);
    // A page for paper records the print's density.
    ASSERT_TRUE(
        picture::WriteJpegFile(dir / "expected.jpg", page.rows.data(), page.width, page.height, 300)
            .ok());
    const std::vector<std::uint8_t> expected = ReadBytes(dir / "expected.jpg");

    const std::vector<std::string> options{"--paper-lines", "--line-mm", "0.8", "--paper", "a5",
                                           "--colorize",    "--pattern", "30",  "--tone",  "180"};
    std::vector<std::string> args = options;
    args.push_back((dir / "photo.jpg").string());
    const Outcome streamed = runConvert(args);
    ASSERT_EQ(streamed.status, 0) << streamed.err;
    EXPECT_EQ(ReadBytes(dir / "photo_nri-c.jpg"), expected);
    const auto adj = adjust::ReadAdjFile(dir / "photo.adj");
    ASSERT_TRUE(adj.has_value());
    EXPECT_EQ(adj->pen, (adjust::PenLines{0.8, "a5"}));

    // From the picture's own ADJ file alone, read whole as a PNG page this time.
    fs::remove(dir / "photo_nri-c.jpg");
    // Without --paper-lines the pen settings, pattern and tone come from photo.adj. --colorize has
    // to be repeated, because the ADJ file does not hold it.
    const Outcome again =
        runConvert({"--colorize", "--format", "png", (dir / "photo.jpg").string()});
    ASSERT_EQ(again.status, 0) << again.err;
    const auto png = picture::ReadPictureFile(picture::PictureFormat::Png, dir / "photo_nri-c.png");
    ASSERT_TRUE(png.ok()) << orvane::testing::WordsOf(png);
    // The sizes are asserted first, so that memcmp compares buffers of one shape; PNG is lossless,
    // so the pixels can match exactly.
    ASSERT_EQ(png->image.width, page.width);
    ASSERT_EQ(png->image.height, page.height);
    EXPECT_EQ(0, std::memcmp(png->image.bits.data(), page.rows.data(), page.rows.size()));

    // Beside its picture: the picture at the page's size above the page.
    const engine::Page plain =
        engine::MakePage({image.bits.data(), image.width, image.height}, values, run);
    args = options;
    // plain.bmp holds the exact pixels and photo.jpg only what JPEG left of them, so the page
    // expected here was made anew from image.
    args.insert(args.end(), {"--with-picture", "--format", "bmp", (dir / "plain.bmp").string()});
    const Outcome composite = runConvert(args);
    ASSERT_EQ(composite.status, 0) << composite.err;
    const auto both = picture::ReadBmpFile(dir / "plain_nrie-c.bmp");
    ASSERT_TRUE(both.ok());
    ASSERT_EQ(both->image.width, page.width);
    // 60 by 40 is wider than tall, so the picture and its page are stacked: the same width, twice
    // the height.
    ASSERT_EQ(both->image.height, 2 * page.height);
    const std::size_t stride = picture::StrideFor(page.width);
    for (const std::int32_t y : {0, page.height / 2, page.height - 1}) {
        // Rows are counted from the bottom, as BMP stores them, so the picture in the upper half
        // has the higher numbers: for y = 0 its top row is 2 * height - 1 and the page's is height
        // - 1.
        const std::uint8_t* top = both->image.pixel(0, 2 * page.height - 1 - y);
        const std::uint8_t* below = both->image.pixel(0, page.height - 1 - y);
        const std::size_t row = static_cast<std::size_t>(page.height - 1 - y) * stride;
        ASSERT_EQ(0, std::memcmp(top, plain.picture->data() + row, 3 * page.width)) << y;
        ASSERT_EQ(0, std::memcmp(below, plain.rows.data() + row, 3 * page.width)) << y;
    }
}

// A page for paper is its print at 300 dots per inch and says so in its file, so that another
// program prints it at its size; the default page keeps what it always recorded (762 in JPEG,
// nothing in PNG, 72 in BMP). The page beside its picture records the same as the page.
TEST(Converter, pagesForPaperRecordTheirDensityAndTheDefaultPageKeepsItsOwn) {
    TempDir dir;
    writeJpeg(dir / "p.jpg", squarePicture(60, 40));
    const struct {
        const char* format;
        std::optional<std::int32_t> defaultDensity;
    } formats[] = {{"jpg", 762}, {"png", std::nullopt}, {"bmp", 72}};
    for (const auto& f : formats) {
        for (const bool paper : {false, true}) {
            SCOPED_TRACE(std::string(f.format) + (paper ? ", for paper" : ""));
            // Paper gets a folder of its own, since the program looks for the ADJ file in the
            // --out folder first: sharing one could let the settings for paper from one run reach
            // a default page.
            const fs::path out = dir / (std::string(f.format) + (paper ? "-paper" : ""));
            std::vector<std::string> args = {"--format", f.format, "--out", out.string()};
            if (paper) {
                args.push_back("--paper-lines");
            }
            // Alone (a JPEG page of a JPEG picture is streamed), then beside its picture.
            for (const bool withPicture : {false, true}) {
                std::vector<std::string> run = args;
                if (withPicture) {
                    run.push_back("--with-picture");
                }
                run.push_back((dir / "p.jpg").string());
                ASSERT_EQ(runConvert(run).status, 0);
                const std::optional<std::int32_t> expected =
                    paper ? std::optional<std::int32_t>(300) : f.defaultDensity;
                EXPECT_EQ(testing::RecordedDotsPerInch(out / (std::string("p_nri.") + f.format)),
                          expected);
                if (withPicture) {
                    EXPECT_EQ(
                        testing::RecordedDotsPerInch(out / (std::string("p_nrie.") + f.format)),
                        expected);
                }
            }
        }
    }
}

TEST(Converter, streamedPageThatCannotBeWrittenLeavesNoAdjFile) {
    TempDir dir;
    writeJpeg(dir / "p.jpg", squarePicture(16, 16));
    fs::create_directory(dir / "p_nri.jpg");  // a folder where the page should go
    // A JPEG picture with a JPEG page is streamed, here with two threads. The page's name is taken
    // by a folder, so the page cannot be put in place, and no ADJ file may be left telling of a
    // page that was never made.
    const Outcome outcome = runConvert({"--threads", "2", (dir / "p.jpg").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("p.jpg: Error storing JPEG file"), std::string::npos) << outcome.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"p.jpg", "p_nri.jpg"}));
}

TEST(Converter, aJpegDamagedAfterItsLastRowLeavesTheOldPageOnOneThreadOrTwo) {
    TempDir dir;
    writeJpeg(dir / "good.jpg", squarePicture(40, 48));
    const std::vector<std::uint8_t> good = ReadBytes(dir / "good.jpg");
    // Complete rows, then a Huffman table that cannot be (4080 codes) before the end: libjpeg
    // only meets it after the last row, when the page has been encoded all but its end.
    std::vector<std::uint8_t> late(good.begin(), good.end() - 2);
    // The end marker FF D9, the last two bytes, was cut off above and is put back at the end. FF
    // C4 opens a Huffman table; its length 0x0013 is 19: two bytes for the length itself, one for
    // the table's number and 16 counts. With each count at 255 that makes 16 * 255 = 4080 codes.
    late.insert(late.end(), {0xFF, 0xC4, 0x00, 0x13, 0x00});
    late.insert(late.end(), 16, 0xFF);
    late.insert(late.end(), {0xFF, 0xD9});
    testing::WriteBytes(dir / "late.jpg", late);
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    for (const char* threads : {"1", "2"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        testing::WriteBytes(dir / "late_nri.jpg", old);
        const Outcome outcome = runConvert({"--threads", threads, (dir / "late.jpg").string()});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find("late.jpg: Error opening JPEG file ("), std::string::npos)
            << outcome.err;
        EXPECT_EQ(ReadBytes(dir / "late_nri.jpg"), old);
        EXPECT_EQ(dir.entries(),
                  (std::vector<std::string>{"good.jpg", "late.jpg", "late_nri.jpg"}));
    }
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// `text` with every FOLDER standing for the folder `dir`.
std::string inFolder(std::string text, const TempDir& dir) {
    // The search begins again from the start after a replacement, so the folder's path must not
    // contain the word FOLDER itself. The 6 below is that word's length.
    for (std::size_t at = text.find("FOLDER"); at != std::string::npos; at = text.find("FOLDER")) {
        text.replace(at, 6, dir.path().string());
    }
    return text;
}

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // 07777 keeps the permission bits with set-user, set-group and sticky, and drops the file type
    // that st_mode also holds.
    return status.st_mode & 07777;
}

// An ADJ file whose lines for paper cannot be taken gives the default page with its two values,
// and the converter says which lines were passed over and why (it used to say nothing: a
// default page and a two-line ADJ file in place of the page for paper asked for).
TEST(Converter, linesForPaperThatCannotBeTakenAreNamedAndPassedOver) {
    const std::string good = adjust::FormatAdj(20, 200, adjust::PenLines{0.5, "a4"});
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        // The text in from must occur in good: find would otherwise give npos, and replace throws
        // on it. Only the named part changes, so pattern 20 and tone 200 stay readable.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        const char* name;
        std::string adj;
        std::string problem;
    } cases[] = {
        {"a width that is no number", replaced(" = 0.5\r\n", " = wide\r\n"),
         "線の太さ 'wide' is not a width in mm"},
        {"a width out of range", adjust::FormatAdj(20, 200, adjust::PenLines{5.0, "a4"}),
         "線の太さ 5 mm is not between 0.2 and 3 mm"},
        {"an unknown paper", adjust::FormatAdj(20, 200, adjust::PenLines{0.5, "a9"}),
         "用紙 'a9' is no paper the program knows"},
    };
    const picture::DibImage image = squarePicture(16, 16);
    const std::vector<std::uint8_t> defaultPage = expectedPage(image, 20, 200, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBmp(dir / "p.bmp", image);
        const std::string picture = (dir / "p.bmp").string();
        testing::WriteBytes(dir / "p.adj", bytesOf(c.adj));
        testing::WriteBytes(dir / "given.adj", bytesOf(c.adj));

        // The picture's own ADJ file.
        const Outcome own = runConvert({"--format=bmp", picture});
        // The exit status stays 0: passing over the lines is reported, but does not count as a
        // failure.
        ASSERT_EQ(own.status, 0) << own.err;
        EXPECT_NE(own.err.find("orvane-convert: " + picture + ": the lines for paper in " +
                               (dir / "p.adj").string() + " are passed over: " + c.problem + "\n"),
                  std::string::npos)
            << own.err;
        const auto page = picture::ReadBmpFile(dir / "p_nri.bmp");
        ASSERT_TRUE(page.ok());
        EXPECT_TRUE(std::equal(defaultPage.begin(), defaultPage.end(), page->image.bits.data()));
        // The rewritten file has only the two values, so the bad lines are gone from p.adj; that
        // is why it is written again before the last run.
        EXPECT_EQ(ReadBytes(dir / "p.adj"), bytesOf(adjust::FormatAdj(20, 200)));

        // The --adj file: said once, before the pictures.
        const Outcome given = runConvert(
            {"--adj", (dir / "given.adj").string(), "--format=bmp", "--no-adj", picture});
        ASSERT_EQ(given.status, 0) << given.err;
        // rfind with position 0 looks only at the very start, so the message must come before
        // anything else in the output.
        EXPECT_EQ(given.err.rfind("orvane-convert: the lines for paper in " +
                                      (dir / "given.adj").string() +
                                      " are passed over: " + c.problem + "\n",
                                  0),
                  0u)
            << given.err;

        // With --paper-lines the file's lines are not wanted: nothing to say.
        testing::WriteBytes(dir / "p.adj", bytesOf(c.adj));
        const Outcome paper = runConvert({"--paper-lines", "--format=bmp", picture});
        ASSERT_EQ(paper.status, 0) << paper.err;
        EXPECT_EQ(paper.err.find("passed over"), std::string::npos) << paper.err;
    }
}

TEST(Converter, anAdjFileThatCannotBeReadFailsItsPictureAndIsKept) {
    // Its values are unknown: the page is not made with others, and the file is not replaced,
    // whether the values would come from it or from the command line.
    for (const std::vector<std::string>& values :
         {std::vector<std::string>{}, std::vector<std::string>{"--pattern", "7", "--tone", "9"}}) {
        SCOPED_TRACE(values.size());
        TempDir dir;
        writeJpeg(dir / "p.jpg", squarePicture(16, 16));
        ASSERT_TRUE(adjust::WriteAdjFile(dir / "p.adj", 12, 34));
        const auto kept = ReadBytes(dir / "p.adj");
        fs::permissions(dir / "p.adj", fs::perms::none);
        fs::permissions(dir.path(), fs::perms::all);  // the pages could be written
        testing::OpenToOthers(dir.path());
        std::vector<std::string> args = values;
        args.push_back((dir / "p.jpg").string());
        testing::ProcessOptions unprivileged;
        // Root reads a file whatever its mode, so a test run as root has to hand the child to
        // another account.
        unprivileged.unprivileged = true;
        const Outcome outcome = runConvert(args, unprivileged);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find("p.jpg: cannot read " + (dir / "p.adj").string() +
                                   ": Permission denied"),
                  std::string::npos)
            << outcome.err;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"p.adj", "p.jpg"}));
        EXPECT_EQ(ReadBytes(dir / "p.adj"), kept);
        EXPECT_EQ(modeOf(dir / "p.adj"), 0u);
    }
}

TEST(Converter, withOutThePicturesOwnAdjFileIsLookedForInThatFolderFirst) {
    TempDir dir;
    fs::create_directory(dir / "pics");
    writeJpeg(dir / "pics" / "cat.jpg", squarePicture(16, 16));
    const std::string cat = (dir / "pics" / "cat.jpg").string();
    const std::string out = (dir / "out").string();
    ASSERT_EQ(runConvert({"--pattern", "7", "--tone", "99", "--out", out, cat}).status, 0);
    const auto page = ReadBytes(dir / "out" / "cat_nri.jpg");

    // A second run into the same folder finds the values the first one wrote there, even when
    // the picture has an ADJ file of other values beside it, and makes the same page.
    ASSERT_TRUE(adjust::WriteAdjFile(dir / "pics" / "cat.adj", 1, 2));
    // Now 7 and 99 lie in out, and 1 and 2 beside the picture. The values in out win, as the ADJ
    // file with 7 and 99 and the unchanged page show.
    const Outcome again = runConvert({"--out", out, cat});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ReadBytes(dir / "out" / "cat.adj"), bytesOf(adjust::FormatAdj(7, 99)));
    EXPECT_EQ(ReadBytes(dir / "out" / "cat_nri.jpg"), page);

    // Where that folder has none, the one beside the picture gives the values.
    ASSERT_EQ(runConvert({"--out", (dir / "other").string(), cat}).status, 0);
    // The folder other is new and holds no ADJ file, so 1 and 2 are taken from pics and written
    // into it.
    EXPECT_EQ(ReadBytes(dir / "other" / "cat.adj"), bytesOf(adjust::FormatAdj(1, 2)));
}

TEST(Converter, fifosAndOtherFilesThatAreNotRegularAreRefusedAtOnce) {
    struct Case {
        const char* name;
        const char* fifo;               // made as a FIFO in the folder
        std::vector<std::string> args;  // FOLDER/ stands for the folder
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"the picture's own ADJ file",
         "p.adj",
         {"FOLDER/p.jpg"},
         1,
         "p.jpg: cannot read FOLDER/p.adj: not a regular file (a FIFO)"},
        {"a JPEG picture",
         "f.jpg",
         {"FOLDER/f.jpg"},
         1,
         "f.jpg: Error opening JPEG file (not a regular file (a FIFO))"},
        {"a JPEG picture read whole",
         "f.jpg",
         {"--format", "png", "FOLDER/f.jpg"},
         1,
         "f.jpg: Error opening JPEG file (not a regular file (a FIFO))"},
        {"a BMP picture",
         "f.bmp",
         {"FOLDER/f.bmp"},
         1,
         "f.bmp: 画像が開けません。 もう一度開き直すかプログラムを再起動して下さい。 (not a "
         "regular file (a FIFO))"},
        {"--adj",
         "values.adj",
         {"--adj", "FOLDER/values.adj", "FOLDER/p.jpg"},
         2,
         "cannot read the ADJ file FOLDER/values.adj: not a regular file (a FIFO)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeJpeg(dir / "p.jpg", squarePicture(16, 16));
        // Opening a FIFO for reading normally blocks until somebody opens the other end, and
        // nobody does here, so a program that simply opened it would hang.
        ASSERT_EQ(::mkfifo((dir / c.fifo).c_str(), 0644), 0);
        std::vector<std::string> args;
        for (const std::string& arg : c.args) {
            args.push_back(inFolder(arg, dir));
        }
        // ConverterProcess is used directly for its shorter limit: a hang is killed after 60
        // seconds and not after the 300 that runConvert allows.
        const testing::ProcessResult result =
            testing::ConverterProcess(args).wait(std::chrono::seconds(60));
        // Status 2 is for the file of --adj, which is read as part of the options, and 1 for a
        // file that belongs to one picture.
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(inFolder(c.message, dir)), std::string::npos) << result.err;
    }
}

TEST(Converter, failuresTellTheProgramsMessageAndThenTheReason) {
    TempDir dir;
    writeJpeg(dir / "small.jpg", squarePicture(16, 16));
    // The file stays small and only its header claims 65500 by 32000 pixels. At three bytes each
    // that is 6,288,000,000 bytes, more than 32 bits can count, and the program must refuse it by
    // the claimed size.
    testing::WriteBytes(dir / "huge.jpg",
                        testing::ClaimingJpegSize(ReadBytes(dir / "small.jpg"), 65500, 32000));
    // PNG's signature under a .jpg name: the ending picks the JPEG reader, which then finds the
    // wrong content.
    testing::WriteBytes(dir / "image.jpg", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    struct Case {
        const char* picture;
        std::string message;
    };
    const Case cases[] = {
        {"gone.bmp",
         "画像が開けません。 もう一度開き直すかプログラムを再起動して下さい。 (No such file or "
         "directory)"},
        {"gone.jpg", "Error opening JPEG file (No such file or directory)"},
        {"image.jpg", "Error opening JPEG file (not a JPEG file)"},
        {"huge.jpg", "メモリが取得出来ません。 (picture too large: 65500 × 32000)"},
    };
    // Made as a stream of rows, and read whole for a PNG page.
    for (const std::vector<std::string>& format :
         {std::vector<std::string>{}, std::vector<std::string>{"--format", "png"}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.picture) + (format.empty() ? "" : " read whole"));
            std::vector<std::string> args = format;
            args.push_back((dir / c.picture).string());
            const Outcome outcome = runConvert(args);
            EXPECT_EQ(outcome.status, 1);
            EXPECT_NE(outcome.err.find((dir / c.picture).string() + ": " + c.message + "\n"),
                      std::string::npos)
                << outcome.err;
        }
    }

    // A picture without read permission.
    fs::permissions(dir / "small.jpg", fs::perms::owner_write);
    fs::permissions(dir.path(), fs::perms::all);
    testing::OpenToOthers(dir.path());
    testing::ProcessOptions unprivileged;
    unprivileged.unprivileged = true;
    const Outcome locked = runConvert({(dir / "small.jpg").string()}, unprivileged);
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.err.find("small.jpg: Error opening JPEG file (Permission denied)"),
              std::string::npos)
        << locked.err;
}

TEST(Converter, anAdjOptionWithoutValuesIsAUsageErrorThatMakesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> content;  // none: no such file
        std::string message;
    };
    // The binary text is given with its length 10, because it ends in two zero bytes that a plain
    // C string would lose. The unparsable one does hold two numbers, but not in a form that the
    // reader takes for values.
    const Case cases[] = {
        {"missing", std::nullopt,
         "cannot read the ADJ file FOLDER/values.adj: No such file or directory"},
        {"empty", std::string(), "the ADJ file FOLDER/values.adj holds no adjustment values"},
        {"binary", std::string("\x89PNG\r\n\x1A\n\0\0", 10),
         "the ADJ file FOLDER/values.adj holds no adjustment values"},
        {"unparsable", std::string("pattern = 7\r\ntone = 9\r\n"),
         "the ADJ file FOLDER/values.adj holds no adjustment values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeJpeg(dir / "p.jpg", squarePicture(16, 16));
        const fs::path file = dir / "values.adj";
        // No content means that the file is left unmade, which is not the same as the empty
        // string, an existing file of 0 bytes.
        if (c.content) {
            testing::WriteBytes(file, bytesOf(*c.content));
        }
        // pages does not exist yet, so finding it afterwards would show that work had begun before
        // the values were checked.
        const Outcome outcome = runConvert(
            {"--adj", file.string(), "--out", (dir / "pages").string(), (dir / "p.jpg").string()});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find(inFolder(c.message, dir)), std::string::npos) << outcome.err;
        // Not even the --out folder is made.
        EXPECT_FALSE(fs::exists(dir / "pages"));
    }
}

TEST(Converter, anOutFolderThatIsADanglingLinkIsNamedSo) {
    TempDir dir;
    writeJpeg(dir / "p.jpg", squarePicture(16, 16));
    // The link is made while gone does not exist, which is allowed; following it then finds
    // nothing.
    fs::create_directory_symlink(dir / "gone", dir / "pages");
    const Outcome outcome =
        runConvert({"--out", (dir / "pages").string(), (dir / "p.jpg").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("cannot use the folder " + (dir / "pages").string() +
                               ": it is a symbolic link to " + (dir / "gone").string() +
                               ", which does not exist"),
              std::string::npos)
        << outcome.err;
    // The link is listed and gone is not: the program did not make the link's target in order to
    // go on.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"p.jpg", "pages"}));
}

TEST(Converter, aPictureWhoseFilesCannotAllBeWrittenKeepsItsPageAndAdjFileAsTheyWere) {
    struct Case {
        const char* name;
        const char* folder;  // a folder in the place of one of the picture's files
        std::vector<std::string> options;
        std::string message;
    };
    const Case cases[] = {
        {"the ADJ file", "p.adj", {}, "cannot read FOLDER/p.adj: not a regular file (a folder)"},
        {"the page with its picture",
         "p_nrie.jpg",
         {"--with-picture"},
         "Error storing JPEG file (cannot write FOLDER/p_nrie.jpg: Is a directory)"},
        {"the page with its picture, as PNG",
         "p_nrie.png",
         {"--with-picture", "--format", "png"},
         "Error storing PNG file (Is a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeJpeg(dir / "p.jpg", squarePicture(16, 16));
        std::vector<std::string> first = c.options;
        first.insert(first.end(), {"--pattern", "10", (dir / "p.jpg").string()});
        // The first run, with pattern 10, makes the complete set of files; the second, with 40,
        // would change the page and the ADJ file if it were let through.
        ASSERT_EQ(runConvert(first).status, 0);
        std::map<std::string, std::vector<std::uint8_t>> before;
        for (const std::string& name : dir.entries()) {
            before[name] = ReadBytes(dir / name);
        }
        // One of the files gives way to a folder of its name, which a file cannot replace, so the
        // set can no longer be written as a whole.
        fs::remove_all(dir / c.folder);
        fs::create_directory(dir / c.folder);
        std::vector<std::string> again = c.options;
        again.insert(again.end(), {"--pattern", "40", (dir / "p.jpg").string()});
        const Outcome outcome = runConvert(again);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find(inFolder(c.message, dir)), std::string::npos) << outcome.err;
        for (const auto& [name, bytes] : before) {
            if (name != c.folder) {
                EXPECT_EQ(ReadBytes(dir / name), bytes) << name << " changed";
            }
        }
        // The folder took the place of one file, so the count is unchanged unless something was
        // added or lost.
        EXPECT_EQ(dir.entries().size(), before.size()) << "no temporary file is left";
    }
}

TEST(Converter, aFullDiskFailsThePictureWithTheReasonAndKeepsItsFiles) {
    TempDir dir;
    // disk is declared after dir, so it is destroyed first, before the folder that it lies in. Its
    // 256 KiB have to hold the first run's page and ADJ file.
    testing::SmallDisk disk(dir / "disk", 256 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    writeJpeg(dir / "p.jpg", squarePicture(64, 64));
    const std::string out = (dir / "disk").string();
    ASSERT_EQ(runConvert({"--pattern", "10", "--out", out, (dir / "p.jpg").string()}).status, 0);
    const auto page = ReadBytes(dir / "disk" / "p_nri.jpg");
    // Filled only now: the first run had to succeed so that there is a page and an ADJ file to
    // keep.
    disk.fill("filler");
    const Outcome outcome = runConvert({"--pattern", "40", "--out", out, (dir / "p.jpg").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("cannot write " + out + "/p.adj: No space left on device"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(ReadBytes(dir / "disk" / "p_nri.jpg"), page);
    // 10 and the default 255 are the first run's values; 40 would mean that the ADJ file had been
    // replaced without its page.
    EXPECT_EQ(ReadBytes(dir / "disk" / "p.adj"), bytesOf(adjust::FormatAdj(10, 255)));
}

TEST(Converter, aRewrittenPageAndAdjFileKeepTheirPermissions) {
    TempDir dir;
    writeBmp(dir / "p.bmp", squarePicture(12, 12));
    ASSERT_EQ(runConvert({(dir / "p.bmp").string()}).status, 0);
    // The two modes differ, so a single fixed mode given to both files on rewriting would not
    // pass.
    ASSERT_EQ(::chmod((dir / "p_nri.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::chmod((dir / "p.adj").c_str(), 0640), 0);
    ASSERT_EQ(runConvert({"--pattern", "20", (dir / "p.bmp").string()}).status, 0);
    EXPECT_EQ(modeOf(dir / "p_nri.jpg"), 0600u);
    EXPECT_EQ(modeOf(dir / "p.adj"), 0640u);
}

TEST(Converter, onATerminalNamesAreEscaped) {
    TempDir dir;
    // A file name may hold any byte but a slash and zero. This one has a colour sequence (ESC
    // [31m), a line break and a delete character, which a terminal could act on.
    const std::string name = "bad\x1b[31m\nname\x7f.bmp";
    // Two bytes make no BMP, so the picture fails and its name is printed.
    testing::WriteBytes(dir / name, {'B', 'M'});
    ConvertOptions options;
    options.inputs = {dir / name};
    options.jobs = 1;
    std::ostringstream err;
    EXPECT_EQ(RunConverter(options, err, /*terminal=*/true), 1);
    const std::string text = err.str();
    // The doubled backslash stands for a single one in the output: the program prints the four
    // characters \x1b in place of the one byte.
    EXPECT_NE(text.find("bad\\x1b[31m\\nname\\x7f.bmp: "), std::string::npos) << text;
    EXPECT_EQ(text.find("\x1b[31m"), std::string::npos) << "the raw escape reaches the terminal";

    // Not on a terminal, names are written as they are, for whatever reads the lines.
    std::ostringstream log;
    EXPECT_EQ(RunConverter(options, log, /*terminal=*/false), 1);
    EXPECT_NE(log.str().find(name + ": "), std::string::npos);
}

TEST(TerminalText, controlCharactersAndBrokenUtf8AreEscapedTheRestKept) {
    // Tab, line feed and carriage return get short forms, other control characters \x and two
    // small hex digits. A valid two-byte character can still be a control: C2 9B is U+009B and
    // escaped, while C2 A0, U+00A0, is a no-break space and kept. Broken UTF-8 is escaped byte by
    // byte: C0 AF spells a slash in two bytes where one is due, and E3 81 is a three-byte
    // character without its last.
    const struct {
        // A std::string, so that the case with a zero byte can be built with an explicit length of
        // 5; a plain literal would end at that byte.
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain name.jpg", "plain name.jpg"},
        {"ぬり絵 写真.jpg", "ぬり絵 写真.jpg"},
        {"tab\tline\ncr\r", "tab\\tline\\ncr\\r"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"esc\x1b[2Jdel\x7f", "esc\\x1b[2Jdel\\x7f"},
        {"c1 \xc2\x9b end", "c1 \\xc2\\x9b end"},  // U+009B, CSI of 8-bit terminals
        {"raw \x9b byte", "raw \\x9b byte"},       // not UTF-8 at all
        {"sjis \x82\xA0", "sjis \\x82\\xa0"},      // あ in Shift-JIS
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"cut \xe3\x81", "cut \\xe3\\x81"},
        {"nbsp \xc2\xa0 ok", "nbsp \xc2\xa0 ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(EscapedForTerminal(c.text), c.shown);
    }
}

}  // namespace
}  // namespace orvane::cli
