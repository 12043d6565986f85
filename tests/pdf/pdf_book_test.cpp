// SPDX-License-Identifier: GPL-3.0-or-later
// PDF sheets and books, read back by poppler and checked by qpdf.

#include "pdf/pdf_book.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "orvane_version.h"
#include "support/pdf_tools.h"
#include "support/test_support.h"

namespace orvane::pdf {
namespace {

using layout::Orientation;
using layout::Paper;
using orvane::testing::Bgr;
using orvane::testing::ListPdfImages;
using orvane::testing::MakePicture;
using orvane::testing::OpenToOthers;
using orvane::testing::PdfFacts;
using orvane::testing::PdfImage;
using orvane::testing::PdfProblems;
using orvane::testing::ReadBytes;
using orvane::testing::ReadPdfFacts;
using orvane::testing::Rendering;
using orvane::testing::RenderPdfPage;
using orvane::testing::RunUnprivileged;
using orvane::testing::SmallDisk;
using orvane::testing::TempDir;

constexpr Bgr kBlack{0, 0, 0};
constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kGreen{0, 255, 0};
constexpr Bgr kBlue{255, 0, 0};
constexpr Bgr kWhite{255, 255, 255};

// Four quadrants, so that a picture turned, mirrored or with its channels swapped shows:
// black top left, red top right, green bottom left, blue bottom right.
picture::DibImage Quadrants(std::int32_t width, std::int32_t height) {
    return MakePicture(width, height, [=](std::int32_t x, std::int32_t y) {
        const bool right = 2 * x >= width;
        const bool bottom = 2 * y >= height;
        return bottom ? (right ? kBlue : kGreen) : (right ? kRed : kBlack);
    });
}

SheetPicture SheetOf(const picture::DibImage& image,
                     Compression compression = Compression::Lossless) {
    return {image.bits.data(), image.width, image.height, compression};
}

DocumentInfo InfoTitled(std::string title) {
    return {std::move(title), ProgramCreator()};
}

void ExpectValidPdf(const std::filesystem::path& path) {
    EXPECT_EQ(PdfProblems(path), "") << path;
}

struct SheetCase {
    Paper paper;
    Orientation orientation;
    std::int32_t width;
    std::int32_t height;
    std::string_view mediaBox;
};

// One book of sheets of every paper: each sheet is its paper at exactly the size PDF readers
// know it by, turned for the picture unless the orientation is fixed; the sheets keep the
// order they were added in.
TEST(PdfBook, everySheetHasItsPaperAtTheExactSize) {
    const SheetCase cases[] = {
        {Paper::A4, Orientation::Auto, 30, 40, "0 0 595.28 841.89"},
        {Paper::A4, Orientation::Auto, 40, 30, "0 0 841.89 595.28"},
        {Paper::A4, Orientation::Auto, 30, 30, "0 0 595.28 841.89"},
        {Paper::Letter, Orientation::Portrait, 40, 30, "0 0 612 792"},
        {Paper::Letter, Orientation::Landscape, 30, 40, "0 0 792 612"},
        {Paper::B5, Orientation::Auto, 30, 40, "0 0 515.91 728.5"},
        {Paper::A3, Orientation::Auto, 30, 40, "0 0 841.89 1190.55"},
        {Paper::A5, Orientation::Landscape, 30, 40, "0 0 595.28 419.53"},
    };
    TempDir dir;
    const auto path = dir / "class.pdf";
    Result<PdfBook> book = PdfBook::create(path, InfoTitled("class"));
    ASSERT_TRUE(book);
    for (const SheetCase& sheet : cases) {
        const picture::DibImage image = Quadrants(sheet.width, sheet.height);
        const picture::WriteResult added =
            book->addSheet(SheetOf(image), {sheet.paper, sheet.orientation});
        ASSERT_TRUE(added.ok()) << orvane::testing::WordsOf(added);
    }
    // Nothing is at the name until the book is finished.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(book->sheets(), static_cast<int>(std::size(cases)));
    const picture::WriteResult finished = book->finish();
    ASSERT_TRUE(finished.ok()) << orvane::testing::WordsOf(finished);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"class.pdf"});

    ExpectValidPdf(path);
    const PdfFacts facts = ReadPdfFacts(path);
    EXPECT_EQ(facts.pages, static_cast<int>(std::size(cases)));
    ASSERT_EQ(facts.mediaBoxes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(facts.mediaBoxes[i], cases[i].mediaBox) << "sheet " << i + 1;
    }
}

struct PlacementCase {
    const char* what;
    Paper paper;
    Orientation orientation;
    std::int32_t width;
    std::int32_t height;
};

// Drawn at 72 dpi (a dot a point), each sheet has the picture exactly where the print layout
// puts it, upright and unmirrored, and white paper everywhere else.
TEST(PdfSheet, showsThePictureWhereThePrintLayoutPutsIt) {
    const PlacementCase cases[] = {
        {"photograph on A4, turned", Paper::A4, Orientation::Auto, 80, 60},
        {"photograph on portrait A4", Paper::A4, Orientation::Portrait, 80, 60},
        {"tall picture on Letter", Paper::Letter, Orientation::Auto, 30, 90},
        {"square on A5", Paper::A5, Orientation::Auto, 50, 50},
        {"one pixel on B5", Paper::B5, Orientation::Auto, 1, 1},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto path = dir / "page.pdf";
        const picture::DibImage image = c.width == 1
                                            ? MakePicture(1, 1, [](auto, auto) { return kBlack; })
                                            : Quadrants(c.width, c.height);
        const picture::WriteResult written =
            WritePdfFile(path, SheetOf(image), {c.paper, c.orientation}, InfoTitled("page"));
        ASSERT_TRUE(written.ok()) << orvane::testing::WordsOf(written);
        ExpectValidPdf(path);

        const layout::Sheet sheet = layout::SheetFor(c.paper, c.orientation, c.width, c.height);
        const layout::PixelRect at = layout::PlaceOnSheet(sheet, c.width, c.height);
        const Rendering page = RenderPdfPage(path, 1, 72);
        // pdftoppm gives a part of a dot a whole one.
        ASSERT_EQ(page.width, static_cast<int>(std::ceil(sheet.widthPoints())));
        ASSERT_EQ(page.height, static_cast<int>(std::ceil(sheet.heightPoints())));
        // The picture's edges in dots; a dot on an edge may go either way.
        const double left = at.x / 100.0, top = at.y / 100.0;
        const double right = (at.x + at.width) / 100.0, bottom = (at.y + at.height) / 100.0;
        int wrong = 0;
        for (int y = 0; y < page.height && wrong < 5; ++y) {
            for (int x = 0; x < page.width && wrong < 5; ++x) {
                const bool outside = x + 1 < left || x > right || y + 1 < top || y > bottom;
                if (outside && page.at(x, y) != kWhite) {
                    ADD_FAILURE() << "ink outside the picture at " << x << "," << y;
                    ++wrong;
                }
                const bool inside = x > left + 1 && x + 2 < right && y > top + 1 && y + 2 < bottom;
                if (inside && page.at(x, y) == kWhite) {
                    ADD_FAILURE() << "paper inside the picture at " << x << "," << y;
                    ++wrong;
                }
            }
        }
        if (c.width > 1) {
            const auto colourAt = [&](double fx, double fy) {
                return page.at(static_cast<int>(left + (right - left) * fx),
                               static_cast<int>(top + (bottom - top) * fy));
            };
            EXPECT_EQ(colourAt(0.25, 0.25), kBlack);
            EXPECT_EQ(colourAt(0.75, 0.25), kRed);
            EXPECT_EQ(colourAt(0.25, 0.75), kGreen);
            EXPECT_EQ(colourAt(0.75, 0.75), kBlue);
        }
    }
}

// Noise of grey or of colour: the worst case for Flate. `photographic` adds it to a smooth
// gradient, as in a photograph; otherwise the picture is a few flat areas of colour, the best
// case for Flate.
picture::DibImage Texture(bool grey, bool photographic, std::int32_t width, std::int32_t height) {
    std::mt19937 random(7);
    return MakePicture(width, height, [&](std::int32_t x, std::int32_t y) {
        if (!photographic) {
            return (x / 16 + y / 16) % 3 == 0 ? kRed : ((x / 16) % 2 == 0 ? kWhite : kBlue);
        }
        const auto noisy = [&](int base) {
            return static_cast<std::uint8_t>(
                std::clamp(base + static_cast<int>(random() % 41) - 20, 0, 255));
        };
        const std::uint8_t level = noisy(40 + 170 * x / width);
        return grey ? Bgr{level, level, level}
                    : Bgr{noisy(200 - 150 * y / height), noisy(60 + 150 * y / height), level};
    });
}

struct EmbeddingCase {
    const char* what;
    bool grey;
    bool photographic;
    Compression compression;
    std::string_view colour;
    std::string_view encoding;
};

// A page of outlines is embedded exactly, whatever JPEG would save; a page of photographic
// colour is embedded as JPEG when that is smaller, and exactly when it is not. The exact form
// holds the very pixels; the JPEG form the same picture, up to its loss.
TEST(PdfSheet, embedsOutlinesExactlyAndPhotographsAsJpegWhenSmaller) {
    const EmbeddingCase cases[] = {
        {"grey outlines", true, true, Compression::Lossless, "gray", "image"},
        {"colour, kept exact", false, true, Compression::Lossless, "rgb", "image"},
        {"colourized photograph", false, true, Compression::LosslessOrJpeg, "rgb", "jpeg"},
        {"flat colours", false, false, Compression::LosslessOrJpeg, "rgb", "image"},
    };
    for (const EmbeddingCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto path = dir / "page.pdf";
        const picture::DibImage image = Texture(c.grey, c.photographic, 160, 120);
        ASSERT_TRUE(WritePdfFile(path, SheetOf(image, c.compression), {}, InfoTitled("page")).ok());
        ExpectValidPdf(path);
        const std::vector<PdfImage> images = ListPdfImages(path);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].width, 160);
        EXPECT_EQ(images[0].height, 120);
        EXPECT_EQ(images[0].colour, c.colour);
        EXPECT_EQ(images[0].encoding, c.encoding);

        const Rendering embedded = orvane::testing::ExtractPdfImage(path, 1);
        ASSERT_EQ(embedded.width, 160);
        ASSERT_EQ(embedded.height, 120);
        long long differences = 0;
        int largest = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                const Bgr want = orvane::testing::PixelAt(image, x, y);
                const Bgr got = embedded.at(x, y);
                for (const auto& [a, b] :
                     {std::pair{want.b, got.b}, {want.g, got.g}, {want.r, got.r}}) {
                    differences += std::abs(a - b);
                    largest = std::max(largest, std::abs(a - b));
                }
            }
        }
        if (c.encoding == "image") {
            EXPECT_EQ(largest, 0);
        } else {
            // Quality 90 on noise: close on average (a swapped channel or a turned picture
            // would be off by dozens).
            EXPECT_LT(differences / (160.0 * 120 * 3), 10.0);
        }
    }
}

TEST(PdfSheet, givesTheTitleAndTheProgramAsCreator) {
    TempDir dir;
    const picture::DibImage image = Quadrants(8, 8);
    const struct {
        std::string title;
        std::string shown;
    } cases[] = {
        {"cat.jpg", "cat.jpg"},
        {"ねこ の 絵.jpg", "ねこ の 絵.jpg"},
        {"caf\xE9\xEF\xB7\x90.jpg", "caf\xEF\xBF\xBD\xEF\xBF\xBD.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const auto path = dir / "page.pdf";
        ASSERT_TRUE(WritePdfFile(path, SheetOf(image), {}, InfoTitled(c.title)).ok());
        ExpectValidPdf(path);
        const PdfFacts facts = ReadPdfFacts(path);
        EXPECT_EQ(facts.title, c.shown);
        EXPECT_EQ(facts.creator, "Orvane " + std::string(kVersion));
        EXPECT_EQ(facts.pages, 1);
    }
}

// A picture wider than cairo can hold is embedded at a reduced size, on the sheet it would have
// had at its own size.
TEST(PdfSheet, embedsAPictureTooWideForCairoReduced) {
    TempDir dir;
    const auto path = dir / "wide.pdf";
    const picture::DibImage image = Quadrants(40000, 4);
    const picture::WriteResult written = WritePdfFile(path, SheetOf(image), {}, InfoTitled("wide"));
    ASSERT_TRUE(written.ok()) << orvane::testing::WordsOf(written);
    ExpectValidPdf(path);
    const std::vector<PdfImage> images = ListPdfImages(path);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 32767);
    EXPECT_EQ(images[0].height, 3);
    EXPECT_EQ(ReadPdfFacts(path).mediaBoxes, std::vector<std::string>{"0 0 841.89 595.28"});
}

// A picture that cannot be put on a sheet fails alone: the book goes on with the others.
TEST(PdfBook, leavesOutAPictureThatCannotBePutOnASheet) {
    TempDir dir;
    const auto path = dir / "class.pdf";
    Result<PdfBook> book = PdfBook::create(path, InfoTitled("class"));
    ASSERT_TRUE(book);
    const picture::DibImage image = Quadrants(40, 30);
    EXPECT_TRUE(book->addSheet(SheetOf(image), {}).ok());
    EXPECT_FALSE(book->addSheet({nullptr, 40, 30, Compression::Lossless}, {}).ok());
    EXPECT_FALSE(book->addSheet({image.bits.data(), 0, 30, Compression::Lossless}, {}).ok());
    EXPECT_TRUE(book->addSheet(SheetOf(image), {Paper::Letter, Orientation::Auto}).ok());
    EXPECT_EQ(book->sheets(), 2);
    ASSERT_TRUE(book->finish().ok());
    ExpectValidPdf(path);
    EXPECT_EQ(ReadPdfFacts(path).mediaBoxes,
              (std::vector<std::string>{"0 0 841.89 595.28", "0 0 792 612"}));
}

// Whatever goes wrong, nothing is left at the book's name but what was there before, and no
// temporary file stays behind.
TEST(PdfBook, failsCleanlyAndKeepsWhatWasThere) {
    TempDir dir;
    const picture::DibImage image = Quadrants(40, 30);
    const Result<PdfBook> missing =
        PdfBook::create(dir / "missing" / "class.pdf", InfoTitled("class"));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().detail.find("No such file"), std::string::npos)
        << missing.error().detail;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});

    // An earlier book stays as it was when a new one has no sheets or is given up.
    const auto path = dir / "class.pdf";
    ASSERT_TRUE(WritePdfFile(path, SheetOf(image), {}, InfoTitled("old")).ok());
    const std::vector<std::uint8_t> old = ReadBytes(path);
    {
        Result<PdfBook> empty = PdfBook::create(path, InfoTitled("class"));
        ASSERT_TRUE(empty);
        const picture::WriteResult finished = empty->finish();
        EXPECT_FALSE(finished.ok());
        EXPECT_EQ(orvane::testing::WordsOf(finished), "no sheets to write");
        EXPECT_FALSE(empty->addSheet(SheetOf(image), {}).ok());
    }
    {
        Result<PdfBook> abandoned = PdfBook::create(path, InfoTitled("class"));
        ASSERT_TRUE(abandoned);
        ASSERT_TRUE(abandoned->addSheet(SheetOf(image), {}).ok());
    }
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"class.pdf"});

    // A folder the user may not write to.
    const auto readOnly = dir / "read-only";
    std::filesystem::create_directory(readOnly);
    OpenToOthers(readOnly);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_FALSE(RunUnprivileged(
        [&] { return PdfBook::create(readOnly / "class.pdf", InfoTitled("class")).ok(); }));
    EXPECT_TRUE(std::filesystem::is_empty(readOnly));
}

// A disk that fills while the book is written: the sheet or the end of the book fails with the
// system's reason, and the disk holds what it held before.
TEST(PdfBook, aFullDiskFailsTheBookAndKeepsTheOldOne) {
    TempDir dir;
    SmallDisk disk(dir / "disk", 256 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const auto path = dir / "disk" / "class.pdf";
    const picture::DibImage small = Quadrants(8, 8);
    ASSERT_TRUE(WritePdfFile(path, SheetOf(small), {}, InfoTitled("old")).ok());
    const std::vector<std::uint8_t> old = ReadBytes(path);

    // Colour noise: each sheet holds about 120 KB that Flate cannot shrink.
    const picture::DibImage noise = Texture(false, true, 200, 200);
    Result<PdfBook> book = PdfBook::create(path, InfoTitled("class"));
    ASSERT_TRUE(book);
    picture::WriteResult result;
    for (int sheet = 0; sheet < 4 && result.ok(); ++sheet) {
        result = book->addSheet(SheetOf(noise), {});
    }
    if (result.ok()) {
        result = book->finish();
    } else {
        // Once a write has failed, the book cannot be finished.
        EXPECT_FALSE(book->addSheet(SheetOf(small), {}).ok());
        EXPECT_FALSE(book->finish().ok());
    }
    EXPECT_FALSE(result.ok());
    EXPECT_NE(orvane::testing::WordsOf(result).find("No space left"), std::string::npos)
        << orvane::testing::WordsOf(result);
    EXPECT_EQ(ReadBytes(path), old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "disk")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"class.pdf"});
}

}  // namespace
}  // namespace orvane::pdf
