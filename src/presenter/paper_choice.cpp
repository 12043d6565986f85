// SPDX-License-Identifier: GPL-3.0-or-later
#include "presenter/paper_choice.h"

#include <utility>

namespace orvane::presenter {

// Keeps the line width and sheet for pages made for paper and hands changes to the window's store.
// start() takes over the kept choice without storing it again. After that, follow() copies the
// settings in force and stores them on a difference or on demand.
void PaperChoice::start(const PaperLinesChoice& kept, Store store) {
    chosen_ = kept.settings;
    kept_ = kept;
    store_ = std::move(store);
}

engine::PaperSettings PaperChoice::With(engine::PaperSettings settings, Command command) {
    switch (command) {
        case Command::FineLines:
            settings.lineMm = engine::kFineLineMm;
            return settings;
        case Command::MediumLines:
            settings.lineMm = engine::kMediumLineMm;
            return settings;
        case Command::BoldLines:
            settings.lineMm = engine::kBoldLineMm;
            return settings;
        default:
            break;
    }
    for (const auto& [sheetCommand, sheet] : kSheetCommands) {
        if (sheetCommand == command) {
            settings.paper = sheet;
        }
    }
    return settings;
}

bool PaperChoice::chooses(Command command, const engine::PageValues& values) const {
    const engine::PaperSettings chosen = settings(values);
    // With() returns the settings unchanged for a command that is neither a width nor a sheet, so
    // without the first test such a command would compare equal and count as chosen.
    return IsPaperChoice(command) && With(chosen, command) == chosen;
}

void PaperChoice::follow(const engine::PageValues& values, bool always) {
    chosen_ = settings(values);
    const PaperLinesChoice now{values.paper.has_value(), chosen_};
    if (always || now != kept_) {
        kept_ = now;
        if (store_) {
            store_(kept_);
        }
    }
}

}  // namespace orvane::presenter
