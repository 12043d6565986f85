// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion run and the making of the page.

#include <new>

#include "document/messages.h"
#include "document/orvane_doc.h"
#include "document/output_names.h"
#include "engine/pipeline.h"
#include "picture/jpeg_codec.h"

namespace orvane::document {

void COrvaneDoc::paint(std::int32_t progress, std::int32_t paintMode) {
    state_.progress = progress;
    state_.paintMode = paintMode;
    host_.paintNow();
}

bool COrvaneDoc::RunConversion(bool save) {
    // The view is painted after the buffers exist and after each stage, so the progress bar
    // moves through 1, 10, 30, 50, 70 and 100 while the run holds the thread.
    try {
        engine::RunStages(state_, /*toned=*/save, [this](std::int32_t progress) {
            if (progress == 1) {
                // The size the page file is written with.
                width = state_.width;
                height = state_.height;
            }
            paint(progress, 1);
        });
    } catch (const std::bad_alloc&) {
        host_.showMessage(messages::kOutOfMemory);
        return false;
    }
    if (!save) {
        return true;  // the untoned page stays in outputRows for CreatePage
    }

    // The saved name is derived afresh each time, so a second attempt after a failed write,
    // or a save after colorize was switched off again, never piles up "-c" endings.
    const std::filesystem::path pageFile =
        state_.colorize == 1 ? ColorizedName(state_.pagePath) : state_.pagePath;
    const picture::WriteResult written =
        picture::WriteJpegFile(pageFile, state_.outputRows.data(), width, height);
    state_.outputRows.reset();
    if (!written.ok) {
        host_.showMessage(messages::kJpegStoreFailed);
        return false;
    }
    WriteAdj(state_.adjPath);
    return true;
}

void COrvaneDoc::CreatePage() {
    if (!HasPicture()) {
        host_.showMessage(messages::kDropPictureFirst);
        return;
    }
    releasePage();
    if (!RunConversion(false)) {
        return;
    }
    imageSize = state_.imageSize;
    try {
        // The run's rows become the page as it is shown (toned by the paint below); their
        // untoned values stay as one byte a pixel for re-toning.
        edgeBits = engine::EdgePlaneOf(width, height, state_.outputRows.data());
        pageBits = std::move(state_.outputRows);
        pageHeader = sourceHeader;
    } catch (const std::bad_alloc&) {
        state_.outputRows.reset();
        releasePage();
        host_.showMessage(messages::kOutOfMemory);
        return;
    }
    state_.outputRows.reset();
    paint(state_.progress, 2);
}

}  // namespace orvane::document
