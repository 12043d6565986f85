// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/view_logic.h"

#include "document/messages.h"
#include "document/output_names.h"

namespace orvane::document {

void ViewLogic::InitialUpdate() {
    controls_.setProgress(0);
    controls_.setPatternSlider(doc_.values().pattern);
    controls_.setToneSlider(doc_.values().lineTone);
    printReady_ = false;
    pageReady_ = false;
    autoModeOff_ = false;
    doc_.setColorize(false);
    printSource_ = !doc_.printsPage();
    // The values read here may differ from those the sliders were set to above, so the controls
    // are refreshed once more afterwards.
    doc_.ReadLastUsedAdj();
    refreshControls();
}

bool ViewLogic::Paint() {
    controls_.showGuideTexts(doc_.showsInstructions());
    controls_.setTitle(doc_.mainTitle());
    if (!doc_.HasPicture()) {
        // Nothing to draw; a pending paint request waits for a paint with a picture.
        pictureOpen_ = false;
        // Clearing both flags makes isEnabled refuse saving, enlarging and printing until a paint
        // finds a picture again.
        pageReady_ = false;
        printReady_ = false;
        return false;
    }
    pictureOpen_ = true;
    ConversionState& state = doc_.state();
    // A request is served once and then cleared, so later repaints leave the progress bar and the
    // tone slider as they stand.
    if (state.paintRequest != PaintRequest::None) {
        controls_.setProgress(state.progress);
        controls_.setToneSlider(doc_.values().lineTone);
        state.paintRequest = PaintRequest::None;
    }
    pageReady_ = doc_.pageBits() != nullptr;
    // The picture can be printed before any page exists, so either a finished page or the picture
    // as target is enough here.
    printReady_ = pageReady_ || printSource_;
    return true;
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
    // Without bits the target keeps its zero size and converts to false, which is what
    // PreparePrintTarget tests.
    if (target) {
        // A page made for paper has the print's size, not the picture's.
        target.width = doc_.printsPage() ? doc_.pageWidth() : doc_.width();
        target.height = doc_.printsPage() ? doc_.pageHeight() : doc_.height();
        if (doc_.printsPage() && doc_.values().paper.has_value()) {
            // The picture's own shape decides, not the page's: 3000 × 2000 asks for landscape,
            // while a square 2000 × 2000 gives false, the upright sheet.
            target.landscapeSheet = doc_.width() > doc_.height();
        }
    }
    return target;
}

void ViewLogic::OnCreatePage() {
    doc_.CreatePage();
    controls_.invalidate();
}

void ViewLogic::AfterAdjustment() {
    doc_.WriteLastUsedAdj();
    // The last-used values are written in any case; only the repaint depends on auto-create and an
    // open picture.
    if (doc_.autoCreate() && doc_.HasPicture()) {
        controls_.invalidate();
    }
}

void ViewLogic::OnPatternReleased() {
    doc_.setPattern(controls_.patternSliderPosition());
    AfterAdjustment();
}

void ViewLogic::OnResetAdjustments() {
    doc_.setPattern(engine::kDefaultPattern);
    controls_.setPatternSlider(engine::kDefaultPattern);
    doc_.setLineTone(engine::kDefaultLineTone);
    controls_.setToneSlider(engine::kDefaultLineTone);
    // Called once, after both values are back at their defaults, so the last-used file is written
    // with the pair.
    AfterAdjustment();
}

void ViewLogic::OnToggleAutoCreate() {
    doc_.setAutoCreate(!doc_.autoCreate());
    // isChecked reads this mirror instead of the document, so the two have to flip together.
    autoModeOff_ = !autoModeOff_;
}

void ViewLogic::readToneSlider() {
    doc_.setLineTone(controls_.toneSliderPosition());
}

void ViewLogic::reTone() {
    doc_.ReTonePage();
    controls_.invalidate();
}

void ViewLogic::OnToneReleased() {
    readToneSlider();
    // The tone is already stored in the document at this point, even when there is no page to tone
    // again.
    if (doc_.pageBits() == nullptr) {
        return;
    }
    reTone();
}

void ViewLogic::OnColorize() {
    readToneSlider();
    // Leaves before the flip below, so without a page the button does not change colorize.
    if (doc_.pageBits() == nullptr) {
        return;
    }
    doc_.setColorize(!doc_.values().colorize);
    reTone();
}

void ViewLogic::OnSavePreset(int n) {
    // The slider's position is taken over first, so the preset gets the pattern on show even if
    // the document has not received it yet.
    doc_.setPattern(controls_.patternSliderPosition());
    doc_.SavePreset(n);
}

void ViewLogic::OnLoadPreset(int n) {
    doc_.LoadPreset(n);
    refreshControls();
}

void ViewLogic::OnReadAdjData(const std::filesystem::path& chosen) {
    // A wrong name is refused before the document is touched, so its values and the controls stay
    // as they were.
    if (!IsAdjName(chosen)) {
        doc_.host().showMessage(messages::kAdjOnly);
        return;
    }
    doc_.LoadAdj(chosen);
    refreshControls();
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
    // Colorize is switched off for a dropped ADJ file too, not just for a picture.
    doc_.setColorize(false);
    bool read = false;
    if (IsAdjName(first)) {
        doc_.LoadAdj(first);
    } else {
        read = openPicture(first);
    }
    // Comes last because LoadAdj may have changed the values that the sliders show, on either
    // branch.
    refreshControls();
    return read;
}

bool ViewLogic::openPicture(const std::filesystem::path& path) {
    const std::int32_t opened = doc_.OpenPicture(path);
    controls_.invalidate();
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
    // Takes in a slider position not yet stored, so that the document holds the tone on show
    // before it saves.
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
    printSource_ = !printSource_;
    // Readiness follows the new target at once, without waiting for a paint: with a picture open
    // but no page, switching to the page gives false and switching back gives true.
    printReady_ = printSource_ ? pictureOpen_ : pageReady_;
}

namespace {

// The line width or the sheet of a choice command.
void applyChoice(Command command, engine::PaperSettings& settings) {
    // The width commands return at once; others are looked up in the sheet table, and a command
    // found in neither leaves `settings` unchanged.
    switch (command) {
        case Command::FineLines:
            settings.lineMm = engine::kFineLineMm;
            return;
        case Command::MediumLines:
            settings.lineMm = engine::kMediumLineMm;
            return;
        case Command::BoldLines:
            settings.lineMm = engine::kBoldLineMm;
            return;
        default:
            break;
    }
    for (const auto& [sheetCommand, sheet] : kSheetCommands) {
        if (sheetCommand == command) {
            settings.paper = sheet;
        }
    }
}

}  // namespace

engine::PaperSettings ViewLogic::paperChoice() const {
    return doc_.values().paper.value_or(paperChoice_);
}

void ViewLogic::OnTogglePaperLines() {
    const engine::PaperSettings chosen = paperChoice();
    // Kept before the settings are switched off, so that a width or sheet brought by an ADJ file
    // is still there when they are switched on again.
    paperChoice_ = chosen;
    doc_.setPaper(doc_.values().paper ? std::nullopt
                                      : std::optional<engine::PaperSettings>(chosen));
    if (doc_.HasPicture()) {
        doc_.CreatePage();
        controls_.invalidate();
    }
}

void ViewLogic::OnPaperChoice(Command command) {
    engine::PaperSettings chosen = paperChoice();
    applyChoice(command, chosen);
    // Remembered even while pages for paper are off; the choice then takes effect at the next
    // OnTogglePaperLines.
    paperChoice_ = chosen;
    // Choosing the width or sheet already in force changes nothing, so the page is not made again
    // for it.
    if (doc_.values().paper && *doc_.values().paper != chosen) {
        doc_.setPaper(chosen);
        if (doc_.HasPicture()) {
            doc_.CreatePage();
            controls_.invalidate();
        }
    }
}

bool ViewLogic::PreparePrintTarget() {
    // Taken from the document again, so the flag agrees with the target that printTarget is about
    // to choose.
    printSource_ = !doc_.printsPage();
    if (!printTarget()) {
        doc_.host().showMessage(doc_.printsPage() ? messages::kNoPageToPrint
                                                  : messages::kNoPictureToPrint);
        return false;
    }
    return true;
}

bool ViewLogic::isEnabled(Command command) const {
    switch (command) {
        case Command::DiscardPicture:
        case Command::CreatePage:
            return pictureOpen_;
        case Command::SavePage:
        case Command::SavePageWithPicture:
        case Command::ShowEnlarged:
            return pageReady_;
        case Command::Print:
        case Command::PrintPreview:
        case Command::SavePdf:
            return printReady_;
        default:
            return true;
    }
}

bool ViewLogic::isChecked(Command command) const {
    switch (command) {
        case Command::ToggleAutoCreate:
            return !autoModeOff_;
        case Command::TogglePrintSource:
            return !printSource_;
        case Command::TogglePaperLines:
            return doc_.values().paper.has_value();
        default:
            break;
    }
    if (IsPaperChoice(command)) {
        const engine::PaperSettings chosen = paperChoice();
        engine::PaperSettings withCommand = chosen;
        applyChoice(command, withCommand);
        // A choice is checked when applying it would change nothing: with lineMm at kFineLineMm,
        // FineLines leaves the copy equal, while MediumLines alters it and stays unchecked. A
        // width from an ADJ file that equals none of the three leaves all the width commands
        // unchecked.
        return withCommand == chosen;
    }
    return false;
}

}  // namespace orvane::document
