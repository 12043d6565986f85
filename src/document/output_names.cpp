// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/output_names.h"

#include <algorithm>

#include "picture/picture_format.h"

namespace orvane::document {

std::string UpperExtension(const std::filesystem::path& name) {
    const std::string text = name.filename().string();
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    std::string extension = text.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return extension;
}

std::string PictureStem(const std::filesystem::path& name) {
    std::string text = name.filename().string();
    const std::size_t dot = text.rfind('.');
    if (dot != std::string::npos) {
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
        if (stem.size() > suffix.size() && stem.ends_with(suffix)) {
            return true;
        }
    }
    return false;
}

std::filesystem::path ReplaceEnding(const std::filesystem::path& name, std::string_view ending) {
    return name.parent_path() / (PictureStem(name) + std::string(ending));
}

OutputNames OutputNamesFor(const std::filesystem::path& picture, const NameOptions& options) {
    const std::filesystem::path folder = options.folder ? *options.folder : picture.parent_path();
    const std::string stem = PictureStem(picture);
    const std::string ending =
        std::string(options.colorized ? "-c." : ".") + std::string(options.extension);
    return {folder / (stem + "_nri" + ending), folder / (stem + "_nrie" + ending),
            folder / (stem + ".adj")};
}

}  // namespace orvane::document
