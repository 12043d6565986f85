// SPDX-License-Identifier: GPL-3.0-or-later
// The adjustment values in ADJ files: the picture's own, the last-used one and the presets.

#include <system_error>

#include "adjust/adj_file.h"
#include "document/orvane_doc.h"
#include "document/pen_lines.h"

namespace orvane::document {

std::filesystem::path COrvaneDoc::LastUsedAdjPath() const {
    return programDir_ / std::string(adjust::kLastUsedFileName);
}

std::filesystem::path COrvaneDoc::PresetPath(int n) const {
    return programDir_ / adjust::PresetFileName(n);
}

bool COrvaneDoc::WriteAdj(const std::filesystem::path& path) {
    return adjust::WriteAdjFile(path, state_.values.pattern, state_.values.lineTone,
                                PenLinesOf(state_.values))
        .ok();
}

Result<fileio::AtomicFile> COrvaneDoc::prepareAdj(const std::filesystem::path& path) {
    return adjust::PrepareAdjFile(path, state_.values.pattern, state_.values.lineTone,
                                  PenLinesOf(state_.values));
}

bool COrvaneDoc::writeSettingsFile(const std::filesystem::path& path) {
    // The settings folder is made on the first write; a failure shows up as a failed write.
    std::error_code ignored;
    std::filesystem::create_directories(programDir_, ignored);
    return WriteAdj(path);
}

void COrvaneDoc::WriteLastUsedAdj() {
    writeSettingsFile(LastUsedAdjPath());
    if (autoCreate_ && HasPicture()) {
        CreatePage();
    }
}

void COrvaneDoc::LoadAdj(const std::filesystem::path& path) {
    const std::optional<adjust::AdjValues> read = adjust::ReadAdjFile(path);
    if (!read) {
        return;
    }
    // A value whose line could not be read keeps the value in force; both are then clamped.
    engine::PageValues& values = state_.values;
    values.pattern = engine::ClampPattern(read->pattern.value_or(values.pattern));
    values.lineTone = engine::ClampLineTone(read->lineTone.value_or(values.lineTone));
    TakePenLines(*read, values);
    WriteLastUsedAdj();
}

void COrvaneDoc::ReadLastUsedAdj() {
    const std::optional<adjust::AdjValues> read = adjust::ReadAdjFile(LastUsedAdjPath());
    if (!read) {
        return;
    }
    // Taken as written, even out of range: the engine defines the page for every value.
    engine::PageValues& values = state_.values;
    values.pattern = read->pattern.value_or(values.pattern);
    values.lineTone = read->lineTone.value_or(values.lineTone);
}

void COrvaneDoc::SavePreset(int n) {
    writeSettingsFile(PresetPath(n));
    writeSettingsFile(LastUsedAdjPath());
}

void COrvaneDoc::LoadPreset(int n) {
    LoadAdj(PresetPath(n));
}

}  // namespace orvane::document
