// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main view does that is not drawing: the paint requests of a conversion, re-toning,
// the handlers behind the menu, the tool bar, the sliders, the buttons and dropped files, the
// enabling of commands and the choice of what to print. The Qt view and the tests both drive
// this one piece of code.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "document/commands.h"
#include "document/orvane_doc.h"

namespace orvane::document {

// The controls of the view, as the logic sees them. The window implements this with its
// widgets; the tests with plain values.
class ViewControls {
public:
    virtual ~ViewControls() = default;
    // Slider positions; setting one clamps it to the slider's range (0..50 and 0..255) and
    // redraws the slider.
    virtual std::int32_t patternSliderPosition() const = 0;
    virtual std::int32_t toneSliderPosition() const = 0;
    virtual void setPatternSlider(std::int32_t position) = 0;
    virtual void setToneSlider(std::int32_t position) = 0;
    virtual void setProgress(std::int32_t percent) = 0;
    virtual void showGuideTexts(bool shown) = 0;
    virtual void setTitle(std::string_view title) = 0;
    // Asks for a repaint of the whole view, background erased, once control returns to the
    // event loop.
    virtual void invalidate() = 0;
};

// The picture that printing and the preview use, or none.
struct PrintTarget {
    const std::uint8_t* bits = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // A page made for paper is made for its sheet turned one way, landscape for a picture
    // wider than tall: printed on the sheet turned the other way it would come out shrunk, its
    // lines thinner than chosen. Empty for the default page and the picture, which are fitted
    // on the sheet as it is set.
    std::optional<bool> landscapeSheet;
    explicit operator bool() const { return bits != nullptr; }
};

class ViewLogic {
public:
    ViewLogic(COrvaneDoc& doc, ViewControls& controls) : doc_(doc), controls_(controls) {}

    COrvaneDoc& doc() { return doc_; }

    // The view's first update once its controls exist: progress 0, sliders at the values,
    // flags cleared, colorize off, the last-used values read, the controls refreshed.
    void InitialUpdate();

    // The logic of a paint: guide texts and title, the enabling flags, and the paint request
    // of a conversion (progress bar and line-tone slider brought up to date). It only shows
    // what the document holds; a new page has been toned by the time it is painted. Returns
    // whether there is a picture to draw.
    bool Paint();

    // Sliders back to the document's values, and the print target chosen again.
    void refreshControls();
    // The print target from the document's choice, and a repaint.
    void selectPrintTarget();
    PrintTarget printTarget() const;

    // --- Handlers ---------------------------------------------------------------------
    void OnCreatePage();
    void AfterAdjustment();     // after the pattern slider or the reset changed the values
    void OnPatternReleased();   // the pattern slider was released
    void OnResetAdjustments();  // button 初期設定
    void OnToggleAutoCreate();
    void OnToneReleased();  // the line-tone slider was released
    void OnColorize();      // button 色付け
    void OnSavePreset(int n);
    void OnLoadPreset(int n);
    // The command that reads an ADJ file, with the name chosen in the file dialog.
    void OnReadAdjData(const std::filesystem::path& chosen);
    // The open command, with the name chosen in the file dialog. Returns whether the picture
    // was read: false when its name was refused, the save question was cancelled or the
    // reader failed.
    bool OnOpenPicture(const std::filesystem::path& chosen);
    // Files dropped on the view: only the first is used. Returns whether it was a picture and
    // was read, as OnOpenPicture; a dropped ADJ file is never one.
    bool OnDropFiles(const std::vector<std::filesystem::path>& files);
    void OnSavePage();
    void OnSavePageWithPicture();
    // The command that saves what printing prints as a PDF file on a sheet of `paper`.
    void OnSavePdf(layout::Paper paper);
    void OnDiscardPicture();
    // The exit command: returns true when the program is to end.
    bool OnExit();
    // Switches between printing the page and the picture.
    void OnTogglePrintSource();
    // Pages made for paper on or off, with the settings chosen; the page of an open picture is
    // made again at once.
    void OnTogglePaperLines();
    // A line width or a sheet chosen (Command::FineLines … Command::PaperA5); the page is made
    // again at once when pages are made for paper.
    void OnPaperChoice(Command command);
    // The settings pages for paper are made with when switched on, whether they are on or not:
    // those in force while they are on (an ADJ file may have brought them).
    engine::PaperSettings paperChoice() const;
    void setPaperChoice(const engine::PaperSettings& settings) { paperChoice_ = settings; }
    // The check before printing or previewing: chooses the target and, when it does not
    // exist, says what to do first. Returns whether there is something to print.
    bool PreparePrintTarget();

    // --- Enabling ---------------------------------------------------------------------
    bool isEnabled(Command command) const;
    bool isChecked(Command command) const;

private:
    // OpenPicture on `path`, the repaint, and the picture's own ADJ file; returns whether a
    // picture was read.
    bool openPicture(const std::filesystem::path& path);
    void readToneSlider();
    // The page toned again with the values in force, and a repaint.
    void reTone();

    COrvaneDoc& doc_;
    ViewControls& controls_;
    // The flags the enabling rules read, as the last paint (or a command since) left them.
    bool autoModeOff_ = false;  // auto-create is off
    bool printSource_ = false;  // the picture itself is the print target
    bool pictureOpen_ = false;
    bool pageReady_ = false;
    bool printReady_ = false;
    engine::PaperSettings paperChoice_;
};

}  // namespace orvane::document
