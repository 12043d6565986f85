// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record of the values the open picture's page is made with.
//
// One object exists for the life of the program, owned by the application and handed by
// reference to the document, which alone changes it; there is no global.

#include "engine/page_engine.h"

namespace orvane::document {

struct ConversionState {
    // The values in force: the ones the page shown was made with, and the ones a save writes.
    engine::PageValues values;
};

}  // namespace orvane::document
