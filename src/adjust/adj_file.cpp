// SPDX-License-Identifier: GPL-3.0-or-later
#include "adjust/adj_file.h"

#include <algorithm>
#include <cerrno>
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

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string PresetFileName(int n) {
    return "調整_" + std::to_string(n) + ".adj";
}

std::string FormatAdj(std::int32_t pattern, std::int32_t lineTone) {
    return formatLine(kPatternFormat, pattern) + formatLine(kLineToneFormat, lineTone);
}

AdjValues ScanAdj(std::string_view text) {
    Scanner scanner(text);
    AdjValues values;
    values.pattern = scanner.scan(kPatternFormat);
    values.lineTone = scanner.scan(kLineToneFormat);
    return values;
}

AdjFileRead ReadAdjFileWithReason(const std::filesystem::path& path) {
    AdjFileRead read;
    fileio::OpenError error;
    const fileio::InputStream in = fileio::OpenRegularFile(path, &error);
    if (!in) {
        read.missing = error.missing();
        read.reason = std::move(error.reason);
        return read;
    }
    std::string bytes(kMaxAdjBytes, '\0');
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in.get());
    if (std::ferror(in.get()) != 0) {
        const int code = errno;
        read.reason = std::strerror(code != 0 ? code : EIO);
        return read;
    }
    bytes.resize(got);
    read.values = ScanAdj(bytes);
    return read;
}

std::optional<AdjValues> ReadAdjFile(const std::filesystem::path& path) {
    return ReadAdjFileWithReason(path).values;
}

bool WriteAdjFile(const std::filesystem::path& path, std::int32_t pattern, std::int32_t lineTone,
                  std::string* error) {
    return fileio::WriteFileAtomically(path, FormatAdj(pattern, lineTone), error);
}

std::optional<fileio::AtomicFile> PrepareAdjFile(const std::filesystem::path& path,
                                                 std::int32_t pattern, std::int32_t lineTone,
                                                 std::string* error) {
    std::optional<fileio::AtomicFile> file = fileio::AtomicFile::create(path, error);
    if (!file) {
        return std::nullopt;
    }
    const std::string text = FormatAdj(pattern, lineTone);
    if (std::fwrite(text.data(), 1, text.size(), file->stream()) != text.size()) {
        const int code = errno;
        file->discard();
        if (error != nullptr) {
            *error = std::strerror(code != 0 ? code : EIO);
        }
        return std::nullopt;
    }
    if (!file->complete(error)) {
        return std::nullopt;
    }
    return file;
}

}  // namespace orvane::adjust
