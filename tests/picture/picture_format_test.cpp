// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of a file is chosen by its name's extension alone, in any case.

#include "picture/picture_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvane::picture {
namespace {

struct NameCase {
    std::string name;
    std::optional<PictureFormat> format;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << '"' << c.name << '"';
}

class FormatOfName : public ::testing::TestWithParam<NameCase> {};

TEST_P(FormatOfName, choosesTheReaderByTheExtension) {
    EXPECT_EQ(PictureFormatOf(GetParam().name), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FormatOfName,
    ::testing::Values(
        // BMP and JPG as the program has always taken them: contained in the extension.
        NameCase{"cat.bmp", PictureFormat::Bmp}, NameCase{"CAT.BMP", PictureFormat::Bmp},
        NameCase{"cat.bmpx", PictureFormat::Bmp}, NameCase{"cat.jpg", PictureFormat::Jpeg},
        NameCase{"cat.JPG", PictureFormat::Jpeg}, NameCase{"cat.xjpgz", PictureFormat::Jpeg},
        NameCase{"cat.bmpjpg", PictureFormat::Bmp},
        // A PNG named .jpg still goes to the JPEG reader: the name decides.
        NameCase{"screenshot.png.jpg", PictureFormat::Jpeg},
        NameCase{"/photos.png/cat.jpg", PictureFormat::Jpeg},
        // The new extensions, exactly, in any case.
        NameCase{"IMG_0412.jpeg", PictureFormat::Jpeg}, NameCase{"a.JPE", PictureFormat::Jpeg},
        NameCase{"a.Jfif", PictureFormat::Jpeg}, NameCase{"shot.png", PictureFormat::Png},
        NameCase{"shot.PNG", PictureFormat::Png}, NameCase{"web.webp", PictureFormat::Webp},
        NameCase{"web.WebP", PictureFormat::Webp}, NameCase{"scan.tif", PictureFormat::Tiff},
        NameCase{"scan.TIFF", PictureFormat::Tiff}, NameCase{"IMG_0412.HEIC", PictureFormat::Heif},
        NameCase{"a.heif", PictureFormat::Heif}, NameCase{"a.avif", PictureFormat::Heif},
        // Not pictures.
        NameCase{"cat", std::nullopt}, NameCase{"cat.", std::nullopt},
        NameCase{"cat.adj", std::nullopt}, NameCase{"cat.pngx", std::nullopt},
        NameCase{"cat.jpeg2", std::nullopt}, NameCase{"cat.tiffs", std::nullopt},
        NameCase{"cat.gif", std::nullopt}, NameCase{"png", std::nullopt},
        NameCase{"folder.png/cat", std::nullopt}));

// A folder is searched for the exact extensions only: a name that merely contains "BMP" or
// "JPG" opens when named, but is not taken from a folder.
TEST(PictureExtension, isExactForEveryFamily) {
    for (const char* name : {"a.bmp", "a.JPG", "a.jpeg", "a.JPE", "a.jfif", "a.Png", "a.webp",
                             "a.tif", "a.TIFF", "a.heic", "a.HEIF", "a.avif"}) {
        EXPECT_TRUE(HasPictureExtension(name)) << name;
        EXPECT_TRUE(PictureFormatOf(name).has_value()) << name;
    }
    for (const char* name : {"a.bmpx", "a.xjpg", "a.jpgs", "a.adj", "a", "a.png/b", "a.gif"}) {
        EXPECT_FALSE(HasPictureExtension(name)) << name;
    }
}

}  // namespace
}  // namespace orvane::picture
