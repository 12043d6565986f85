// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/progress.h"

#include <algorithm>

namespace orvane::cli {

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
        // A UTF-8 sequence: its length and the smallest code point of that length (shorter
        // forms of a code point are not UTF-8).
        std::size_t length = 0;
        char32_t code = 0;
        char32_t smallest = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            smallest = 0x10000;
        }
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        valid = valid && code >= smallest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        // U+0080 to U+009F are the C1 controls, which some terminals obey.
        if (!valid || code <= 0x9F) {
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
        if (total > 0) {
            bar_->draw(0);
        }
    }
}

void ProgressReport::pictureDone(const ConversionJob& job, const JobResult& result) {
    ++done_;
    if (bar_) {
        bar_->clear();
    }
    if (!result.ok()) {
        line("orvane-convert: " + job.input.string() + ": " + MessageFor(result));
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
