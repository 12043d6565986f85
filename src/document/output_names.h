// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picture names: which names are pictures, and the names of the files made for a picture. The
// window and the converter both take them from here.
//
// Everything is taken from the file's own name, never from its folders: a file "photo" in a
// folder "a.bmp" has no extension, and its names are not made from the folder's dot. A name's
// extension is the text after the last "." of the file name, and its stem the text before it
// (the whole file name when it has no ".").

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::document {

// The extension, upper-cased (ASCII letters only); empty when the file name has no ".".
std::string UpperExtension(const std::filesystem::path& name);
// The stem: the file name without its last "." and what follows it.
std::string PictureStem(const std::filesystem::path& name);

// Whether a file of this name is opened as a picture: its extension (in any case) contains
// "BMP" or "JPG", or is exactly one of .jpeg, .jpe, .jfif, .png, .webp, .tif, .tiff, .heic,
// .heif, .avif. The extension chooses the reader (picture::PictureFormatOf): "photo.jpeg" is
// read as JPEG, a PNG file named "photo.jpg" too.
bool IsPictureName(const std::filesystem::path& name);
// Whether the upper-cased extension contains "ADJ" ("X.ADJUST" does).
bool IsAdjName(const std::filesystem::path& name);

// The pictures a folder is searched for: names whose extension is exactly a picture's (.bmp,
// .jpg, .jpeg, .png, .heic and the others above, in any case), with a stem (".jpg" is a
// hidden file).
bool IsFolderPictureName(const std::filesystem::path& name);

// Whether the name is one the files of a picture are given (its stem ends in _nri, _nri-c,
// _nrie or _nrie-c): a page an earlier conversion made, not a picture to make a page of.
bool IsPageName(const std::filesystem::path& name);

// The file name with the text from its last "." on replaced by `ending`, in the same folder;
// without a "." the ending is appended.
std::filesystem::path ReplaceEnding(const std::filesystem::path& name, std::string_view ending);

// The files made for a picture.
struct OutputNames {
    std::filesystem::path page;       // photo_nri.jpg, colorized photo_nri-c.jpg
    std::filesystem::path composite;  // photo_nrie.jpg, colorized photo_nrie-c.jpg
    std::filesystem::path adj;        // photo.adj
};

struct NameOptions {
    std::string_view extension = "jpg";  // of the page and the composite, without the dot
    bool colorized = false;
    // The folder they are written to; beside the picture when not given.
    std::optional<std::filesystem::path> folder;
};

// The names of the files of `picture`: <stem>_nri.<extension>, <stem>_nrie.<extension> (with
// "-c" before the "." when colorized) and <stem>.adj.
OutputNames OutputNamesFor(const std::filesystem::path& picture, const NameOptions& options = {});

}  // namespace orvane::document
