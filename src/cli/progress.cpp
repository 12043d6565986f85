// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/progress.h"

#include <algorithm>

#include "fileio/utf8.h"

namespace orvane::cli {

// Writes a run's messages and progress to one stream, keeping a terminal's bar below the lines.
// The start call stores the total and, on a terminal, creates the bar, so it has to come before
// the first finished picture. Each finished picture clears the bar, writes its lines where the bar
// stood and draws it again. Text for a terminal is escaped first, so a control character in a file
// name is shown, not obeyed.
std::string EscapedForTerminal(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    const auto escapeByte = [&](unsigned char byte) {
        switch (byte) {
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F) {
                escapeByte(lead);
            } else {
                out += static_cast<char>(lead);
            }
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = fileio::Utf8SequenceAt(text.substr(i), code);
        // U+0080 to U+009F are the C1 controls, which some terminals obey.
        if (length == 0 || code <= 0x9F) {
            // Only one byte is consumed, so the rest is examined afresh: U+0085, stored as C2 85,
            // comes out as \xc2\x85.
            escapeByte(lead);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

void TerminalProgressBar::draw(std::size_t done) {
    if (!out_) {
        return;
    }
    // Rounds down: 3 of 8 gives 90 / 8 = 11 cells, ten '=' and a '>'. A total of zero counts as
    // full, avoiding a division by zero; `done` must not exceed the total, or the fill would run
    // past the bar.
    const std::size_t filled = total_ == 0 ? kWidth : done * kWidth / total_;
    std::string bar(kWidth, ' ');
    std::fill(bar.begin(), bar.begin() + static_cast<std::ptrdiff_t>(filled), '=');
    if (filled < kWidth && filled > 0) {
        bar[filled - 1] = '>';
    }
    out_ << "\r[" << bar << "] " << done << '/' << total_ << std::flush;
    shown_ = true;
}

void TerminalProgressBar::clear() {
    if (shown_ && out_) {
        // `shown_` stays set, so finish() still ends the line.
        out_ << "\r\033[K";
    }
}

void TerminalProgressBar::finish() {
    if (shown_ && out_) {
        out_ << '\n';
    }
}

void ProgressReport::line(const std::string& text) {
    if (err_) {
        err_ << (terminal_ ? EscapedForTerminal(text) : text) << '\n';
    }
}

void ProgressReport::start(std::size_t total) {
    total_ = total;
    if (terminal_) {
        bar_.emplace(err_, total);
        // With no pictures nothing is drawn, so finish() adds no empty line.
        if (total > 0) {
            bar_->draw(0);
        }
    }
}

void ProgressReport::pictureDone(const ConversionJob& job, const JobResult& result) {
    // Failed pictures count too, so the bar still reaches its end.
    ++done_;
    if (bar_) {
        bar_->clear();
    }
    if (!result.note.empty()) {
        line("orvane-convert: " + job.input.string() + ": " + result.note);
    }
    if (!result.ok()) {
        line("orvane-convert: " + job.input.string() + ": " + MessageFor(result, catalogue_));
    } else if (!terminal_) {
        line('[' + std::to_string(done_) + '/' + std::to_string(total_) + "] " +
             job.input.string() + " -> " + job.page.string());
    }
    if (bar_) {
        bar_->draw(done_);
    }
}

void ProgressReport::finish() {
    if (bar_) {
        bar_->finish();
    }
}

}  // namespace orvane::cli
