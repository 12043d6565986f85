// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A host for the document and the view logic without a window: it records every notice,
// question and paint in order, answers questions from a script, and plays the controls of the
// view (sliders that clamp to their ranges, a progress bar, guide texts, a title).

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "document/document_host.h"
#include "document/view_logic.h"

namespace orvane::document::testing {

struct Event {
    enum class Kind { Message, Question, Paint };
    Kind kind;
    std::string text;                           // message or question
    int progress = 0;                           // paint: the state's progress at the paint request
    PaintRequest request = PaintRequest::None;  // paint: the request
    bool operator==(const Event&) const = default;
};

inline Event Message(std::string_view text) {
    return {Event::Kind::Message, std::string(text)};
}
inline Event Question(std::string_view text) {
    return {Event::Kind::Question, std::string(text)};
}
inline Event SyncPaint(int progress, PaintRequest request) {
    return {Event::Kind::Paint, {}, progress, request};
}

inline const char* NameOf(PaintRequest request) {
    switch (request) {
        case PaintRequest::None:
            return "None";
        case PaintRequest::Progress:
            return "Progress";
        case PaintRequest::NewPage:
            return "NewPage";
    }
    return "?";
}

inline void PrintTo(const Event& e, std::ostream* out) {
    switch (e.kind) {
        case Event::Kind::Message:
            *out << "Message(" << e.text << ")";
            break;
        case Event::Kind::Question:
            *out << "Question(" << e.text << ")";
            break;
        case Event::Kind::Paint:
            *out << "Paint(" << e.progress << "," << NameOf(e.request) << ")";
            break;
    }
}

class ScriptedHost final : public DocumentHost, public ViewControls {
public:
    // --- DocumentHost ---
    void showMessage(std::string_view text) override { events.push_back(Message(text)); }
    Answer askSaveFirst(std::string_view question) override {
        events.push_back(Question(question));
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << question;
            return Answer::Cancel;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void paintNow() override {
        const ConversionState& state = view->doc().state();
        events.push_back(SyncPaint(state.progress, state.paintRequest));
        if (onPaint) {
            onPaint(events.back());
        }
        view->Paint();
    }

    // --- ViewControls ---
    std::int32_t patternSliderPosition() const override { return patternSlider; }
    std::int32_t toneSliderPosition() const override { return toneSlider; }
    void setPatternSlider(std::int32_t position) override {
        patternSlider = std::clamp(position, 0, 50);
    }
    void setToneSlider(std::int32_t position) override {
        toneSlider = std::clamp(position, 0, 255);
    }
    void setProgress(std::int32_t percent) override { progressBar = percent; }
    void showGuideTexts(bool shown) override { guidesShown = shown; }
    void setTitle(std::string_view text) override { title = std::string(text); }
    void invalidate() override { repaintPending = true; }

    // The event loop's turn: a pending repaint is carried out (not recorded as an event).
    void settle() {
        while (repaintPending) {
            repaintPending = false;
            view->Paint();
        }
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& e : events) {
            if (e.kind == Event::Kind::Message) {
                texts.push_back(e.text);
            }
        }
        return texts;
    }
    std::vector<Event> paints() const {
        std::vector<Event> result;
        std::copy_if(events.begin(), events.end(), std::back_inserter(result),
                     [](const Event& e) { return e.kind == Event::Kind::Paint; });
        return result;
    }

    ViewLogic* view = nullptr;
    // Called at each synchronous paint, before the view's logic runs.
    std::function<void(const Event&)> onPaint;
    std::vector<Event> events;
    std::deque<Answer> answers;
    std::int32_t patternSlider = 0;
    std::int32_t toneSlider = 0;
    std::int32_t progressBar = 0;
    bool guidesShown = false;
    std::string title;
    bool repaintPending = false;
};

}  // namespace orvane::document::testing
