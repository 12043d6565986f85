// SPDX-License-Identifier: GPL-3.0-or-later
// The converter on a folder of pictures of every family, as phones, cameras, scanners and the
// web make them: each becomes its page under the usual names, a damaged file of each family is
// reported with its family's message while the others are converted.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include "convert_process.h"
#include "engine/page_engine.h"
#include "picture/jpeg_codec.h"
#include "support/picture_encoders.h"
#include "support/picture_expectations.h"
#include "support/test_support.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;
using orvane::testing::Bytes;
using orvane::testing::Raster;
using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;

// A photograph in 16 bits a sample with an opacity that fades from opaque to half at the
// edges, as a photo editor exports it: the low bytes carry grain, so rounding shows.
Raster SixteenBitPhotoWithAlpha(const Raster& photo) {
    Raster r(photo.width, photo.height, 4, 16);
    for (int y = 0; y < photo.height; ++y) {
        for (int x = 0; x < photo.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                r.at(x, y, c) = static_cast<std::uint16_t>(photo.at(x, y, c) * 257 +
                                                           (x * 131 + y * 71 + c * 29) % 257);
            }
            const int edge = std::min({x, y, photo.width - 1 - x, photo.height - 1 - y});
            r.at(x, y, 3) = static_cast<std::uint16_t>(edge >= 8 ? 65535 : 32768 + edge * 4096);
        }
    }
    return r;
}

// The JPEG page the converter must write for `picture` with the default values: the engine's
// page, through the program's own JPEG writer.
Bytes ExpectedJpegPage(const picture::DibImage& picture, const fs::path& scratch) {
    const engine::Page page =
        engine::MakePage({picture.bits.data(), picture.width, picture.height}, {});
    EXPECT_TRUE(
        picture::WriteJpegFile(scratch, page.rows.data(), picture.width, picture.height).ok());
    return ReadBytes(scratch);
}

Bytes Cut(Bytes bytes) {
    bytes.resize(bytes.size() * 2 / 3);
    return bytes;
}

TEST(ConverterFamilies, convertsAFolderOfEveryFamilyAndReportsTheDamagedOnes) {
    TempDir dir;
    TempDir scratch;
    const fs::path pics = dir / "pics";
    fs::create_directory(pics);
    const Raster photo = orvane::testing::NoisyPhoto(96, 64, 3);
    const picture::DibImage photoPixels = orvane::testing::ExpectedPicture(photo);

    // Each good file, and the picture its page must be made of: the exact pixels for the
    // lossless files, the library's own decoding for the lossy ones.
    struct Good {
        const char* name;
        Bytes file;
        picture::DibImage expected;
    };
    std::vector<Good> good;
    {
        const fs::path jpeg = scratch / "camera.jpeg";
        ASSERT_TRUE(
            picture::WriteJpegFile(jpeg, photoPixels.bits.data(), photo.width, photo.height).ok());
        picture::ReadResult read = picture::ReadJpegFile(jpeg);
        ASSERT_TRUE(read.ok());
        good.push_back({"camera.jpeg", ReadBytes(jpeg), std::move(read->image)});
    }
    const Raster deep = SixteenBitPhotoWithAlpha(photo);
    good.push_back(
        {"screen.png", orvane::testing::EncodePng(deep), orvane::testing::ExpectedPicture(deep)});
    {
        const Bytes webp = orvane::testing::EncodeWebp(photo);
        const std::optional<Raster> decoded = orvane::testing::WebpLibraryDecode(webp);
        ASSERT_TRUE(decoded.has_value());
        good.push_back({"web.webp", webp, orvane::testing::ExpectedPicture(*decoded)});
    }
    orvane::testing::TiffOptions tiff;
    tiff.compression = 8;  // Deflate, as scanners write it
    good.push_back({"scan.tif", orvane::testing::EncodeTiff(photo, tiff),
                    orvane::testing::ExpectedPicture(photo)});
    {
        const std::optional<Bytes> heic = orvane::testing::EncodeHeif(photo);
        ASSERT_TRUE(heic.has_value());
        const std::optional<Raster> decoded = orvane::testing::HeifLibraryDecode(*heic);
        ASSERT_TRUE(decoded.has_value());
        good.push_back({"IMG_0412.HEIC", *heic, orvane::testing::ExpectedPicture(*decoded)});
    }
    for (const Good& g : good) {
        ASSERT_FALSE(g.file.empty()) << g.name;
        WriteBytes(pics / g.name, g.file);
    }
    // A damaged file of each family: the good one cut short (each of its own name, since two
    // pictures of one stem would have one page).
    const struct {
        const char* name;
        std::size_t from;  // the good file it is cut from
        const char* message;
    } damaged[] = {
        {"damaged.png", 1, "PNG画像が開けません。 ("},
        {"broken.webp", 2, "WebP画像が開けません。 ("},
        {"short.tiff", 3, "TIFF画像が開けません。 ("},
        {"torn.heic", 4, "HEIC/AVIF画像が開けません。 ("},
        {"cut.jpe", 0, "Error opening JPEG file ("},
    };
    for (const auto& d : damaged) {
        WriteBytes(pics / d.name, Cut(good[d.from].file));
    }
    // A JPEG file cut short keeps the rows it has (as it always has); one that ends in its
    // header cannot be read.
    WriteBytes(pics / "cut.jpe", {0xFF, 0xD8, 0xFF});
    // A page an earlier run wrote as PNG is no picture to convert.
    WriteBytes(pics / "old_nri.png", good[1].file);
    // Nor is a file of another kind.
    WriteBytes(pics / "notes.txt", {'h', 'i'});

    const testing::ProcessResult run = testing::RunConverterProcess({pics.string()});
    EXPECT_EQ(run.status, 1) << run.err;
    for (const auto& d : damaged) {
        EXPECT_NE(run.err.find(std::string(d.name) + ": " + d.message), std::string::npos)
            << d.name << "\n"
            << run.err;
    }
    EXPECT_EQ(run.err.find("old_nri"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("notes.txt"), std::string::npos) << run.err;

    std::vector<std::string> expectedEntries = {"notes.txt", "old_nri.png"};
    for (const auto& d : damaged) {
        expectedEntries.push_back(d.name);
    }
    for (const Good& g : good) {
        SCOPED_TRACE(g.name);
        const std::string stem = fs::path(g.name).stem().string();
        expectedEntries.push_back(g.name);
        expectedEntries.push_back(stem + "_nri.jpg");
        expectedEntries.push_back(stem + ".adj");
        EXPECT_EQ(ReadBytes(pics / (stem + "_nri.jpg")),
                  ExpectedJpegPage(g.expected, scratch / "expected.jpg"));
    }
    std::sort(expectedEntries.begin(), expectedEntries.end());
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pics"});
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(pics)) {
        entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, expectedEntries);
}

// A FIFO or a link to /dev/zero under the name of a picture of any family is refused at once,
// without waiting for a writer or reading what never ends, and the others are converted.
TEST(ConverterFamilies, aFifoOrADeviceNamedAsAPictureIsRefusedAtOnce) {
    TempDir dir;
    const fs::path out = dir / "out";
    std::vector<std::string> args = {"--out", out.string()};
    std::vector<std::pair<std::string, const char*>> expected;
    for (const char* extension : {"bmp", "jpg", "png", "webp", "tif", "heic", "avif"}) {
        const std::string fifo = "fifo-" + std::string(extension) + "." + extension;
        const std::string zero = "zero-" + std::string(extension) + "." + extension;
        ASSERT_EQ(::mkfifo((dir / fifo).c_str(), 0644), 0);
        fs::create_symlink("/dev/zero", dir / zero);
        args.push_back((dir / fifo).string());
        args.push_back((dir / zero).string());
        expected.emplace_back(fifo, "(not a regular file (a FIFO))");
        expected.emplace_back(zero, "(not a regular file (a device))");
    }
    const picture::DibImage picture =
        orvane::testing::ExpectedPicture(orvane::testing::NoisyPhoto(24, 16, 1));
    ASSERT_TRUE(picture::WriteJpegFile(dir / "photo.jpg", picture.bits.data(), 24, 16).ok());
    args.push_back((dir / "photo.jpg").string());

    const testing::ProcessResult run =
        testing::ConverterProcess(args).wait(std::chrono::seconds(60));
    EXPECT_EQ(run.status, 1) << run.err;
    for (const auto& [name, reason] : expected) {
        const std::size_t line = run.err.find((dir / name).string() + ": ");
        ASSERT_NE(line, std::string::npos) << name << "\n" << run.err;
        EXPECT_EQ(run.err.substr(run.err.find(" (", line), std::strlen(reason) + 1),
                  std::string(" ") + reason)
            << name << "\n"
            << run.err;
    }
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(out)) {
        written.push_back(entry.path().filename().string());
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"photo.adj", "photo_nri.jpg"}));
}

// With the page beside its picture (--with-picture) and a page format of its own, a HEIC
// picture gives the same names as a JPEG one.
TEST(ConverterFamilies, namesTheFilesOfEveryFamilyAsThoseOfAJpeg) {
    TempDir dir;
    const Raster photo = orvane::testing::NoisyPhoto(40, 30, 5);
    const std::optional<Bytes> heic = orvane::testing::EncodeHeif(photo);
    ASSERT_TRUE(heic.has_value());
    WriteBytes(dir / "IMG_0412.HEIC", *heic);
    const testing::ProcessResult run = testing::RunConverterProcess(
        {"--with-picture", "--colorize", "--format", "png", (dir / "IMG_0412.HEIC").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"IMG_0412.HEIC", "IMG_0412.adj", "IMG_0412_nri-c.png",
                                        "IMG_0412_nrie-c.png"}));
}

}  // namespace
}  // namespace orvane::cli
