// SPDX-License-Identifier: GPL-3.0-or-later
#include "adjust/adj_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>

#include "fileio/atomic_file.h"
#include "fileio/regular_file.h"

namespace orvane::adjust {
namespace {

// The two line formats, in Shift-JIS: 模様 is 96 CD 97 6C, 線の色合 is 90 FC 82 CC 90 46 8D 87.
// The same formats serve for writing and for scanning, so the two can never drift apart.
constexpr std::string_view kPatternFormat = "\x96\xCD\x97\x6C = %d\n";
constexpr std::string_view kLineToneFormat = "\x90\xFC\x82\xCC\x90\x46\x8D\x87 = %d\n";

// The lines of a page made for paper: 印刷向けの線 (88 F3 8D FC 8C FC 82 AF 82 CC 90 FC), 線の太さ
// (90 FC 82 CC 91 BE 82 B3) and 用紙 (97 70 8E 86).
constexpr std::string_view kPaperSwitchLabel = "\x88\xF3\x8D\xFC\x8C\xFC\x82\xAF\x82\xCC\x90\xFC";
constexpr std::string_view kLineWidthLabel = "\x90\xFC\x82\xCC\x91\xBE\x82\xB3";
constexpr std::string_view kPaperLabel = "\x97\x70\x8E\x86";

// An ADJ file is two short lines, and its values are always in its first bytes; anything past
// this many bytes is not read, so that a huge file named *.adj is never loaded into memory.
constexpr std::size_t kMaxAdjBytes = 64 * 1024;

// White space as the C library's isspace sees it in the "C" locale. Every byte of a Shift-JIS
// double-byte character is 0x40 or above, so none of them is ever taken for white space.
bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The line as a text-mode stream writes it: %d in decimal, with a minus sign when negative,
// and the line end "\n" as CR LF.
std::string formatLine(std::string_view format, std::int32_t value) {
    std::string line;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
            line += std::to_string(value);
            ++i;
        } else if (format[i] == '\n') {
            line += "\r\n";
        } else {
            line += format[i];
        }
    }
    return line;
}

// Reads the text the way successive scanf calls read one stream: each scan starts where the
// previous one stopped, and a byte that did not fit a directive is left for the next scan.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Runs a format made of literal bytes, white space and one %d, and returns the number
    // when %d stored one. A white-space directive matches any run of white space, none
    // included; a literal byte must equal the next input byte, else the scan stops in front
    // of that byte, keeping the bytes that matched before it.
    std::optional<std::int32_t> scan(std::string_view format) {
        std::optional<std::int32_t> stored;
        for (std::size_t i = 0; i < format.size(); ++i) {
            const char directive = format[i];
            if (isWhiteSpace(directive)) {
                skipWhiteSpace();
            } else if (directive == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
                ++i;
                stored = scanDecimal();
                if (!stored) {
                    return std::nullopt;
                }
            } else if (pos_ < text_.size() && text_[pos_] == directive) {
                ++pos_;
            } else {
                return stored;
            }
        }
        return stored;
    }

private:
    void skipWhiteSpace() {
        while (pos_ < text_.size() && isWhiteSpace(text_[pos_])) {
            ++pos_;
        }
    }

    // %d: optional white space, an optional sign, then at least one decimal digit. A sign
    // that is not followed by a digit stays consumed, as scanf cannot push back more than
    // the one byte that ended the item. A number beyond 32 bits saturates to INT32_MAX or
    // INT32_MIN, and all its digits are consumed.
    std::optional<std::int32_t> scanDecimal() {
        skipWhiteSpace();
        bool negative = false;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            negative = text_[pos_] == '-';
            ++pos_;
        }
        if (pos_ >= text_.size() || !isDigit(text_[pos_])) {
            return std::nullopt;
        }
        // The magnitude is held in 64 bits and stops growing at 2^31, the largest magnitude
        // that any 32-bit value needs, so that no run of digits can overflow it.
        constexpr std::int64_t kCap = std::int64_t{1} << 31;
        std::int64_t magnitude = 0;
        while (pos_ < text_.size() && isDigit(text_[pos_])) {
            if (magnitude < kCap) {
                magnitude = magnitude * 10 + (text_[pos_] - '0');
            }
            ++pos_;
        }
        if (magnitude > kCap) {
            magnitude = kCap;
        }
        if (negative) {
            return static_cast<std::int32_t>(-magnitude);
        }
        return static_cast<std::int32_t>(
            std::min<std::int64_t>(magnitude, std::numeric_limits<std::int32_t>::max()));
    }

public:
    // What is left after the scans so far.
    std::string_view rest() const { return text_.substr(pos_); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The value of the next non-blank line of `text` if that line is "<label> = <value>" (any white
// space around the "="), and moves `text` past the line.
std::optional<std::string_view> takeLine(std::string_view& text, std::string_view label) {
    text = trimmed(text);
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end);
    if (!line.starts_with(label)) {
        return std::nullopt;
    }
    line = trimmed(line.substr(label.size()));
    if (!line.starts_with('=')) {
        return std::nullopt;
    }
    return trimmed(line.substr(1));
}

// Whether a line of `text` begins with one of the labels of the lines of a page made for paper.
bool mentionsPaperLines(std::string_view text) {
    while (!text.empty()) {
        text = trimmed(text);
        for (const std::string_view label : {kPaperSwitchLabel, kLineWidthLabel, kPaperLabel}) {
            if (text.starts_with(label)) {
                return true;
            }
        }
        const std::size_t end = text.find('\n');
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    }
    return false;
}

// The three lines of a page made for paper at the start of `text`, all or none, and why they
// are none when the text has such lines (the labels in the words a user reads them in, UTF-8).
struct PaperScan {
    std::optional<PenLines> lines;
    std::string problem;
};

PaperScan scanPenLines(std::string_view text) {
    const bool mentioned = mentionsPaperLines(text);
    const std::optional<std::string_view> on = takeLine(text, kPaperSwitchLabel);
    const std::optional<std::string_view> width = takeLine(text, kLineWidthLabel);
    const std::optional<std::string_view> paper = takeLine(text, kPaperLabel);
    const auto passedOver = [&](std::string problem) {
        return PaperScan{std::nullopt, mentioned ? std::move(problem) : std::string()};
    };
    if (!on) {
        return passedOver("they do not begin with the line 印刷向けの線 = 1");
    }
    if (*on != "1") {
        // 0 switches them off, as a file that has none.
        return passedOver(*on == "0" ? std::string()
                                     : "印刷向けの線 is '" + std::string(*on) + "', not 1");
    }
    if (!width) {
        return passedOver("the line 線の太さ does not follow 印刷向けの線");
    }
    PenLines lines;
    const auto [end, error] = std::from_chars(width->data(), width->data() + width->size(),
                                              lines.lineMm, std::chars_format::fixed);
    if (error != std::errc() || end != width->data() + width->size() ||
        !std::isfinite(lines.lineMm)) {
        return passedOver("線の太さ '" + std::string(*width) + "' is not a width in mm");
    }
    if (!paper || paper->empty()) {
        return passedOver("the line 用紙 does not follow 線の太さ, or names no paper");
    }
    lines.paper = std::string(*paper);
    return {lines, {}};
}

std::string formatPaperLines(const PenLines& paper) {
    std::array<char, 64> width{};
    const auto result = std::to_chars(width.data(), width.data() + width.size(), paper.lineMm,
                                      std::chars_format::fixed);
    return std::string(kPaperSwitchLabel) + " = 1\r\n" + std::string(kLineWidthLabel) + " = " +
           std::string(width.data(), result.ptr) + "\r\n" + std::string(kPaperLabel) + " = " +
           paper.paper + "\r\n";
}

}  // namespace

std::string PresetFileName(int n) {
    return "調整_" + std::to_string(n) + ".adj";
}

std::string FormatAdj(std::int32_t pattern, std::int32_t lineTone,
                      const std::optional<PenLines>& paper) {
    std::string text = formatLine(kPatternFormat, pattern) + formatLine(kLineToneFormat, lineTone);
    if (paper) {
        text += formatPaperLines(*paper);
    }
    return text;
}

AdjValues ScanAdj(std::string_view text) {
    Scanner scanner(text);
    AdjValues values;
    values.pattern = scanner.scan(kPatternFormat);
    values.lineTone = scanner.scan(kLineToneFormat);
    if (values.pattern && values.lineTone) {
        PaperScan paper = scanPenLines(scanner.rest());
        values.pen = std::move(paper.lines);
        values.penProblem = std::move(paper.problem);
    }
    return values;
}

Result<AdjValues> ReadAdjFileWithReason(const std::filesystem::path& path) {
    Result<fileio::InputFile> in = fileio::OpenRegularFile(path);
    if (!in) {
        return in.error();
    }
    std::string bytes(static_cast<std::size_t>(std::min<std::int64_t>(in->size(), kMaxAdjBytes)),
                      '\0');
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in->stream());
    if (std::ferror(in->stream()) != 0) {
        const int code = errno;
        return Error{ErrorKind::CannotOpen, std::strerror(code != 0 ? code : EIO)};
    }
    bytes.resize(got);
    return ScanAdj(bytes);
}

std::optional<AdjValues> ReadAdjFile(const std::filesystem::path& path) {
    Result<AdjValues> read = ReadAdjFileWithReason(path);
    if (!read) {
        return std::nullopt;
    }
    return std::move(*read);
}

Result<void> WriteAdjFile(const std::filesystem::path& path, std::int32_t pattern,
                          std::int32_t lineTone, const std::optional<PenLines>& paper) {
    return fileio::WriteFileAtomically(path, FormatAdj(pattern, lineTone, paper));
}

Result<fileio::AtomicFile> PrepareAdjFile(const std::filesystem::path& path, std::int32_t pattern,
                                          std::int32_t lineTone,
                                          const std::optional<PenLines>& paper) {
    // A folder under the name could never be replaced: the files that belong with this one are
    // then not written either.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        return Error{ErrorKind::WriteFailed, std::strerror(EISDIR)};
    }
    Result<fileio::AtomicFile> file = fileio::AtomicFile::create(path);
    if (!file) {
        return file;
    }
    const std::string text = FormatAdj(pattern, lineTone, paper);
    if (std::fwrite(text.data(), 1, text.size(), file->stream()) != text.size()) {
        const int code = errno;
        file->discard();
        return Error{ErrorKind::WriteFailed, std::strerror(code != 0 ? code : EIO)};
    }
    if (Result<void> completed = file->complete(); !completed) {
        return completed.error();
    }
    return file;
}

}  // namespace orvane::adjust
