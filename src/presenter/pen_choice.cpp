// SPDX-License-Identifier: GPL-3.0-or-later
#include "presenter/pen_choice.h"

#include <utility>

namespace orvane::presenter {

// Remembers how pages for paper are made, even while they are off. start() must come first,
// because follow() compares against the kept choice it sets. With() works on a copy, so trying a
// command in chooses() changes nothing.
void PenChoiceKeeper::start(const PenChoice& kept, Store store) {
    chosen_ = kept.settings;
    kept_ = kept;
    store_ = std::move(store);
}

engine::PenSettings PenChoiceKeeper::With(engine::PenSettings settings, Command command) {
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

bool PenChoiceKeeper::chooses(Command command, const engine::PageValues& values) const {
    const engine::PenSettings chosen = settings(values);
    // Print, for example, leaves With()'s copy equal to `chosen`; the range test keeps it from
    // counting as chosen.
    return IsPenChoice(command) && With(chosen, command) == chosen;
}

void PenChoiceKeeper::follow(const engine::PageValues& values, bool always) {
    chosen_ = settings(values);
    const PenChoice now{values.pen.has_value(), chosen_};
    // Switching off with the same settings still differs in `on`, so it is stored.
    if (always || now != kept_) {
        kept_ = now;
        if (store_) {
            store_(kept_);
        }
    }
}

}  // namespace orvane::presenter
