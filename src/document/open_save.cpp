// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a picture, saving its page, and the ways a picture is let go.

#include <new>

#include "document/composite.h"
#include "document/messages.h"
#include "document/orvane_doc.h"
#include "document/output_names.h"
#include "engine/pipeline.h"
#include "picture/jpeg_codec.h"

namespace orvane::document {

bool COrvaneDoc::askToSaveFirst(std::string_view question) {
    switch (host_.askSaveFirst(question)) {
        case Answer::Cancel:
            return false;
        case Answer::Yes:
            // A page that could not be written is not given up: the command stops as on
            // Cancel, the message has told the user why.
            return SavePage();
        case Answer::No:
            break;
    }
    return true;
}

std::int32_t COrvaneDoc::OpenPicture() {
    if (!IsPictureName(picturePath)) {
        host_.showMessage(messages::kUnsupportedFileType);
        return 0;
    }
    if (HasPicture()) {
        if (pageSaved == 0 && HasPage() && !askToSaveFirst(messages::kAskSaveBeforeOpen)) {
            return 0;
        }
        ClosePicture();
    }
    pageSaved = 0;
    ReadPicture();

    const OutputNames names = DeriveOutputNames(picturePath);
    state_.pagePath = names.page;
    state_.compositePath = names.composite;
    state_.adjPath = names.adj;
    showInstructions = 0;
    HandPictureToState();
    const std::string fileName = picturePath.filename().string();
    mainTitle = std::string(kMainTitlePrefix) + fileName;
    enlargedTitle = std::string(kEnlargedTitlePrefix) + fileName;
    // The page is made at once with the values in force, whatever autoCreate says; without a
    // picture (the file could not be read) this tells the user to drop one.
    CreatePage();
    return 1;
}

bool COrvaneDoc::SavePage() {
    if (!HasPicture()) {
        host_.showMessage(messages::kDropPictureFirst);
        return false;
    }
    if (!HasPage()) {
        host_.showMessage(messages::kCreatePageFirst);
        return false;
    }
    // The page leaves the slots for the saving run, so the view shows none while the run
    // paints. Its untoned values are kept aside: if the page file cannot be written, the page
    // is put back from them, toned as the save command toned it. Only they are kept, not the
    // shown rows, so that a save needs no more memory than making the page did.
    std::optional<picture::HeaderBlock> keptHeader = std::move(pageHeader);
    picture::PixelBlock keptEdges = std::move(edgeBits);
    releasePage();
    pageSaved = 1;
    if (RunConversion(true)) {
        ClosePicture();
        return true;
    }
    pageSaved = 0;
    try {
        // The fill bytes at the ends of the rows are the picture's, as in a made page.
        pageBits = picture::PixelBlock::CopyOf(sourceBits.data(), sourceBits.size());
    } catch (const std::bad_alloc&) {
        host_.showMessage(messages::kOutOfMemory);
        return false;
    }
    engine::ReTonePageFromPlane(state_.lineTone, state_.colorize, width, height, keptEdges.data(),
                                sourceBits.data(), pageBits.data());
    edgeBits = std::move(keptEdges);
    pageHeader = std::move(keptHeader);
    return false;
}

void COrvaneDoc::SavePageWithPicture() {
    if (!HasPicture()) {
        host_.showMessage(messages::kDropPictureFirst);
        return;
    }
    if (!HasPage()) {
        host_.showMessage(messages::kCreatePageFirst);
        return;
    }
    state_.compositeSavePath =
        state_.colorize == 1 ? ColorizedName(state_.compositePath) : state_.compositePath;

    Composite composite;
    try {
        composite = ComposePageWithPicture(pageBits.data(), sourceBits.data(), width, height);
    } catch (const std::bad_alloc&) {
        host_.showMessage(messages::kOutOfMemory);
        return;
    }
    const picture::WriteResult written = picture::WriteJpegFile(
        state_.compositeSavePath, composite.rows.data(), composite.width, composite.height);
    composite.rows.reset();
    if (!written.ok) {
        host_.showMessage(messages::kJpegStoreFailed);
        return;
    }
    host_.showMessage(messages::kCompositeSaved);
}

bool COrvaneDoc::DiscardPicture() {
    if (HasPicture() && pageSaved == 0 && HasPage() &&
        !askToSaveFirst(messages::kAskSaveBeforeDiscard)) {
        return false;
    }
    ClosePicture();
    return true;
}

bool COrvaneDoc::ExitProgram() {
    if (HasPage() && !askToSaveFirst(messages::kAskSaveBeforeExit)) {
        return false;
    }
    ReleasePictures();
    return true;
}

bool COrvaneDoc::SaveModified() {
    return ExitProgram();
}

}  // namespace orvane::document
