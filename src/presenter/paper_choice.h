// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's choice of pages made for paper, kept in one place: whether they are on, and the
// line width and sheet they are made with when they are (also while they are off, for the next
// time they are switched on). The document holds the settings in force; the choice follows
// them after each command (an ADJ file may bring settings for paper) and is kept, when it has
// changed, where the window keeps its settings.

#include <functional>

#include "document/orvane_doc.h"
#include "engine/paper_settings.h"
#include "presenter/commands.h"

namespace orvane::presenter {

struct PaperLinesChoice {
    bool on = false;
    // The settings the pages are made with when on.
    engine::PaperSettings settings;
    bool operator==(const PaperLinesChoice&) const = default;
};

class PaperChoice {
public:
    // Keeps a changed choice; the window stores it in its settings.
    using Store = std::function<void(const PaperLinesChoice&)>;

    // The choice as it was kept before, and where to keep it from now on.
    void start(const PaperLinesChoice& kept, Store store);

    // The settings pages are made with when switched on: those in force while they are on,
    // else the ones chosen.
    engine::PaperSettings settings(const engine::PageValues& values) const {
        return values.paper.value_or(chosen_);
    }
    // A line width or a sheet chosen (Command::FineLines … Command::PaperA5): the settings of
    // `values` with it.
    static engine::PaperSettings With(engine::PaperSettings settings, Command command);
    // Whether the width or sheet of a choice command is the one chosen.
    bool chooses(Command command, const engine::PageValues& values) const;

    // Takes the settings in force as the choice, and keeps it when it has changed, or in any
    // case when `always` (a sheet chosen for the printer is the one paper from then on, even
    // when it was the sheet already).
    void follow(const engine::PageValues& values, bool always = false);
    // The settings chosen for the next time pages for paper are switched on.
    void choose(const engine::PaperSettings& settings) { chosen_ = settings; }

private:
    engine::PaperSettings chosen_;
    PaperLinesChoice kept_;
    Store store_;
};

}  // namespace orvane::presenter
