// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main view does that is not drawing: the paints of a conversion, re-toning, the
// handlers of every command (command_table.h), of the sliders, the buttons and dropped files,
// the enabling of commands, the choice of what to print and of pages made for paper. The Qt view
// and the tests both drive this one piece of code.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "document/orvane_doc.h"
#include "presenter/commands.h"
#include "presenter/pen_choice.h"

namespace orvane::presenter {

using document::COrvaneDoc;
using document::PaintRequest;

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
    // A page made for paper is made at its print's resolution and printed at it, whatever the
    // printer's resolution and the edges it cannot print on; 0 for the default page and the
    // picture, which are fitted on the printable area.
    double dotsPerInch = 0.0;
    explicit operator bool() const { return bits != nullptr; }
};

// What a file dialog asks for.
enum class FileKind { Picture, Adjustment };

// What only the window can do for a command: its dialogs, and the end of the program; and what
// it is told of (a picture opened, files written). The tests play it without a display.
class WindowServices {
public:
    virtual ~WindowServices() = default;
    // The file dialog: the name chosen, or nothing when it was cancelled.
    virtual std::optional<std::filesystem::path> chooseFile(FileKind kind) = 0;
    // The manual in the user's language, with the desktop's PDF viewer.
    virtual void showManual() = 0;
    // The enlarged view of the document's page, which exists.
    virtual void showEnlargedPage() = 0;
    // The print dialog or the preview of a target that exists.
    virtual void print(const PrintTarget& target, bool preview) = 0;
    // The printer set-up: the paper chosen when the dialog was accepted with one of the
    // program's papers, else nothing.
    virtual std::optional<layout::Paper> setUpPrinter() = 0;
    virtual void showAbout() = 0;
    // The exit command found that the program may end.
    virtual void endProgram() = 0;
    // A picture was read, opened by the dialog, a drop, the command line or the recent files.
    virtual void notifyPictureOpened(const std::filesystem::path& path) = 0;
    // A save wrote these files, in the order written.
    virtual void notifyFilesSaved(const std::vector<std::filesystem::path>& files) = 0;
};

class ViewLogic {
public:
    ViewLogic(COrvaneDoc& doc, ViewControls& controls, WindowServices& window)
        : doc_(doc), controls_(controls), window_(window) {}

    COrvaneDoc& doc() { return doc_; }

    // The view's first update once its controls exist: progress 0, sliders at the values,
    // flags cleared, colorize off, the last-used values read, the controls refreshed.
    void InitialUpdate();

    // --- Commands ---------------------------------------------------------------------
    // Carries out a command by its row of the table, then keeps the choice of pages for paper
    // and tells the window of the files saves wrote. A command without a handler (the tool
    // bar's toggle) does nothing here.
    void run(Command command);
    bool isEnabled(Command command) const;
    bool isChecked(Command command) const;

    // --- Paints -----------------------------------------------------------------------
    // What a conversion's synchronous paint is to show: the progress, and the line-tone
    // slider brought up to date. It waits for the next paint with a picture.
    void RequestPaint(std::int32_t progress, PaintRequest request);
    PaintRequest pendingPaint() const { return pending_; }
    // The logic of a paint: guide texts and title, the enabling flags, and the paint request
    // of a conversion. It only shows what the document holds; a new page has been toned by
    // the time it is painted. Returns whether there is a picture to draw.
    bool Paint();

    // Sliders back to the document's values, and the print target chosen again.
    void refreshControls();
    // The print target from the document's choice, and a repaint.
    void selectPrintTarget();
    PrintTarget printTarget() const;

    // --- Opening ----------------------------------------------------------------------
    // Opens a picture as the open command does, and tells the window when it was read.
    // Returns whether it was read: false when its name was refused, the save question was
    // cancelled or the reader failed.
    bool OpenPictureFile(const std::filesystem::path& path);
    // Files dropped on the view: only the first is used, a picture or an ADJ file. Returns
    // whether a picture was read.
    bool DropFiles(const std::vector<std::filesystem::path>& files);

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
    // was read (OpenPictureFile).
    bool OnOpenPicture(const std::filesystem::path& chosen);
    // Files dropped on the view (DropFiles, without telling the window).
    bool OnDropFiles(const std::vector<std::filesystem::path>& files);
    void OnSavePage();
    void OnSavePageWithPicture();
    // The command that saves what printing prints as a PDF file on a sheet of `paper`.
    void OnSavePdf(layout::Paper paper);
    // The command that saves the page made for paper as an SVG file.
    void OnSaveSvg();
    void OnDiscardPicture();
    // The exit command: returns true when the program is to end.
    bool OnExit();
    // Switches between printing the page and the picture.
    void OnTogglePrintSource();
    // Pages made for paper on or off, with the settings chosen; the page of an open picture is
    // made again at once.
    void OnTogglePenPage();
    // A line width or a sheet chosen (Command::FineLines … Command::PaperA5); the page is made
    // again at once when pages are made for paper.
    void OnPenChoice(Command command);
    // Commands 32784 and a double click: the enlarged view, or a notice without a page.
    void OnShowEnlarged();
    // The commands that need a dialog of the window first.
    void OnOpenCommand();
    void OnReadAdjCommand();
    void OnPrintCommand(bool preview);
    void OnPrintSetup();
    // The command that saves a PDF file: on the sheet of the choice of pages for paper, the one
    // paper of the window.
    void OnSavePdfCommand();
    void OnExitCommand();
    WindowServices& window() { return window_; }

    // --- Pages made for paper ---------------------------------------------------------
    // The choice as it was kept, and where to keep it from now on; the document makes its
    // pages with it.
    void StartPenChoice(const PenChoice& kept, PenChoiceKeeper::Store store);
    // The settings pages are made with when switched on, whether they are on or not: those in
    // force while they are on (an ADJ file may have brought them).
    engine::PenSettings penChoice() const { return paper_.settings(doc_.values()); }
    // Whether pages for paper are worth offering for the open picture: it has more than
    // kLargePicturePixels, where the default page comes out as a haze of specks, and its pages
    // are not made for paper yet.
    bool OffersPenPage() const;
    static constexpr std::int64_t kLargePicturePixels = 4'000'000;

    // The check before printing or previewing: chooses the target and, when it does not
    // exist, says what to do first. Returns whether there is something to print.
    bool PreparePrintTarget();

    // --- Flags, for the command table -------------------------------------------------
    bool pictureOpen() const { return pictureOpen_; }
    bool pageReady() const { return pageReady_; }
    bool printReady() const { return printReady_; }
    // A page is shown (pageReady) and it was made for paper: it has strokes to save.
    bool penPageReady() const { return pageReady_ && doc_.pageMadeWithPen(); }
    bool autoCreateOn() const { return !autoModeOff_; }
    bool printsPage() const { return !printSource_; }
    bool penOn() const { return doc_.values().pen.has_value(); }
    bool choosesPaper(Command command) const { return paper_.chooses(command, doc_.values()); }

private:
    // OpenPicture on `path`, the repaint, and the picture's own ADJ file; returns whether a
    // picture was read.
    bool openPicture(const std::filesystem::path& path);
    void readToneSlider();
    // The page toned again with the values in force, and a repaint that shows progress 0.
    void reTone();
    // What follows every command: the choice of pages for paper kept, the files written told.
    void afterCommand();

    COrvaneDoc& doc_;
    ViewControls& controls_;
    WindowServices& window_;
    // The flags the enabling rules read, as the last paint (or a command since) left them.
    bool autoModeOff_ = false;  // auto-create is off
    bool printSource_ = false;  // the picture itself is the print target
    bool pictureOpen_ = false;
    bool pageReady_ = false;
    bool printReady_ = false;
    // The request of a conversion's paint that a paint with a picture has yet to show.
    PaintRequest pending_ = PaintRequest::None;
    std::int32_t pendingProgress_ = 0;
    PenChoiceKeeper paper_;
};

}  // namespace orvane::presenter
