// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/output_names.h"

#include <algorithm>

#include "picture/picture_format.h"

namespace orvane::document {

// Sorts file names into pictures, adjustment files and finished pages, and builds the names of the
// files made for a picture. OutputNamesFor uses the folder and stem it is given; without a stem it
// lists the picture's folder through FolderPictures::Of and lets OutputStem look for a clash. That
// listing is the only disk access here and is repeated on each such call, so passing a stem avoids
// it.
std::string UpperExtension(const std::filesystem::path& name) {
    const std::string text = name.filename().string();
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    std::string extension = text.substr(dot + 1);
    // Only a to z change, whatever the locale; the unsigned parameter keeps bytes above 127 from
    // turning negative.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return extension;
}

std::string PictureStem(const std::filesystem::path& name) {
    std::string text = name.filename().string();
    const std::size_t dot = text.rfind('.');
    if (dot != std::string::npos) {
        // ".jpg" gives an empty stem here, where std::filesystem's own stem() would return ".jpg";
        // IsFolderPictureName relies on this.
        text.erase(dot);
    }
    return text;
}

bool IsPictureName(const std::filesystem::path& name) {
    return picture::PictureFormatOf(name).has_value();
}

bool IsAdjName(const std::filesystem::path& name) {
    return UpperExtension(name).find("ADJ") != std::string::npos;
}

bool IsFolderPictureName(const std::filesystem::path& name) {
    // A name that is all extension (".jpg") is a hidden file, not a picture of the folder.
    return picture::HasPictureExtension(name) && !PictureStem(name).empty();
}

bool IsPageName(const std::filesystem::path& name) {
    const std::string stem = PictureStem(name);
    for (std::string_view suffix : {"_nri", "_nri-c", "_nrie", "_nrie-c"}) {
        // The stem must be longer than the suffix, so "_nri.jpg" is no page, while "cat_nri.jpg"
        // is. Case counts: "cat_NRI.jpg" does not match.
        if (stem.size() > suffix.size() && stem.ends_with(suffix)) {
            return true;
        }
    }
    return false;
}

std::filesystem::path ReplaceEnding(const std::filesystem::path& name, std::string_view ending) {
    return name.parent_path() / (PictureStem(name) + std::string(ending));
}

namespace {

std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

}  // namespace

FolderPictures::FolderPictures(const std::vector<std::string>& fileNames) {
    for (const std::string& name : fileNames) {
        if (IsPictureName(name)) {
            names_.insert(Folded(name));
            // Equal stems are kept as separate entries, because namesByFileName counts them.
            stems_.insert(Folded(PictureStem(name)));
        }
    }
}

FolderPictures FolderPictures::Of(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // Errors end the loop instead of throwing, and names gathered before one are kept.
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        // An entry whose type cannot be read counts as a file, so its name still takes part in the
        // clash test.
        if (!entry->is_directory(ignored)) {
            names.push_back(entry->path().filename().string());
        }
    }
    return FolderPictures(names);
}

bool FolderPictures::namesByFileName(const std::filesystem::path& picture) const {
    const std::string name = Folded(picture.filename().string());
    const std::string stem = Folded(PictureStem(picture));
    // The picture itself, when it is one of the folder's, does not count against itself; two
    // names that differ only in case count as two pictures.
    const std::size_t own = names_.contains(name) ? 1 : 0;
    // With "cat.jpg" and "cat.heic" listed, "cat" counts 2 against own 1, a clash; "cat.jpg" alone
    // gives 1 against 1, none. A picture not yet listed has own 0, so a single match is enough. A
    // name without a dot equals its stem and must not clash with itself.
    return stems_.count(stem) > own || (stem != name && names_.contains(stem));
}

std::string OutputStem(const std::filesystem::path& picture, const FolderPictures& folder) {
    return folder.namesByFileName(picture) ? picture.filename().string() : PictureStem(picture);
}

OutputNames OutputNamesFor(const std::filesystem::path& picture, const NameOptions& options) {
    const std::filesystem::path folder = options.folder ? *options.folder : picture.parent_path();
    const std::string stem = options.stem
                                 ? *options.stem
                                 : OutputStem(picture, FolderPictures::Of(picture.parent_path()));
    const std::string ending =
        std::string(options.colorized ? "-c." : ".") + std::string(options.extension);
    // The endings are appended as text, since a stem may hold a dot: replacing the extension of
    // "cat.jpg_nri" would cut it to "cat". The ADJ name ignores colorized, so both forms share
    // one.
    return {folder / (stem + "_nri" + ending), folder / (stem + "_nrie" + ending),
            folder / (stem + ".adj")};
}

}  // namespace orvane::document
