// SPDX-License-Identifier: GPL-3.0-or-later
// The adjustment values in ADJ files: the picture's own, the last-used one and the presets.

#include <algorithm>
#include <system_error>

#include "adjust/adj_file.h"
#include "document/orvane_doc.h"

namespace orvane::document {

std::filesystem::path COrvaneDoc::LastUsedAdjPath() const {
    return programDir / std::string(adjust::kLastUsedFileName);
}

std::filesystem::path COrvaneDoc::PresetPath(int n) const {
    return programDir / adjust::PresetFileName(n);
}

bool COrvaneDoc::WriteAdj(const std::filesystem::path& path) {
    return adjust::WriteAdjFile(path, pattern, state_.lineTone);
}

bool COrvaneDoc::writeSettingsFile(const std::filesystem::path& path) {
    // The settings folder is made on the first write; a failure shows up as a failed write.
    std::error_code ignored;
    std::filesystem::create_directories(programDir, ignored);
    return WriteAdj(path);
}

void COrvaneDoc::WriteLastUsedAdj() {
    writeSettingsFile(LastUsedAdjPath());
    if (autoCreate != 0 && HasPicture()) {
        CreatePage();
    }
}

void COrvaneDoc::LoadAdj(const std::filesystem::path& path) {
    const std::optional<adjust::AdjValues> values = adjust::ReadAdjFile(path);
    if (!values) {
        return;
    }
    // A value whose line could not be read keeps the value in force; both are then clamped.
    pattern = std::clamp(values->pattern.value_or(pattern), 0, 50);
    state_.setLineTone(std::clamp(values->lineTone.value_or(state_.lineTone), 0, 255));
    state_.pattern = pattern;
    WriteLastUsedAdj();
}

void COrvaneDoc::ReadLastUsedAdj() {
    const std::optional<adjust::AdjValues> values = adjust::ReadAdjFile(LastUsedAdjPath());
    if (!values) {
        return;
    }
    // Taken as written, even out of range: the pipeline defines the page for every value.
    // toneBase is left alone; every run derives it from lineTone.
    pattern = values->pattern.value_or(pattern);
    state_.lineTone = values->lineTone.value_or(state_.lineTone);
    state_.pattern = pattern;
}

void COrvaneDoc::SavePreset(int n) {
    writeSettingsFile(PresetPath(n));
    writeSettingsFile(LastUsedAdjPath());
}

void COrvaneDoc::LoadPreset(int n) {
    LoadAdj(PresetPath(n));
}

}  // namespace orvane::document
