// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's choice of pages made for paper, kept in one place: whether they are on, and the
// line width and sheet they are made with when they are (also while they are off, for the next
// time they are switched on). The document holds the settings in force; the choice follows
// them after each command (an ADJ file may bring settings for paper) and is kept, when it has
// changed, where the window keeps its settings.

#include <functional>

#include "document/orvane_doc.h"
#include "engine/pen_settings.h"
#include "presenter/commands.h"

namespace orvane::presenter {

struct PenChoice {
    bool on = false;
    // The settings the pages are made with when on.
    engine::PenSettings settings;
    bool operator==(const PenChoice&) const = default;
};

class PenChoiceKeeper {
public:
    // Keeps a changed choice; the window stores it in its settings.
    using Store = std::function<void(const PenChoice&)>;

    // The choice as it was kept before, and where to keep it from now on.
    void start(const PenChoice& kept, Store store);

    // The settings pages are made with when switched on: those in force while they are on,
    // else the ones chosen.
    engine::PenSettings settings(const engine::PageValues& values) const {
        return values.pen.value_or(chosen_);
    }
    // A line width or a sheet chosen (Command::FineLines … Command::PaperA5): the settings of
    // `values` with it.
    static engine::PenSettings With(engine::PenSettings settings, Command command);
    // Whether the width or sheet of a choice command is the one chosen.
    bool chooses(Command command, const engine::PageValues& values) const;

    // Takes the settings in force as the choice, and keeps it when it has changed, or in any
    // case when `always` (a sheet chosen for the printer is the one paper from then on, even
    // when it was the sheet already).
    void follow(const engine::PageValues& values, bool always = false);
    // The settings chosen for the next time pages for paper are switched on.
    void choose(const engine::PenSettings& settings) { chosen_ = settings; }

private:
    engine::PenSettings chosen_;
    PenChoice kept_;
    Store store_;
};

}  // namespace orvane::presenter
