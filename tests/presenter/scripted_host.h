// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A host for the document and the presenter without a window: it records every notice,
// question and paint in order, answers questions from a script, plays the controls of the view
// (sliders that clamp to their ranges, a progress bar, guide texts, a title) and the window's
// dialogs (a file chosen or not, a printer set up or not), and records what the window is told.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/document_host.h"
#include "presenter/view_logic.h"

namespace orvane::presenter::testing {

using document::Answer;
using document::DocumentHost;
using document::PaintRequest;

struct Event {
    enum class Kind { Message, Question, Paint };
    Kind kind;
    std::string text;                           // message or question
    int progress = 0;                           // paint: the progress it shows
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

class ScriptedHost final : public DocumentHost, public ViewControls, public WindowServices {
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
    void paintNow(std::int32_t progress, PaintRequest request) override {
        events.push_back(SyncPaint(progress, request));
        if (onPaint) {
            onPaint(events.back());
        }
        view->RequestPaint(progress, request);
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

    // --- WindowServices ---
    std::optional<std::filesystem::path> chooseFile(FileKind kind) override {
        dialogs.push_back(kind);
        return chosenFile;
    }
    void showManual() override { ++manuals; }
    void showEnlargedPage() override { ++enlargements; }
    void print(const PrintTarget& target, bool preview) override {
        printed.push_back({target.width, target.height, preview});
    }
    std::optional<layout::Paper> setUpPrinter() override { return printerPaper; }
    void showAbout() override { ++abouts; }
    void endProgram() override { ended = true; }
    void notifyPictureOpened(const std::filesystem::path& path) override { opened.push_back(path); }
    void notifyFilesSaved(const std::vector<std::filesystem::path>& files) override {
        saved.push_back(files);
    }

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

    // The window's dialogs, as the script answers them, and what the window was told.
    std::optional<std::filesystem::path> chosenFile;
    std::vector<FileKind> dialogs;
    std::optional<layout::Paper> printerPaper;
    int manuals = 0;
    int enlargements = 0;
    int abouts = 0;
    bool ended = false;
    struct Printed {
        std::int32_t width;
        std::int32_t height;
        bool preview;
        bool operator==(const Printed&) const = default;
    };
    std::vector<Printed> printed;
    std::vector<std::filesystem::path> opened;
    std::vector<std::vector<std::filesystem::path>> saved;
};

}  // namespace orvane::presenter::testing
