// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/output_names.h"

#include <algorithm>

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

bool IsBmpName(const std::filesystem::path& name) {
    return UpperExtension(name).find("BMP") != std::string::npos;
}

bool IsPictureName(const std::filesystem::path& name) {
    const std::string extension = UpperExtension(name);
    return extension.find("BMP") != std::string::npos || extension.find("JPG") != std::string::npos;
}

bool IsAdjName(const std::filesystem::path& name) {
    return UpperExtension(name).find("ADJ") != std::string::npos;
}

std::filesystem::path ReplaceEnding(const std::filesystem::path& name, std::string_view ending) {
    std::string file = name.filename().string();
    const std::size_t dot = file.rfind('.');
    if (dot != std::string::npos) {
        file.erase(dot);
    }
    file += ending;
    return name.parent_path() / file;
}

OutputNames DeriveOutputNames(const std::filesystem::path& picture) {
    return {ReplaceEnding(picture, "_nri.jpg"), ReplaceEnding(picture, "_nrie.jpg"),
            ReplaceEnding(picture, ".adj")};
}

}  // namespace orvane::document
