// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A host for the document and the view logic that nobody watches: notices are passed over
// (or reported through `onMessage`), every "save first?" question is answered No, paints run the
// view's logic at once, the sliders clamp to their ranges as the window's do, and every dialog
// is cancelled. For tools
// that drive the whole workflow without a window: fuzzing, memory measurements.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "document/document_host.h"
#include "presenter/view_logic.h"

namespace orvane::testing {

class QuietHost final : public document::DocumentHost,
                        public presenter::ViewControls,
                        public presenter::WindowServices {
public:
    void showMessage(std::string_view text) override {
        if (onMessage) {
            onMessage(text);
        }
    }
    document::Answer askSaveFirst(std::string_view) override { return document::Answer::No; }
    void paintNow(std::int32_t progress, document::PaintRequest request) override {
        if (view != nullptr) {
            view->RequestPaint(progress, request);
            view->Paint();
        }
    }
    std::int32_t patternSliderPosition() const override { return pattern; }
    std::int32_t toneSliderPosition() const override { return tone; }
    void setPatternSlider(std::int32_t position) override { pattern = std::clamp(position, 0, 50); }
    void setToneSlider(std::int32_t position) override { tone = std::clamp(position, 0, 255); }
    void setProgress(std::int32_t) override {}
    void showGuideTexts(bool) override {}
    void setTitle(std::string_view) override {}
    void invalidate() override {}
    // No window: every dialog is cancelled, nothing is shown.
    std::optional<std::filesystem::path> chooseFile(presenter::FileKind) override {
        return std::nullopt;
    }
    void showManual() override {}
    void showEnlargedPage() override {}
    void print(const presenter::PrintTarget&, bool) override {}
    std::optional<layout::Paper> setUpPrinter() override { return std::nullopt; }
    void showAbout() override {}
    void endProgram() override {}
    void notifyPictureOpened(const std::filesystem::path&) override {}
    void notifyFilesSaved(const std::vector<std::filesystem::path>&) override {}

    presenter::ViewLogic* view = nullptr;
    std::function<void(std::string_view)> onMessage;
    std::int32_t pattern = 50;
    std::int32_t tone = 255;
};

}  // namespace orvane::testing
