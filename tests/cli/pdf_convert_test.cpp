// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's PDF files, made by the real program and read back by poppler and qpdf: a
// file for each picture, and a book of a whole run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "cli_pictures.h"
#include "convert_process.h"
#include "engine/page_engine.h"
#include "orvane_version.h"
#include "picture/png_reader.h"
#include "support/pdf_tools.h"
#include "support/test_support.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;
using orvane::testing::Bgr;
using orvane::testing::ExtractPdfImage;
using orvane::testing::ListPdfImages;
using orvane::testing::PdfFacts;
using orvane::testing::PdfImage;
using orvane::testing::ReadBytes;
using orvane::testing::ReadPdfFacts;
using orvane::testing::Rendering;
using orvane::testing::TempDir;

// Runs the real program; standard error is captured.
testing::ProcessResult runConvert(const std::vector<std::string>& args,
                                  const testing::ProcessOptions& options = {}) {
    return testing::RunConverterProcess(args, options);
}

// The largest difference of a channel between `image` and what a PDF file embeds for it.
int largestDifference(const picture::DibImage& image, const Rendering& embedded) {
    EXPECT_EQ(embedded.width, image.width);
    EXPECT_EQ(embedded.height, image.height);
    if (embedded.width != image.width || embedded.height != image.height) {
        return 256;
    }
    int largest = 0;
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            const Bgr want = testing::PixelAt(image, x, y);
            const Bgr got = embedded.at(x, y);
            largest = std::max({largest, std::abs(want.b - got.b), std::abs(want.g - got.g),
                                std::abs(want.r - got.r)});
        }
    }
    return largest;
}

// The page the engine makes of `image`, as a picture.
picture::DibImage pageOf(const picture::DibImage& image, bool colorize) {
    engine::PageValues values;
    values.colorize = colorize;
    engine::Page page = engine::MakePage({image.bits.data(), image.width, image.height}, values);
    picture::DibImage made;
    made.bits = std::move(page.rows);
    made.width = image.width;
    made.height = image.height;
    return made;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void expectValidPdf(const fs::path& path) {
    EXPECT_EQ(testing::PdfProblems(path), "") << path;
}

// --format pdf: each picture's page, pixel for pixel, on a sheet of its own file at the paper
// chosen, turned for the picture unless the orientation is fixed; with --with-picture the
// picture follows on a second sheet. The values go to the ADJ file as for any page.
TEST(ConvertToPdf, eachPictureBecomesAFileHoldingExactlyItsPageOnTheSheetChosen) {
    TempDir dir;
    const picture::DibImage wide = squarePicture(48, 32);
    const picture::DibImage tall = squarePicture(30, 45);
    writeBmp(dir / "wide.bmp", wide);
    writeBmp(dir / "tall.bmp", tall);

    const testing::ProcessResult outcome =
        runConvert({"--format", "pdf", "--paper", "letter", (dir / "wide.bmp").string(),
                    (dir / "tall.bmp").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"tall.adj", "tall.bmp", "tall_nri.pdf",
                                                       "wide.adj", "wide.bmp", "wide_nri.pdf"}));
    const struct {
        const char* name;
        const picture::DibImage& picture;
        const char* mediaBox;
    } cases[] = {{"wide", wide, "0 0 792 612"}, {"tall", tall, "0 0 612 792"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pdf = dir / (std::string(c.name) + "_nri.pdf");
        expectValidPdf(pdf);
        const PdfFacts facts = ReadPdfFacts(pdf);
        EXPECT_EQ(facts.pages, 1);
        EXPECT_EQ(facts.mediaBoxes, std::vector<std::string>{c.mediaBox});
        EXPECT_EQ(facts.title, std::string(c.name) + ".bmp");
        EXPECT_EQ(facts.creator, std::string("Orvane ") + kVersion);
        EXPECT_EQ(largestDifference(pageOf(c.picture, false), ExtractPdfImage(pdf, 1)), 0);
    }

    const testing::ProcessResult withPicture =
        runConvert({"--format=pdf", "--colorize", "--with-picture", "--orientation", "portrait",
                    "--paper", "a5", "--no-adj", (dir / "wide.bmp").string()});
    ASSERT_EQ(withPicture.status, 0) << withPicture.err;
    const fs::path pdf = dir / "wide_nri-c.pdf";
    expectValidPdf(pdf);
    EXPECT_FALSE(fs::exists(dir / "wide_nrie-c.pdf"));
    const PdfFacts facts = ReadPdfFacts(pdf);
    EXPECT_EQ(facts.mediaBoxes,
              (std::vector<std::string>{"0 0 419.53 595.28", "0 0 419.53 595.28"}));
    // Flat colours: both kept exact, the colorized page first, then the picture.
    EXPECT_EQ(largestDifference(pageOf(wide, true), ExtractPdfImage(pdf, 1)), 0);
    EXPECT_EQ(largestDifference(wide, ExtractPdfImage(pdf, 2)), 0);
}

// Whether the first sheet of a PDF file draws the page made for paper `page` (untoned, on `paper`
// turned as `orientation` says) with paths and no picture: its lines where the page lies on
// the sheet, as a print of the page shows them.
void expectDrawsPenPage(const fs::path& pdf, const picture::DibImage& page, layout::Paper paper,
                        layout::Orientation orientation) {
    EXPECT_TRUE(ListPdfImages(pdf).empty());
    const Rendering sheet = testing::RenderPdfPageSmoothly(pdf, 1, 300);
    const layout::PixelRect at = layout::PlaceOnSheet(
        layout::SheetFor(paper, orientation, page.width, page.height), page.width, page.height);
    const testing::InkComparison ink =
        testing::CompareInk(testing::RenderingOf(page.bits.data(), page.width, page.height), 0, 0,
                            sheet, at.x * 300 / 7200, at.y * 300 / 7200, page.width, page.height);
    EXPECT_GT(ink.inkA, 100u);
    EXPECT_GE(ink.near, 0.97);
    // Lines of the next width would have three fifths more or less ink. The square's straight
    // edges fall between the sheet's pixels elsewhere than the page's, which moves whole rows of
    // pixels at 150 dpi: a tenth more or less.
    EXPECT_NEAR(ink.inkRatio(), 1.0, 0.15);
}

// --paper-lines with a PDF file or book: the sheet holds the page made for paper at its own
// size (the print of the picture on the --paper sheet at 300 dpi, not the picture's size),
// drawn with its strokes.
TEST(ConvertToPdf, aPageMadeForPaperGoesOnTheSheetAtItsOwnSize) {
    TempDir dir;
    // Large enough that the square's edges are sharp on the sheet, and drawn.
    const picture::DibImage picture = squarePicture(240, 160);
    writeBmp(dir / "wide.bmp", picture);
    engine::PageValues values;
    values.pen =
        engine::PenSettings{layout::Paper::A5, engine::kBoldLineMm, engine::kDefaultSpeckMm2};
    engine::Page page =
        engine::MakePage({picture.bits.data(), picture.width, picture.height}, values);
    ASSERT_GT(page.width, 5 * picture.width);  // the print, far larger than the picture
    picture::DibImage expected;
    expected.bits = std::move(page.rows);
    expected.width = page.width;
    expected.height = page.height;

    const std::string source = (dir / "wide.bmp").string();
    const testing::ProcessResult file = runConvert(
        {"--paper-lines", "--line-mm", "0.8", "--paper", "a5", "--format", "pdf", source});
    ASSERT_EQ(file.status, 0) << file.err;
    const fs::path pdf = dir / "wide_nri.pdf";
    expectValidPdf(pdf);
    EXPECT_EQ(ReadPdfFacts(pdf).mediaBoxes, std::vector<std::string>{"0 0 595.28 419.53"});
    expectDrawsPenPage(pdf, expected, layout::Paper::A5, layout::Orientation::Auto);

    const fs::path book = dir / "book.pdf";
    const testing::ProcessResult made = runConvert(
        {"--book", book.string(), "--paper-lines", "--line-mm=0.8", "--paper=a5", source});
    ASSERT_EQ(made.status, 0) << made.err;
    expectValidPdf(book);
    expectDrawsPenPage(book, expected, layout::Paper::A5, layout::Orientation::Auto);
}

// A page for paper forced onto a sheet turned against its picture is made for that sheet (the
// picture fitted on it at 300 dpi), so that its lines print at the width chosen, in a PDF file,
// a book and a picture file alike. It used to be made for the sheet turned like the picture and
// shrunk onto the other: 0.8 mm lines printed at 0.53 mm.
TEST(ConvertToPdf, aPageForPaperIsMadeForTheSheetAsTurned) {
    TempDir dir;
    const picture::DibImage picture = squarePicture(48, 32);
    writeBmp(dir / "wide.bmp", picture);
    engine::PageValues values;
    values.pen = engine::PenSettings{layout::Paper::A5, engine::kBoldLineMm,
                                     engine::kDefaultSpeckMm2, layout::Orientation::Portrait};
    engine::Page page =
        engine::MakePage({picture.bits.data(), picture.width, picture.height}, values);
    // A portrait A5 sheet at 300 dpi is 1748 × 2480 dots; the picture fills its width but for
    // the margin of 2480 / 25.
    ASSERT_EQ(page.width, 1748 - 99);
    ASSERT_EQ(page.height, 32 * 1649 / 48);
    picture::DibImage expected;
    expected.bits = std::move(page.rows);
    expected.width = page.width;
    expected.height = page.height;

    const std::string source = (dir / "wide.bmp").string();
    const std::vector<std::string> options = {"--paper-lines", "--line-mm", "0.8", "--paper", "a5",
                                              "--orientation", "portrait"};
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--format", "pdf", source});
    ASSERT_EQ(runConvert(args).status, 0);
    const fs::path pdf = dir / "wide_nri.pdf";
    expectValidPdf(pdf);
    EXPECT_EQ(ReadPdfFacts(pdf).mediaBoxes, std::vector<std::string>{"0 0 419.53 595.28"});
    expectDrawsPenPage(pdf, expected, layout::Paper::A5, layout::Orientation::Portrait);

    args = options;
    args.insert(args.end(), {"--book", (dir / "book.pdf").string(), source});
    ASSERT_EQ(runConvert(args).status, 0);
    EXPECT_EQ(ReadPdfFacts(dir / "book.pdf").mediaBoxes,
              std::vector<std::string>{"0 0 419.53 595.28"});
    expectDrawsPenPage(dir / "book.pdf", expected, layout::Paper::A5,
                       layout::Orientation::Portrait);

    args = options;
    args.insert(args.end(), {"--format", "png", source});
    ASSERT_EQ(runConvert(args).status, 0);
    const picture::ReadResult png = picture::ReadPngFile(dir / "wide_nri.png");
    ASSERT_TRUE(png.ok()) << orvane::testing::WordsOf(png);
    EXPECT_EQ(png->image.width, expected.width);
    EXPECT_EQ(png->image.height, expected.height);
}

// The pictures of a book, each told from the others by its width.
struct BookPicture {
    const char* name;
    std::int32_t width;
};

// --book: one sheet for every picture that could be read, in the order the pictures were
// named and a folder's in natural order, whichever is made first; a picture that fails is
// reported and left out, and the run fails. Nothing else is written.
TEST(ConvertToBook, holdsThePagesInTheOrderOfThePicturesWithoutTheBrokenOnes) {
    TempDir dir;
    fs::create_directory(dir / "pics");
    // The first picture takes longest to make: the others are made before it is.
    const BookPicture named{"extra.bmp", 1300};
    const BookPicture folder[] = {{"img10.bmp", 24}, {"img2.bmp", 22}, {"img1.bmp", 20}};
    writeBmp(dir / named.name, squarePicture(named.width, 800));
    for (const BookPicture& p : folder) {
        writeBmp(dir / "pics" / p.name, squarePicture(p.width, 16));
    }
    testing::WriteBytes(dir / "pics" / "img3.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'g'});
    const std::vector<int> order{1300, 20, 22, 24};

    for (const bool withPicture : {false, true}) {
        SCOPED_TRACE(withPicture ? "with the pictures" : "pages alone");
        const fs::path book = dir / (withPicture ? "reference.pdf" : "class.pdf");
        std::vector<std::string> args{"--book",
                                      book.string(),
                                      "--paper",
                                      "a4",
                                      "--jobs",
                                      "3",
                                      (dir / named.name).string(),
                                      (dir / "pics").string()};
        if (withPicture) {
            args.insert(args.begin(), "--with-picture");
        }
        const testing::ProcessResult outcome = runConvert(args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find("img3.jpg: Error opening JPEG file"), std::string::npos)
            << outcome.err;
        expectValidPdf(book);
        const PdfFacts facts = ReadPdfFacts(book);
        EXPECT_EQ(facts.title, book.filename().string());
        const std::vector<PdfImage> images = ListPdfImages(book);
        const std::size_t perPicture = withPicture ? 2 : 1;
        ASSERT_EQ(images.size(), order.size() * perPicture);
        EXPECT_EQ(facts.pages, static_cast<int>(images.size()));
        for (std::size_t i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(images[i].page, static_cast<int>(i) + 1);
            EXPECT_EQ(images[i].width, order[i / perPicture]);
            // The page's outlines are grey; the picture after it is in colour.
            EXPECT_EQ(images[i].colour, i % perPicture == 0 ? "gray" : "rgb");
            // Wider than tall: every A4 sheet is turned.
            EXPECT_EQ(facts.mediaBoxes[i], "0 0 841.89 595.28");
        }
    }
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"class.pdf", "extra.bmp", "pics", "reference.pdf"}));
    EXPECT_EQ(namesIn(dir / "pics"),
              (std::vector<std::string>{"img1.bmp", "img10.bmp", "img2.bmp", "img3.jpg"}));
}

// A book that cannot be written fails at once and leaves nothing; a book without a page is
// not written, and an earlier book of that name stays as it was.
TEST(ConvertToBook, failsCleanlyWithoutAPlaceToWriteOrAPage) {
    TempDir dir;
    writeBmp(dir / "good.bmp", squarePicture(20, 16));
    testing::WriteBytes(dir / "broken.jpg", {'x'});
    fs::create_directory(dir / "read-only");
    fs::permissions(dir / "read-only", fs::perms::owner_write, fs::perm_options::remove);
    testing::OpenToOthers(dir / "read-only");
    testing::WriteBytes(dir / "old.pdf", {'o', 'l', 'd'});
    // A folder under the book's name is found before any page is made.
    fs::create_directory(dir / "folder.pdf");

    const struct {
        const char* name;
        fs::path book;
        const char* picture;
        bool unprivileged;
        const char* says;
    } cases[] = {
        {"missing folder", dir / "missing" / "class.pdf", "good.bmp", false, "No such file"},
        {"read-only folder", dir / "read-only" / "class.pdf", "good.bmp", true,
         "Permission denied"},
        {"no page made", dir / "old.pdf", "broken.jpg", false, "no page was made"},
        {"a folder", dir / "folder.pdf", "good.bmp", false, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ProcessOptions options;
        options.unprivileged = c.unprivileged;
        const testing::ProcessResult outcome =
            runConvert({"--book", c.book.string(), (dir / c.picture).string()}, options);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find("cannot write " + c.book.string()), std::string::npos)
            << outcome.err;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
        if (c.picture == std::string("good.bmp")) {
            EXPECT_EQ(outcome.err.find("[1/1]"), std::string::npos) << outcome.err;
        }
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"broken.jpg", "folder.pdf", "good.bmp",
                                                       "old.pdf", "read-only"}));
    EXPECT_TRUE(fs::is_empty(dir / "folder.pdf"));
    EXPECT_TRUE(fs::is_empty(dir / "read-only"));
    EXPECT_EQ(ReadBytes(dir / "old.pdf"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

// A book named through a symbolic link is written where the link leads, in that folder, and the
// link stays; a link that leads nowhere yet makes the book there.
TEST(ConvertToBook, isWrittenThroughASymbolicLink) {
    TempDir dir;
    writeBmp(dir / "good.bmp", squarePicture(20, 16));
    fs::create_directory(dir / "shared");
    testing::WriteBytes(dir / "shared" / "class.pdf", {'o', 'l', 'd'});
    fs::create_symlink("shared/class.pdf", dir / "class.pdf");
    fs::create_symlink(dir / "shared" / "new.pdf", dir / "new.pdf");
    for (const char* link : {"class.pdf", "new.pdf"}) {
        SCOPED_TRACE(link);
        const testing::ProcessResult outcome =
            runConvert({"--book", (dir / link).string(), (dir / "good.bmp").string()});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(fs::is_symlink(dir / link));
        const std::vector<std::uint8_t> book = ReadBytes(dir / "shared" / link);
        ASSERT_GT(book.size(), 4u);
        EXPECT_EQ(std::string(book.begin(), book.begin() + 4), "%PDF");
        EXPECT_EQ(ReadPdfFacts(dir / link).pages, 1);
    }
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"class.pdf", "good.bmp", "new.pdf", "shared"}));
    std::vector<std::string> shared;
    for (const auto& entry : fs::directory_iterator(dir / "shared")) {
        shared.push_back(entry.path().filename().string());
    }
    std::sort(shared.begin(), shared.end());
    EXPECT_EQ(shared, (std::vector<std::string>{"class.pdf", "new.pdf"}));
}

// An unknown paper or orientation, or a book that is no PDF file, is a usage error: status 2,
// and nothing is made.
TEST(ConvertToBook, badSheetOptionsAreUsageErrorsThatMakeNothing) {
    TempDir dir;
    writeBmp(dir / "p.bmp", squarePicture(20, 16));
    const std::vector<std::string> cases[] = {
        {"--paper", "a6", "--format", "pdf"},
        {"--orientation", "diagonal", "--book", "class.pdf"},
        {"--book", "class.jpg"},
        {"--book", "class.pdf", "--format", "jpg"},
    };
    for (std::vector<std::string> args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        args.push_back((dir / "p.bmp").string());
        testing::ProcessOptions inDir;
        inDir.folder = dir.path();
        const testing::ProcessResult outcome = runConvert(args, inDir);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find("Try 'orvane-convert --help'"), std::string::npos);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.bmp"});
    }
}

}  // namespace
}  // namespace orvane::cli
