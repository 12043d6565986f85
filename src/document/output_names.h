// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names a picture's files are derived from, and the extension tests.
//
// Everything is taken from the file's own name, never from its folders: a file "photo" in a
// folder "a.bmp" has no extension, and its names are not made from the folder's dot.

#include <filesystem>
#include <string>

namespace orvane::document {

// The text after the last "." of the file name, upper-cased (ASCII letters only); empty when
// the file name has no ".".
std::string UpperExtension(const std::filesystem::path& name);

// Containment tests on the upper-cased extension: "JPEG" does not contain "JPG", "BMPX"
// contains "BMP", "X.ADJUST" contains "ADJ".
bool IsPictureName(const std::filesystem::path& name);  // contains "BMP" or "JPG"
bool IsBmpName(const std::filesystem::path& name);      // contains "BMP"
bool IsAdjName(const std::filesystem::path& name);      // contains "ADJ"

// The file name with the text from its last "." on replaced by `ending` ("_nri.jpg",
// "_nrie.jpg", ".adj", "-c.jpg"), in the same folder; without a "." the ending is appended.
std::filesystem::path ReplaceEnding(const std::filesystem::path& name, std::string_view ending);

struct OutputNames {
    std::filesystem::path page;       // photo_nri.jpg
    std::filesystem::path composite;  // photo_nrie.jpg
    std::filesystem::path adj;        // photo.adj
};
OutputNames DeriveOutputNames(const std::filesystem::path& picture);

// The name of a colorized page or composite: photo_nri.jpg becomes photo_nri-c.jpg.
inline std::filesystem::path ColorizedName(const std::filesystem::path& name) {
    return ReplaceEnding(name, "-c.jpg");
}

}  // namespace orvane::document
