// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/view_logic.h"

#include "document/messages.h"
#include "document/output_names.h"
#include "engine/pipeline.h"

namespace orvane::document {

void ViewLogic::InitialUpdate() {
    engine::ConversionState& state = doc_.state();
    controls_.setProgress(0);
    controls_.setPatternSlider(doc_.pattern);
    controls_.setToneSlider(state.lineTone);
    printReady = 0;
    pageReady = 0;
    autoModeOff = 0;
    state.colorize = 0;
    printSource = doc_.printPage == 0 ? 1 : 0;
    doc_.ReadLastUsedAdj();
    refreshControls();
}

bool ViewLogic::Paint() {
    controls_.showGuideTexts(doc_.showInstructions != 0);
    controls_.setTitle(doc_.mainTitle);
    if (!doc_.HasPicture()) {
        // Nothing to draw; a pending paint request waits for a paint with a picture.
        pictureOpen = 0;
        pageReady = 0;
        printReady = 0;
        return false;
    }
    pictureOpen = 1;
    engine::ConversionState& state = doc_.state();
    if (state.paintMode != 0) {
        controls_.setProgress(state.progress);
        controls_.setToneSlider(state.lineTone);
        if (state.paintMode == 2 && doc_.pageBits) {
            // A new page is drawn toned with the line tone and colorize in force.
            state.paintMode = 0;
            OnToneReleased();
        }
        // Also over the 1 that re-toning asked for: after a create the bar stays at 100.
        state.paintMode = 0;
    }
    if (doc_.pageBits) {
        pageReady = 1;
        printReady = 1;
    } else {
        pageReady = 0;
        printReady = printSource;
    }
    return true;
}

void ViewLogic::refreshControls() {
    controls_.setPatternSlider(doc_.pattern);
    controls_.setToneSlider(doc_.state().lineTone);
    selectPrintTarget();
}

void ViewLogic::selectPrintTarget() {
    printSource = doc_.printPage != 0 ? 0 : 1;
    controls_.invalidate();
}

PrintTarget ViewLogic::printTarget() const {
    PrintTarget target;
    if (doc_.printPage != 0) {
        target.header = doc_.pageHeader ? &*doc_.pageHeader : nullptr;
        target.bits = doc_.pageBits.data();
    } else {
        target.header = doc_.sourceHeader ? &*doc_.sourceHeader : nullptr;
        target.bits = doc_.sourceBits.data();
    }
    if (target) {
        target.width = doc_.width;
        target.height = doc_.height;
    }
    return target;
}

void ViewLogic::OnCreatePage() {
    doc_.CreatePage();
    controls_.invalidate();
}

void ViewLogic::AfterAdjustment() {
    doc_.WriteLastUsedAdj();
    if (doc_.autoCreate != 0 && doc_.HasPicture()) {
        controls_.invalidate();
    }
}

void ViewLogic::OnPatternReleased() {
    doc_.pattern = controls_.patternSliderPosition();
    doc_.state().pattern = doc_.pattern;
    AfterAdjustment();
}

void ViewLogic::OnResetAdjustments() {
    doc_.pattern = 50;
    doc_.state().pattern = 50;
    controls_.setPatternSlider(50);
    doc_.state().setLineTone(255);
    controls_.setToneSlider(255);
    AfterAdjustment();
}

void ViewLogic::OnToggleAutoCreate() {
    doc_.autoCreate = doc_.autoCreate != 0 ? 0 : 1;
    autoModeOff = autoModeOff != 0 ? 0 : 1;
}

void ViewLogic::readToneSlider() {
    doc_.state().setLineTone(controls_.toneSliderPosition());
}

void ViewLogic::reTone() {
    engine::ConversionState& state = doc_.state();
    engine::ReTonePageFromPlane(state.lineTone, state.colorize, doc_.width, doc_.height,
                                doc_.edgeBits.data(), doc_.sourceBits.data(), doc_.pageBits.data());
    state.progress = 0;
    state.paintMode = 1;
    controls_.invalidate();
}

void ViewLogic::OnToneReleased() {
    readToneSlider();
    if (!doc_.pageBits) {
        return;
    }
    reTone();
}

void ViewLogic::OnColorize() {
    readToneSlider();
    if (!doc_.pageBits) {
        return;
    }
    engine::ConversionState& state = doc_.state();
    state.colorize = state.colorize != 0 ? 0 : 1;
    reTone();
}

void ViewLogic::OnSavePreset(int n) {
    doc_.pattern = controls_.patternSliderPosition();
    doc_.state().pattern = doc_.pattern;
    doc_.SavePreset(n);
}

void ViewLogic::OnLoadPreset(int n) {
    doc_.LoadPreset(n);
    refreshControls();
}

void ViewLogic::OnReadAdjData(const std::filesystem::path& chosen) {
    if (!IsAdjName(chosen)) {
        doc_.host().showMessage(messages::kAdjOnly);
        return;
    }
    doc_.LoadAdj(chosen);
    refreshControls();
}

bool ViewLogic::OnOpenPicture(const std::filesystem::path& chosen) {
    doc_.state().colorize = 0;
    doc_.picturePath = chosen;
    const bool read = openPicture();
    refreshControls();
    return read;
}

bool ViewLogic::OnDropFiles(const std::vector<std::filesystem::path>& files) {
    if (files.empty()) {
        return false;
    }
    const std::filesystem::path& first = files.front();
    doc_.picturePath = first;
    doc_.state().colorize = 0;
    bool read = false;
    if (IsAdjName(first)) {
        doc_.LoadAdj(first);
    } else {
        read = openPicture();
    }
    refreshControls();
    return read;
}

bool ViewLogic::openPicture() {
    const std::int32_t opened = doc_.OpenPicture();
    controls_.invalidate();
    if (opened == 0) {
        return false;  // refused by its name, or the save question was cancelled
    }
    // The picture's own ADJ file, when one lies beside it, brings the values its page was
    // saved with (and, in auto-create mode, makes the page again with them).
    doc_.LoadAdj(doc_.state().adjPath);
    // Past the name and the question the previous picture is gone, so a picture now open is
    // the one just read.
    return doc_.HasPicture();
}

void ViewLogic::OnSavePage() {
    readToneSlider();
    doc_.SavePage();
    controls_.invalidate();
}

void ViewLogic::OnSavePageWithPicture() {
    readToneSlider();
    doc_.SavePageWithPicture();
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
    if (doc_.printPage != 0) {
        doc_.host().showMessage(messages::kPrintSourceSelected);
        doc_.printPage = 0;
    } else {
        doc_.host().showMessage(messages::kPrintPageSelected);
        doc_.printPage = 1;
    }
    printSource = printSource != 0 ? 0 : 1;
    printReady = printSource != 0 ? pictureOpen : pageReady;
}

bool ViewLogic::PreparePrintTarget() {
    printSource = doc_.printPage != 0 ? 0 : 1;
    if (!printTarget()) {
        doc_.host().showMessage(doc_.printPage != 0 ? messages::kNoPageToPrint
                                                    : messages::kNoPictureToPrint);
        return false;
    }
    return true;
}

bool ViewLogic::isEnabled(Command command) const {
    switch (command) {
        case Command::DiscardPicture:
        case Command::CreatePage:
            return pictureOpen != 0;
        case Command::SavePage:
        case Command::SavePageWithPicture:
        case Command::ShowEnlarged:
            return pageReady != 0;
        case Command::Print:
        case Command::PrintPreview:
            return printReady != 0;
        default:
            return true;
    }
}

bool ViewLogic::isChecked(Command command) const {
    switch (command) {
        case Command::ToggleAutoCreate:
            return autoModeOff == 0;
        case Command::TogglePrintSource:
            return printSource == 0;
        default:
            return false;
    }
}

}  // namespace orvane::document
