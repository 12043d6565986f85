// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the converter tells while it runs: lines naming files, and its progress.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "cli/converter.h"

namespace orvane::cli {

// The progress of a run on a terminal: one bar redrawn in place, "\r[====>   ] 3/8".
class TerminalProgressBar {
public:
    TerminalProgressBar(std::ostream& out, std::size_t total) : out_(out), total_(total) {}

    // Draws the bar for `done` of the total over the one drawn before.
    void draw(std::size_t done);
    // Clears the bar's line, so that a line can be written in its place.
    void clear();
    // Ends the bar's line, once a bar has been drawn.
    void finish();

private:
    static constexpr std::size_t kWidth = 30;

    std::ostream& out_;
    std::size_t total_;
    bool shown_ = false;
};

// The report of a run on the standard error stream: lines naming files (escaped on a terminal)
// and the progress, a bar on a terminal, else one line for each picture converted. A stream
// that failed (a closed pipe, a full disk) takes nothing more: the run goes on without it. The
// program's messages are in the language of `catalogue` (none: as the program wrote them).
class ProgressReport {
public:
    ProgressReport(std::ostream& err, bool terminal,
                   const document::MessageCatalogue* catalogue = nullptr)
        : err_(err), terminal_(terminal), catalogue_(catalogue) {}

    // One line.
    void line(const std::string& text);
    // The conversions start: `total` pictures.
    void start(std::size_t total);
    // A picture is done: its note, if any, and its failure with its name, or on no terminal the
    // page it became.
    void pictureDone(const ConversionJob& job, const JobResult& result);
    // The conversions have ended.
    void finish();

private:
    std::ostream& err_;
    bool terminal_;
    const document::MessageCatalogue* catalogue_;
    std::size_t total_ = 0;
    std::size_t done_ = 0;
    std::optional<TerminalProgressBar> bar_;
};

}  // namespace orvane::cli
