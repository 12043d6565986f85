// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A host for the document and the view logic that nobody watches: notices are passed over
// (or reported through `onMessage`), every "save first?" question is answered No, paints run the
// view's logic at once, and the sliders clamp to their ranges as the window's do. For tools
// that drive the whole workflow without a window: fuzzing, memory measurements.

#include <algorithm>
#include <functional>
#include <string_view>

#include "document/document_host.h"
#include "document/view_logic.h"

namespace orvane::testing {

class QuietHost final : public document::DocumentHost, public document::ViewControls {
public:
    void showMessage(std::string_view text) override {
        if (onMessage) {
            onMessage(text);
        }
    }
    document::Answer askSaveFirst(std::string_view) override { return document::Answer::No; }
    void paintNow() override {
        if (view != nullptr) {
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

    document::ViewLogic* view = nullptr;
    std::function<void(std::string_view)> onMessage;
    std::int32_t pattern = 50;
    std::int32_t tone = 255;
};

}  // namespace orvane::testing
