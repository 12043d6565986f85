// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record that the document and the view share: the values the open picture's page is made
// with, and the paint request through which a conversion asks the view to show its progress.
//
// One object exists for the life of the program, owned by the application and handed by
// reference to the document, which alone changes it, and to the view; there is no global.

#include <cstdint>

#include "engine/page_engine.h"

namespace orvane::document {

// What a synchronous paint is asked to show.
enum class PaintRequest {
    None,      // nothing new: the paint only draws
    Progress,  // the progress bar moves to `progress`, the line-tone slider to the line tone
    NewPage,   // the same, for a page that has just been made
};

struct ConversionState {
    // The values in force: the ones the page shown was made with, and the ones a save writes.
    engine::PageValues values;
    // The paint request and its progress, 0..100; the view's paint takes the request.
    std::int32_t progress = 0;
    PaintRequest paintRequest = PaintRequest::None;
};

}  // namespace orvane::document
