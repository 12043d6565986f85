// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picture names: which names are pictures, and the names of the files made for a picture. The
// window and the converter both take them from here.
//
// Everything is taken from the file's own name, never from its folders: a file "photo" in a
// folder "a.bmp" has no extension, and its names are not made from the folder's dot. A name's
// extension is the text after the last "." of the file name, and its stem the text before it
// (the whole file name when it has no ".").
//
// The files made for a picture are named after its stem ("cat.jpg" → "cat_nri.jpg",
// "cat.adj"), unless another picture beside it would be named so too: when its folder holds
// another picture of the same stem ("cat.jpg" and "cat.heic"), or a picture named as its stem
// is ("cat.jpg.png" beside "cat.jpg"), every such picture's files are named after its whole
// file name instead ("cat.jpg_nri.jpg", "cat.jpg.adj"; "cat.heic_nri.jpg", "cat.heic.adj").
// Stems and names are compared without regard to the case of ASCII letters, as a camera's
// memory card compares them. No two pictures of a folder then share a file, in whatever order
// they are saved, in one run or many.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// The pictures of a folder, as the names of a picture's files depend on them: every entry that
// is no folder and whose name opens as a picture (IsPictureName).
class FolderPictures {
public:
    // The pictures of `folder` as it is now ("." for an empty name); none when it cannot be
    // read.
    static FolderPictures Of(const std::filesystem::path& folder);
    // The pictures of these file names.
    explicit FolderPictures(const std::vector<std::string>& fileNames = {});

    // Whether the files of `picture` (a picture of this folder or one not yet in it) are named
    // after its whole file name: another picture of the folder has its stem, or is named as its
    // stem is.
    bool namesByFileName(const std::filesystem::path& picture) const;

private:
    // File names and stems with ASCII letters in lower case.
    std::multiset<std::string> names_;
    std::multiset<std::string> stems_;
};

// The text the files of `picture` are named after in `folder`: its stem, or its whole file name
// (FolderPictures::namesByFileName).
std::string OutputStem(const std::filesystem::path& picture, const FolderPictures& folder);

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
    // The text they are named after (OutputStem), when the caller knows it; otherwise it is
    // found from the pictures in the picture's folder as they are now.
    std::optional<std::string> stem;
};

// The names of the files of `picture`: <stem>_nri.<extension>, <stem>_nrie.<extension> (with
// "-c" before the "." when colorized) and <stem>.adj, where <stem> is OutputStem of the
// picture among the pictures of its own folder (whatever folder the files go to).
OutputNames OutputNamesFor(const std::filesystem::path& picture, const NameOptions& options = {});

}  // namespace orvane::document
