// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of a file is chosen by its name's extension alone, in any case; every list of
// picture files outside the program's code agrees with the table of formats.

#include "picture/picture_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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

// Every family's extensions name it, and a name of each of them is taken from a folder.
TEST(FormatTable, everyExtensionOfAFamilyNamesIt) {
    for (const PictureFormatInfo& info : PictureFormats()) {
        EXPECT_EQ(&InfoOf(info.format), &info);
        for (const std::string_view extension : info.extensions) {
            const std::string name = "a." + std::string(extension);
            EXPECT_EQ(PictureFormatOf(name), info.format) << name;
            EXPECT_TRUE(HasPictureExtension(name)) << name;
        }
    }
}

std::string textOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> tableTypes() {
    std::vector<std::string> types;
    for (const PictureFormatInfo& info : PictureFormats()) {
        types.insert(types.end(), info.mimeTypes.begin(), info.mimeTypes.end());
    }
    return types;
}

// The desktop entry and the metainfo offer the program for exactly the table's MIME types.
TEST(FormatTable, theDesktopEntryAndTheMetainfoListItsMimeTypes) {
    const std::filesystem::path res = std::filesystem::path(ORVANE_SAMPLES_DIR).parent_path();
    std::string line;
    for (const std::string& type : tableTypes()) {
        line += type + ";";
    }
    EXPECT_NE(textOf(res / "org.orvane.Orvane.desktop").find("\nMimeType=" + line + "\n"),
              std::string::npos);

    const std::string metainfo = textOf(res / "org.orvane.Orvane.metainfo.xml");
    std::vector<std::string> listed;
    for (std::size_t at = metainfo.find("<mediatype>"); at != std::string::npos;
         at = metainfo.find("<mediatype>", at + 1)) {
        const std::size_t from = at + std::string_view("<mediatype>").size();
        listed.push_back(metainfo.substr(from, metainfo.find('<', from) - from));
    }
    EXPECT_EQ(listed, tableTypes());
}

// Each family has a fuzz target named after it, with its seed corpus, built by the fuzz
// targets' list and taken by scripts/fuzz.
TEST(FormatTable, everyFamilyIsFuzzed) {
    const std::filesystem::path corpus(ORVANE_FUZZ_CORPUS_DIR);
    const std::filesystem::path fuzz = corpus.parent_path();
    const std::string targets = textOf(fuzz / "CMakeLists.txt");
    const std::string script = textOf(fuzz.parent_path().parent_path() / "scripts" / "fuzz");
    for (const PictureFormatInfo& info : PictureFormats()) {
        std::string name(info.name);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::exists(fuzz / ("fuzz_" + name + ".cpp")));
        EXPECT_TRUE(std::filesystem::is_directory(corpus / name));
        EXPECT_NE(targets.find("\n  " + name + " orvane_picture\n"), std::string::npos);
        EXPECT_TRUE(script.find(" " + name + "|") != std::string::npos ||
                    script.find("|" + name + "|") != std::string::npos);
    }
}

}  // namespace
}  // namespace orvane::picture
