// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ADJ files: the two adjustment values as a two-line text file.
//
// The text is in Shift-JIS with CR LF line ends on every platform:
//   模様 = <pattern>\r\n
//   線の色合 = <lineTone>\r\n
// For pattern 50 and lineTone 255 that is exactly these 27 bytes:
//   96 CD 97 6C 20 3D 20 35 30 0D 0A 90 FC 82 CC 90 46 8D 87 20 3D 20 32 35 35 0D 0A
//
// A page made for paper adds three lines after these two, in the same form, and only then:
//   印刷向けの線 = 1\r\n
//   線の太さ = <line width in mm, with a decimal point>\r\n
//   用紙 = <paper name: a4, letter, b5, a3, a5>\r\n
// A reader of the two values alone stops after them, so files with the extra lines still give
// their two values to it, and files without them are exactly as they always were.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "fileio/atomic_file.h"

namespace orvane::adjust {

// The names of the files in the settings folder, as UTF-8 file names.
inline constexpr std::string_view kLastUsedFileName = "調整_0.adj";
// The file of preset n (1 to 3): "調整_1.adj" ... "調整_3.adj".
std::string PresetFileName(int n);

// The settings of a page made for paper as an ADJ file keeps them. The values are as written;
// whether they are in range is for the reader to judge.
struct PenLines {
    double lineMm = 0.0;
    std::string paper;  // the paper's name
    bool operator==(const PenLines&) const = default;
};

// The bytes of an ADJ file holding these values (decimal, a minus sign when negative, no
// leading zeros), and the lines of a page made for paper when given (the width in the
// shortest decimal form that reads back as the same number).
std::string FormatAdj(std::int32_t pattern, std::int32_t lineTone,
                      const std::optional<PenLines>& paper = std::nullopt);

// What a read found: each value is present only when its line could be scanned.
struct AdjValues {
    std::optional<std::int32_t> pattern;
    std::optional<std::int32_t> lineTone;
    // The lines of a page made for paper, when all three follow the two values: the switch
    // line with 1, a width that reads as a finite number and a paper name. Each line may have
    // any white space around its "=" and either line end.
    std::optional<PenLines> pen;
    // Why such lines were passed over, when a line after the two values bears one of their
    // labels but they cannot be read (the switch line not first or not 1, a width that is no
    // number, no paper): a few words for the user. Empty when there are none, when they were
    // read, and when the switch line says 0 (off).
    std::string penProblem;
};

// Scans ADJ text the way the two formats "模様 = %d\n" and "線の色合 = %d\n" are scanned one
// after the other, as a C scanf does:
//  - the label bytes must match exactly, from where the scan starts (the first one from the
//    first byte: white space or a byte-order mark before it makes it fail);
//  - each blank of the format, and the closing "\n", matches any run of white space, none
//    included (so CR LF and LF both pass, and "模様=7" gives 7);
//  - the number is an optionally signed decimal integer after optional white space; a value
//    beyond 32 bits saturates to the nearest 32-bit value;
//  - when the first scan fails, the second starts at the first byte that did not fit (a sign
//    already taken stays taken).
// So a file whose first line is the line-tone line gives only lineTone, and a file in another
// encoding gives neither. The lines of a page made for paper are looked for after the two
// values, when both were found.
AdjValues ScanAdj(std::string_view text);

// Reads the file at `path` and scans it. Only a regular file is read (a FIFO or a device
// under an ADJ file's name is refused at once instead of being waited on), and only its first
// 64 KiB. Fails as Missing when there is no file of that name, else as CannotOpen with why it
// could not be read (the system's words, or "not a regular file (a FIFO)" and the like).
Result<AdjValues> ReadAdjFileWithReason(const std::filesystem::path& path);

// The same, for callers to whom a file that cannot be read is as good as none: the values,
// or nothing when the file is missing or cannot be read.
std::optional<AdjValues> ReadAdjFile(const std::filesystem::path& path);

// Writes FormatAdj(pattern, lineTone, paper) to `path` through a temporary file renamed over it
// when complete; the folder is not created. Fails as WriteFailed with the reason when the file
// could not be written (the old file, if any, is then untouched).
Result<void> WriteAdjFile(const std::filesystem::path& path, std::int32_t pattern,
                          std::int32_t lineTone,
                          const std::optional<PenLines>& paper = std::nullopt);

// Writes FormatAdj(pattern, lineTone, paper) in full to a temporary file beside `path`, synced, and
// hands it back for the caller to commit() when the files that belong with it are written, or
// to let go (which removes it). Fails as WriteFailed with the reason when it cannot be written,
// among others when `path` is a folder ("Is a directory").
Result<fileio::AtomicFile> PrepareAdjFile(const std::filesystem::path& path, std::int32_t pattern,
                                          std::int32_t lineTone,
                                          const std::optional<PenLines>& paper = std::nullopt);

}  // namespace orvane::adjust
