// SPDX-License-Identifier: GPL-3.0-or-later
#include "presenter/view_logic.h"

#include <utility>

#include "document/messages.h"
#include "document/output_names.h"
#include "engine/pen_settings.h"
#include "presenter/command_table.h"

namespace orvane::presenter {

namespace messages = document::messages;
using document::IsAdjName;

// Turns commands, slider releases, dropped files and paints into calls on the document, and passes
// the results to the controls and the window. run() finds a command's row, calls its handler and
// ends with afterCommand(), as do OpenPictureFile() and DropFiles(). Handlers mostly ask for a
// repaint, and Paint() then sets the flags that isEnabled() reads. InitialUpdate() needs the
// controls to exist, and reads the last-used values before refreshControls() so that the sliders
// show them.
void ViewLogic::InitialUpdate() {
    controls_.setProgress(0);
    controls_.setPatternSlider(doc_.values().pattern);
    controls_.setToneSlider(doc_.values().lineTone);
    printReady_ = false;
    pageReady_ = false;
    autoModeOff_ = false;
    doc_.setColorize(false);
    printSource_ = !doc_.printsPage();
    doc_.ReadLastUsedAdj();
    refreshControls();
}

bool ViewLogic::Paint() {
    controls_.showGuideTexts(doc_.showsInstructions());
    controls_.setTitle(doc_.mainTitle());
    if (!doc_.HasPicture()) {
        // Nothing to draw; a pending paint request waits for a paint with a picture.
        pictureOpen_ = false;
        pageReady_ = false;
        printReady_ = false;
        return false;
    }
    pictureOpen_ = true;
    // The request is cleared once shown, so a later repaint leaves the progress bar as it is.
    if (pending_ != PaintRequest::None) {
        controls_.setProgress(pendingProgress_);
        controls_.setToneSlider(doc_.values().lineTone);
        pending_ = PaintRequest::None;
    }
    pageReady_ = doc_.pageBits() != nullptr;
    // An open picture is enough when the picture itself is printed; printing the page needs its
    // bits.
    printReady_ = pageReady_ || printSource_;
    return true;
}

void ViewLogic::RequestPaint(std::int32_t progress, PaintRequest request) {
    pendingProgress_ = progress;
    pending_ = request;
}

void ViewLogic::run(Command command) {
    const CommandRow* row = RowOf(command);
    if (row == nullptr || row->run == nullptr) {
        return;
    }
    row->run(*this, command);
    afterCommand();
}

// Runs after the handler, so follow() sees the values the command left, including any from an ADJ
// file. The window gets no notice when nothing was written.
void ViewLogic::afterCommand() {
    paper_.follow(doc_.values());
    std::vector<std::filesystem::path> written = doc_.TakeWrittenFiles();
    if (!written.empty()) {
        window_.notifyFilesSaved(written);
    }
}

void ViewLogic::refreshControls() {
    controls_.setPatternSlider(doc_.values().pattern);
    controls_.setToneSlider(doc_.values().lineTone);
    selectPrintTarget();
}

void ViewLogic::selectPrintTarget() {
    printSource_ = !doc_.printsPage();
    controls_.invalidate();
}

PrintTarget ViewLogic::printTarget() const {
    PrintTarget target;
    if (doc_.printsPage()) {
        target.bits = doc_.pageBits();
    } else {
        target.bits = doc_.sourceBits();
    }
    // Without bits the target stays at its defaults and tests false, which PreparePrintTarget()
    // relies on.
    if (target) {
        // A page made for paper has the print's size, not the picture's.
        target.width = doc_.printsPage() ? doc_.pageWidth() : doc_.width();
        target.height = doc_.printsPage() ? doc_.pageHeight() : doc_.height();
        if (doc_.printsPage() && doc_.pageMadeWithPen()) {
            // Decided by the picture, not the page: 3000 by 2000 gives landscape, while a square
            // picture gives portrait.
            target.landscapeSheet = doc_.width() > doc_.height();
            target.dotsPerInch = engine::kPenDotsPerInch;
        }
    }
    return target;
}

void ViewLogic::OnCreatePage() {
    doc_.CreatePage();
    controls_.invalidate();
}

// The values are written as last used even without a picture; the repaint is only for auto-create
// mode with a picture open.
void ViewLogic::AfterAdjustment() {
    doc_.WriteLastUsedAdj();
    if (doc_.autoCreate() && doc_.HasPicture()) {
        controls_.invalidate();
    }
}

void ViewLogic::OnPatternReleased() {
    doc_.setPattern(controls_.patternSliderPosition());
    AfterAdjustment();
}

// Setting a slider does not change the document, so each default goes to both.
void ViewLogic::OnResetAdjustments() {
    doc_.setPattern(engine::kDefaultPattern);
    controls_.setPatternSlider(engine::kDefaultPattern);
    doc_.setLineTone(engine::kDefaultLineTone);
    controls_.setToneSlider(engine::kDefaultLineTone);
    AfterAdjustment();
}

void ViewLogic::OnToggleAutoCreate() {
    doc_.setAutoCreate(!doc_.autoCreate());
    autoModeOff_ = !autoModeOff_;
}

void ViewLogic::readToneSlider() {
    doc_.setLineTone(controls_.toneSliderPosition());
}

void ViewLogic::reTone() {
    doc_.ReTonePage();
    // The next paint shows the bar at 0: the page is new without a run.
    RequestPaint(0, PaintRequest::Progress);
    controls_.invalidate();
}

// The tone is put in the document before the page test, so a position chosen without a page is not
// lost.
void ViewLogic::OnToneReleased() {
    readToneSlider();
    if (doc_.pageBits() == nullptr) {
        return;
    }
    reTone();
}

// Without a page only the tone is taken over and colorize stays as it was. With one, the slider is
// read first so that the page is toned with the position shown.
void ViewLogic::OnColorize() {
    readToneSlider();
    if (doc_.pageBits() == nullptr) {
        return;
    }
    doc_.setColorize(!doc_.values().colorize);
    reTone();
}

void ViewLogic::OnSavePreset(int n) {
    // Takes the slider's present position, which the document may not have yet if the slider was
    // not released.
    doc_.setPattern(controls_.patternSliderPosition());
    doc_.SavePreset(n);
}

void ViewLogic::OnLoadPreset(int n) {
    doc_.LoadPreset(n);
    refreshControls();
}

void ViewLogic::OnReadAdjData(const std::filesystem::path& chosen) {
    // A refused name leaves the values and sliders untouched.
    if (!IsAdjName(chosen)) {
        doc_.host().showMessage(messages::kAdjOnly);
        return;
    }
    doc_.LoadAdj(chosen);
    refreshControls();
}

// When OnOpenCommand() comes here through run(), afterCommand() runs twice; the second follow()
// finds the choice equal to the kept one and does not store it again.
bool ViewLogic::OpenPictureFile(const std::filesystem::path& path) {
    const bool read = OnOpenPicture(path);
    if (read) {
        window_.notifyPictureOpened(path);
    }
    // The save question before it may have saved the page of the picture before.
    afterCommand();
    return read;
}

bool ViewLogic::DropFiles(const std::vector<std::filesystem::path>& files) {
    const bool read = OnDropFiles(files);
    if (read) {
        // front() is valid here: OnDropFiles() returns false for an empty list.
        window_.notifyPictureOpened(files.front());
    }
    afterCommand();
    return read;
}

bool ViewLogic::OnOpenPicture(const std::filesystem::path& chosen) {
    doc_.setColorize(false);
    const bool read = openPicture(chosen);
    refreshControls();
    return read;
}

bool ViewLogic::OnDropFiles(const std::vector<std::filesystem::path>& files) {
    if (files.empty()) {
        return false;
    }
    const std::filesystem::path& first = files.front();
    doc_.setColorize(false);
    bool read = false;
    // An ADJ file changes the values but leaves `read` false, so the window is not told of an
    // opened picture.
    if (IsAdjName(first)) {
        doc_.LoadAdj(first);
    } else {
        read = openPicture(first);
    }
    refreshControls();
    return read;
}

bool ViewLogic::openPicture(const std::filesystem::path& path) {
    const std::int32_t opened = doc_.OpenPicture(path);
    controls_.invalidate();
    // Returning here keeps an ADJ file from being loaded after a refused or cancelled opening.
    if (opened == 0) {
        return false;  // refused by its name, or the save question was cancelled
    }
    // The picture's own ADJ file, when one lies beside it, brings the values its page was
    // saved with (and, in auto-create mode, makes the page again with them).
    doc_.LoadAdj(doc_.outputNames().adj);
    // Past the name and the question the previous picture is gone, so a picture now open is
    // the one just read.
    return doc_.HasPicture();
}

void ViewLogic::OnSavePage() {
    // Brings the slider's position into the document before saving, as the other save handlers do.
    readToneSlider();
    doc_.SavePage();
    controls_.invalidate();
}

void ViewLogic::OnSavePageWithPicture() {
    readToneSlider();
    doc_.SavePageWithPicture();
    controls_.invalidate();
}

void ViewLogic::OnSavePdf(layout::Paper paper) {
    readToneSlider();
    printSource_ = !doc_.printsPage();
    doc_.SavePdf(paper);
    controls_.invalidate();
}

void ViewLogic::OnSaveSvg() {
    readToneSlider();
    doc_.SaveSvg();
    controls_.invalidate();
}

void ViewLogic::OnDiscardPicture() {
    if (doc_.DiscardPicture()) {
        controls_.invalidate();
    }
}

bool ViewLogic::OnExit() {
    return doc_.ExitProgram();
}

void ViewLogic::OnTogglePrintSource() {
    if (doc_.printsPage()) {
        doc_.host().showMessage(messages::kPrintSourceSelected);
        doc_.setPrintsPage(false);
    } else {
        doc_.host().showMessage(messages::kPrintPageSelected);
        doc_.setPrintsPage(true);
    }
    // Flips together with the document's choice, which it mirrors inverted.
    printSource_ = !printSource_;
    // Updates the flag without waiting for a paint. With a picture but no page, switching to the
    // picture makes printing available, and switching back makes it unavailable.
    printReady_ = printSource_ ? pictureOpen_ : pageReady_;
}

void ViewLogic::StartPenChoice(const PenChoice& kept, PenChoiceKeeper::Store store) {
    paper_.start(kept, std::move(store));
    // While the kept choice is off the document gets no paper settings; paper_ still holds them
    // for the next time pages for paper are switched on.
    doc_.setPaper(kept.on ? std::optional(kept.settings) : std::nullopt);
}

void ViewLogic::OnTogglePenPage() {
    // Read before the switch: once the document's settings are cleared, penChoice() falls back to
    // the choice in paper_, so the settings in force are put there first.
    const engine::PenSettings chosen = penChoice();
    paper_.choose(chosen);
    doc_.setPaper(doc_.values().pen ? std::nullopt : std::optional<engine::PenSettings>(chosen));
    if (doc_.HasPicture()) {
        doc_.CreatePage();
        controls_.invalidate();
    }
}

void ViewLogic::OnPenChoice(Command command) {
    const engine::PenSettings chosen = PenChoiceKeeper::With(penChoice(), command);
    paper_.choose(chosen);
    // While pages for paper are off only the choice changes. While they are on, going from A4 to
    // A3 makes the page again, but choosing A4 again does not.
    if (doc_.values().pen && *doc_.values().pen != chosen) {
        doc_.setPaper(chosen);
        if (doc_.HasPicture()) {
            doc_.CreatePage();
            controls_.invalidate();
        }
    }
}

bool ViewLogic::OffersPenPage() const {
    return doc_.HasPicture() && !doc_.values().pen.has_value() &&
           static_cast<std::int64_t>(doc_.width()) * doc_.height() > kLargePicturePixels;
}

bool ViewLogic::PreparePrintTarget() {
    printSource_ = !doc_.printsPage();
    if (!printTarget()) {
        doc_.host().showMessage(doc_.printsPage() ? messages::kNoPageToPrint
                                                  : messages::kNoPictureToPrint);
        return false;
    }
    return true;
}

void ViewLogic::OnShowEnlarged() {
    // Asks the document rather than the flag of the last paint, because a double click comes here
    // without the command's enabling check.
    if (!doc_.HasPage()) {
        doc_.host().showMessage(messages::kCreatePageBeforeEnlarging);
        return;
    }
    window_.showEnlargedPage();
}

void ViewLogic::OnOpenCommand() {
    if (const auto chosen = window_.chooseFile(FileKind::Picture)) {
        OpenPictureFile(*chosen);
    }
}

void ViewLogic::OnReadAdjCommand() {
    if (const auto chosen = window_.chooseFile(FileKind::Adjustment)) {
        OnReadAdjData(*chosen);
    }
}

void ViewLogic::OnPrintCommand(bool preview) {
    if (PreparePrintTarget()) {
        // The target only points at the document's bits and does not own them.
        window_.print(printTarget(), preview);
    }
}

void ViewLogic::OnPrintSetup() {
    // The sheet chosen for the printer is the sheet of pages made for paper too.
    if (const std::optional<layout::Paper> paper = window_.setUpPrinter()) {
        OnPenChoice(SheetCommandOf(*paper));
        // Stores the choice even if the sheet is unchanged; the follow() in afterCommand() then
        // finds nothing new to store.
        paper_.follow(doc_.values(), /*always=*/true);
    }
}

void ViewLogic::OnSavePdfCommand() {
    // The sheet comes from the choice even while pages for paper are off.
    OnSavePdf(penChoice().paper);
}

void ViewLogic::OnExitCommand() {
    if (OnExit()) {
        window_.endProgram();
    }
}

bool ViewLogic::isEnabled(Command command) const {
    const CommandRow* row = RowOf(command);
    // RecentFile has no row and so counts as enabled.
    if (row == nullptr) {
        return true;
    }
    switch (row->enabled) {
        case Availability::Always:
            return true;
        case Availability::WithPicture:
            return pictureOpen_;
        case Availability::WithPage:
            return pageReady_;
        case Availability::WithPrintTarget:
            return printReady_;
        case Availability::WithPenPage:
            return penPageReady();
    }
    return true;
}

bool ViewLogic::isChecked(Command command) const {
    const CommandRow* row = RowOf(command);
    // The tests run left to right, so a command without a row or without a switch gives false
    // before `checked` is called.
    return row != nullptr && row->checked != nullptr && row->checked(*this, command);
}

}  // namespace orvane::presenter
