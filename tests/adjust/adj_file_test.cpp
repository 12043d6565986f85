// SPDX-License-Identifier: GPL-3.0-or-later
#include "adjust/adj_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace orvane::adjust {
namespace {

using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;

// Pins the adjustment file's text byte by byte and the way it is read back, in memory first and
// then through real files. FormatAdj's result serves later tests as expected content, so its own
// bytes are checked first against literals. The reading tests feed ScanAdj whole, damaged and cut
// texts; what the scan for the first value consumes decides where the second one starts. The file
// tests work in a TempDir, and several compare its entries to show that no stray file is left. The
// last group covers the three optional lines that follow the two values.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The labels in Shift-JIS.
const std::string kPattern = "\x96\xCD\x97\x6C";                   // 模様
const std::string kLineTone = "\x90\xFC\x82\xCC\x90\x46\x8D\x87";  // 線の色合

// The iterator pair keeps every byte, NUL included, and turns each char into its value modulo 256,
// so a signed char of -106 becomes 0x96. A failed comparison then prints numbers instead of
// unreadable characters.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Copies the bytes one for one, without touching line ends or encoding, so a file can be compared
// directly with what FormatAdj returns.
std::string ReadText(const std::filesystem::path& path) {
    const auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

TEST(FormatAdj, writesTheTwentySevenBytesOfTheDefaultValues) {
    // The first line takes 11 bytes (label 4, blank-equals-blank 3, digits 2, CR LF 2) and the
    // second 16 (8 + 3 + 3 + 2). They are spelled out rather than built from kPattern and
    // kLineTone, so a wrong label constant cannot hide a wrong file.
    const std::vector<std::uint8_t> expected = {
        0x96, 0xCD, 0x97, 0x6C, 0x20, 0x3D, 0x20, 0x35, 0x30, 0x0D, 0x0A, 0x90, 0xFC, 0x82,
        0xCC, 0x90, 0x46, 0x8D, 0x87, 0x20, 0x3D, 0x20, 0x32, 0x35, 0x35, 0x0D, 0x0A};
    EXPECT_EQ(Bytes(FormatAdj(50, 255)), expected);
}

TEST(FormatAdj, writesNumbersWithTheirSignAndNoLeadingZeros) {
    struct Case {
        std::int32_t pattern;
        std::int32_t lineTone;
        std::string patternText;
        std::string lineToneText;
    };
    // The lowest int32 is the hard one: its magnitude, 2147483648, does not fit an int32, so
    // negating it before writing the digits would overflow. 300 is written as given: the format
    // does not cut values to 255.
    const Case cases[] = {
        {0, 7, "0", "7"},
        {-3, 300, "-3", "300"},
        {kMin, kMax, "-2147483648", "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patternText + " / " + c.lineToneText);
        EXPECT_EQ(FormatAdj(c.pattern, c.lineTone), kPattern + " = " + c.patternText + "\r\n" +
                                                        kLineTone + " = " + c.lineToneText +
                                                        "\r\n");
    }
}

// One text for ScanAdj and what must come out of it. An expected nullopt means that the number is
// not found, which is kept apart from a number that is 0.
struct ScanCase {
    // Becomes part of the test's name, so GoogleTest needs it unique and made of letters, digits
    // and underscores only.
    std::string name;
    std::string text;
    std::optional<std::int32_t> pattern;
    std::optional<std::int32_t> lineTone;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScanCase. Without it a failure would show the object's raw bytes instead of the case's name.
void PrintTo(const ScanCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<ScanCase> ScanCases() {
    // Both scans meet 0xE6 at the start of a text with these labels, where one wants 0x96 and the
    // other 0x90, so neither gets past the first byte.
    const std::string utf8Pattern = "\xE6\xA8\xA1\xE6\xA7\x98";  // 模様 in UTF-8
    const std::string utf8LineTone =
        "\xE7\xB7\x9A\xE3\x81\xAE\xE8\x89\xB2\xE5\x90\x88";  // 線の色合 in UTF-8
    // To work out a case, walk the text as scanf would: the label must match byte for byte with
    // nothing before it, blanks around the equals sign may be any run of white space or none, and
    // the number ends at the first byte that is no digit. The second scan goes on where the first
    // stopped. In digitsThenLetters the first takes 50, so the second meets abc and fails; in
    // swappedLines the first stops at byte 0 and the second still finds 9.
    return {
        {"crLfLines", kPattern + " = 50\r\n" + kLineTone + " = 255\r\n", 50, 255},
        {"lfLines", kPattern + " = 7\n" + kLineTone + " = 128\n", 7, 128},
        {"noBlanks", kPattern + "=7\r\n" + kLineTone + "=128\r\n", 7, 128},
        {"noLineEndAtTheEnd", kPattern + " = 3\r\n" + kLineTone + " = 4", 3, 4},
        {"extraBlanksAndTabs", kPattern + " \t = \t  12 \t\r\n" + kLineTone + "\t\t=   34   \r\n",
         12, 34},
        {"everyKindOfWhiteSpace", kPattern + "\v=\f5\r\n\t\v\f " + kLineTone + "\n=\r6", 5, 6},
        {"blankLinesBetween", kPattern + " = 1\r\n\r\n  \r\n\n" + kLineTone + " = 2\r\n", 1, 2},
        {"signs", kPattern + " = -3\r\n" + kLineTone + " = +12\r\n", -3, 12},
        {"leadingZeros", kPattern + " = 007\r\n" + kLineTone + " = -0\r\n", 7, 0},
        // The number may sit on a later line: %d skips any white space before it.
        {"numberOnTheNextLine", kPattern + " =\r\n\r\n 9\r\n" + kLineTone + " = 8\r\n", 9, 8},
        {"blankBeforeTheFirstLabel", " " + kPattern + " = 1\r\n" + kLineTone + " = 2\r\n",
         std::nullopt, std::nullopt},
        {"swappedLines", kLineTone + " = 9\r\n" + kPattern + " = 8\r\n", std::nullopt, 9},
        {"onlyThePatternLine", kPattern + " = 20\r\n", 20, std::nullopt},
        {"empty", "", std::nullopt, std::nullopt},
        {"onlyWhiteSpace", " \r\n\t", std::nullopt, std::nullopt},
        {"utf8Text", utf8Pattern + " = 50\r\n" + utf8LineTone + " = 255\r\n", std::nullopt,
         std::nullopt},
        {"utf8ByteOrderMark", "\xEF\xBB\xBF" + kPattern + " = 50\r\n" + kLineTone + " = 255\r\n",
         std::nullopt, std::nullopt},
        {"asciiLabels", "pattern = 50\r\nlineTone = 255\r\n", std::nullopt, std::nullopt},
        // The two bytes that matched stay consumed, so the second scan meets its own label.
        {"patternLabelCutShortByTheLineToneLabel", kPattern.substr(0, 2) + kLineTone + " = 6\r\n",
         std::nullopt, 6},
        {"patternLabelWrongInItsLastByte",
         kPattern.substr(0, 3) + "X = 1\r\n" + kLineTone + " = 2\r\n", std::nullopt, std::nullopt},
        {"equalsSignMissing", kPattern + " 5\r\n" + kLineTone + " = 2\r\n", std::nullopt,
         std::nullopt},
        // A failed %d has consumed the white space before it; the second scan starts at its
        // label.
        {"patternNumberMissing", kPattern + " = \r\n" + kLineTone + " = 9\r\n", std::nullopt, 9},
        // The sign stays consumed: the second scan starts at the byte after it.
        {"signThenLetter", kPattern + " = -x\r\n" + kLineTone + " = 2\r\n", std::nullopt,
         std::nullopt},
        {"signThenTheLineToneLabel", kPattern + " = -" + kLineTone + " = 5\r\n", std::nullopt, 5},
        {"signAtTheEnd", kPattern + " = +", std::nullopt, std::nullopt},
        {"digitsThenLetters", kPattern + " = 50abc\r\n" + kLineTone + " = 3\r\n", 50, std::nullopt},
        {"decimalPoint", kPattern + " = 1.5\r\n" + kLineTone + " = 3\r\n", 1, std::nullopt},
        {"hexNumberIsReadAsItsLeadingZero", kPattern + " = 0x1F\r\n" + kLineTone + " = 3\r\n", 0,
         std::nullopt},
        {"secondLabelCutShortAtTheEnd", kPattern + " = 1\r\n" + kLineTone.substr(0, 3), 1,
         std::nullopt},
        {"firstLabelCutShortAtTheEnd", kPattern.substr(0, 2), std::nullopt, std::nullopt},
        {"int32Limits", kPattern + " = -2147483648\r\n" + kLineTone + " = 2147483647\r\n", kMin,
         kMax},
        {"justBeyondInt32", kPattern + " = -2147483649\r\n" + kLineTone + " = 2147483648\r\n", kMin,
         kMax},
        {"farBeyondInt32", kPattern + " = 99999999999\r\n" + kLineTone + " = -99999999999\r\n",
         kMax, kMin},
        // All the digits are consumed, so the second line is still found after them.
        {"fortyDigits", kPattern + " = " + std::string(40, '9') + "\r\n" + kLineTone + " = 1\r\n",
         kMax, 1},
        {"nulByteInsteadOfLineEnd", kPattern + " = 1" + std::string(1, '\0') + kLineTone + " = 2",
         1, std::nullopt},
    };
}

class ScanAdjTest : public ::testing::TestWithParam<ScanCase> {};

// The two values are checked separately because a failed first scan does not stop the second:
// signThenTheLineToneLabel gives no pattern but a line tone of 5.
TEST_P(ScanAdjTest, findsTheValuesAsTwoScanfCallsWould) {
    const ScanCase& c = GetParam();
    const AdjValues values = ScanAdj(c.text);
    EXPECT_EQ(values.pattern, c.pattern);
    EXPECT_EQ(values.lineTone, c.lineTone);
}

INSTANTIATE_TEST_SUITE_P(Texts, ScanAdjTest, ::testing::ValuesIn(ScanCases()),
                         [](const auto& info) { return info.param.name; });

// Every prefix of a file is copied into a heap block of exactly its size, so that a read past
// the end of the text is caught by the address sanitizer; the values appear as their digits do.
TEST(ScanAdj, readsNothingBeyondTheTextAndTakesWhatAPrefixHolds) {
    // In this text '5' first occurs at index 7 and '2' at index 22, each the first digit of its
    // number. The label bytes contain neither, so find needs no starting offset.
    const std::string full = FormatAdj(50, 255);
    const std::size_t patternDigit = full.find('5');
    const std::size_t lineToneDigit = full.find('2');
    for (std::size_t length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE(length);
        // Length 0 is allowed and gives a block with no readable byte. No block gets a NUL added
        // after the text, so the view's length is all that tells ScanAdj where to stop.
        auto block = std::make_unique<char[]>(length);
        std::memcpy(block.get(), full.data(), length);
        const AdjValues values = ScanAdj(std::string_view(block.get(), length));

        std::optional<std::int32_t> pattern;
        // Index 7 is inside the prefix from length 8 on: 8 bytes end after the first digit and
        // give 5, 9 or more give 50.
        if (length > patternDigit) {
            pattern = length == patternDigit + 1 ? 5 : 50;
        }
        std::optional<std::int32_t> lineTone;
        // The same with three digits: 23 bytes give 2, 24 give 25, and 25 or more give 255.
        if (length > lineToneDigit) {
            lineTone = length == lineToneDigit + 1 ? 2 : length == lineToneDigit + 2 ? 25 : 255;
        }
        EXPECT_EQ(values.pattern, pattern);
        EXPECT_EQ(values.lineTone, lineTone);
    }
}

TEST(ScanAdj, readsBackWhatFormatAdjWrote) {
    // Both int32 limits appear in either position, so a sign or range handled differently for the
    // two values would show.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {50, 255}, {0, 0}, {-3, 12}, {kMin, kMax}, {kMax, kMin}, {-1, 1000000}};
    for (const auto& [pattern, lineTone] : cases) {
        SCOPED_TRACE(std::to_string(pattern) + " / " + std::to_string(lineTone));
        const AdjValues values = ScanAdj(FormatAdj(pattern, lineTone));
        EXPECT_EQ(values.pattern, pattern);
        EXPECT_EQ(values.lineTone, lineTone);
    }
}

TEST(AdjFileNames, areTheLastUsedAndThreePresetNames) {
    // Number 0 belongs to the last used values, so the presets count from 1. The names are written
    // out in full, so that a changed spelling, which would no longer match files already on disk,
    // fails here.
    EXPECT_EQ(kLastUsedFileName, "調整_0.adj");
    EXPECT_EQ(PresetFileName(1), "調整_1.adj");
    EXPECT_EQ(PresetFileName(2), "調整_2.adj");
    EXPECT_EQ(PresetFileName(3), "調整_3.adj");
}

TEST(AdjFile, writtenFileHoldsTheFormattedBytesAndReadsBack) {
    TempDir dir;
    const auto path = dir / "cat.adj";
    ASSERT_TRUE(WriteAdjFile(path, 7, 128));
    EXPECT_EQ(ReadText(path), FormatAdj(7, 128));
    const auto values = ReadAdjFile(path);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->pattern, 7);
    EXPECT_EQ(values->lineTone, 128);
}

TEST(AdjFile, japaneseFileNameIsWrittenAndReadAsUtf8) {
    TempDir dir;
    ASSERT_TRUE(WriteAdjFile(dir / PresetFileName(2), 10, 200));
    // The listing is compared with the literal name, so a name altered on its way to the disk
    // fails here even if reading altered it in the same way.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"調整_2.adj"});
    const auto values = ReadAdjFile(dir / "調整_2.adj");
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->pattern, 10);
    EXPECT_EQ(values->lineTone, 200);
}

TEST(AdjFile, writingOverAnExistingFileReplacesAllOfIt) {
    TempDir dir;
    const auto path = dir / "a.adj";
    // The new text is only 27 bytes long, so a write that did not drop the old content would leave
    // a tail of x characters behind it.
    WriteBytes(path, Bytes(std::string(300, 'x')));
    ASSERT_TRUE(WriteAdjFile(path, -5, 999));
    EXPECT_EQ(ReadText(path), FormatAdj(-5, 999));
    // A temporary file left beside the target would show up here.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.adj"});
}

TEST(AdjFile, writingIntoAMissingFolderFailsAndCreatesNothing) {
    TempDir dir;
    // The parent folder is not made on the way: the caller gets an error with a reason in its
    // detail, and the empty listing shows that neither folder nor file appeared.
    const Result<void> written = WriteAdjFile(dir / "missing" / "a.adj", 1, 2);
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().detail.empty());
    EXPECT_TRUE(dir.entries().empty());
}

TEST(AdjFile, writingOverAFolderFailsAndKeepsIt) {
    TempDir dir;
    std::filesystem::create_directory(dir / "a.adj");
    EXPECT_FALSE(WriteAdjFile(dir / "a.adj", 1, 2));
    // Refusing is not enough: the folder must survive and be the only entry, so the failed write
    // may leave nothing of its own beside it.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a.adj"));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.adj"});
}

TEST(AdjFile, whatCannotBeReadGivesNothing) {
    TempDir dir;
    // Three causes give one result: no file, no parent folder, and a folder in the file's place.
    // ReadAdjFileWithReason is the call that tells causes apart.
    EXPECT_FALSE(ReadAdjFile(dir / "missing.adj").has_value());
    EXPECT_FALSE(ReadAdjFile(dir / "missing" / "a.adj").has_value());
    std::filesystem::create_directory(dir / "folder.adj");
    EXPECT_FALSE(ReadAdjFile(dir / "folder.adj").has_value());
}

TEST(AdjFile, fileWithoutReadPermissionGivesNothing) {
    TempDir dir;
    const auto path = dir / "locked.adj";
    ASSERT_TRUE(WriteAdjFile(path, 1, 2));
    // Root can open a file whatever its permission bits say, so the read goes through
    // RunUnprivileged. The folder goes through OpenToOthers first, because a folder that cannot be
    // entered also makes the read fail, and the test would then pass for the wrong reason.
    std::filesystem::permissions(path, std::filesystem::perms::none);
    testing::OpenToOthers(dir.path());
    EXPECT_TRUE(testing::RunUnprivileged([&] { return !ReadAdjFile(path).has_value(); }));
}

// A file that is missing is told apart from one that exists and cannot be read, which has
// values nobody can see; a FIFO is refused at once instead of being waited on.
TEST(AdjFile, readingTellsAMissingFileFromOneThatCannotBeRead) {
    TempDir dir;
    // Nothing writes to this FIFO, so an ordinary blocking open for reading would never return.
    ASSERT_EQ(::mkfifo((dir / "fifo.adj").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "folder.adj");
    ASSERT_TRUE(WriteAdjFile(dir / "a.adj", 7, 99));
    ::alarm(60);  // a read that waits on the FIFO ends the test binary
    const Result<AdjValues> fifo = ReadAdjFileWithReason(dir / "fifo.adj");
    ::alarm(0);
    ASSERT_FALSE(fifo);
    // The FIFO and the folder share the kind CannotOpen; the detail text is what tells them apart.
    EXPECT_EQ(fifo.error().kind, ErrorKind::CannotOpen);
    EXPECT_EQ(fifo.error().detail, "not a regular file (a FIFO)");
    const Result<AdjValues> folder = ReadAdjFileWithReason(dir / "folder.adj");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().kind, ErrorKind::CannotOpen);
    EXPECT_EQ(folder.error().detail, "not a regular file (a folder)");
    const Result<AdjValues> missing = ReadAdjFileWithReason(dir / "missing.adj");
    ASSERT_FALSE(missing);
    // Missing is a kind of its own, so a caller can branch on it without looking at the detail
    // text.
    EXPECT_EQ(missing.error().kind, ErrorKind::Missing);
    const Result<AdjValues> read = ReadAdjFileWithReason(dir / "a.adj");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pattern, 7);
    EXPECT_EQ(read->lineTone, 99);

    // Taken away only after the successful read above: the content is unchanged, so the different
    // result comes from the permissions alone.
    std::filesystem::permissions(dir / "a.adj", std::filesystem::perms::none);
    testing::OpenToOthers(dir.path());
    EXPECT_TRUE(testing::RunUnprivileged([&] {
        const Result<AdjValues> locked = ReadAdjFileWithReason(dir / "a.adj");
        return !locked && locked.error().kind == ErrorKind::CannotOpen &&
               locked.error().detail == "Permission denied";
    }));
}

TEST(AdjFile, aPreparedFileTakesItsPlaceOnlyWhenCommitted) {
    TempDir dir;
    const auto path = dir / "p.adj";
    ASSERT_TRUE(WriteAdjFile(path, 1, 2));
    const auto old = ReadBytes(path);
    {
        // The inner block ends this object's life without a commit. While it lives, the new text
        // is prepared but the path still holds the old bytes.
        Result<fileio::AtomicFile> prepared = PrepareAdjFile(path, 30, 180);
        ASSERT_TRUE(prepared);
        EXPECT_EQ(ReadBytes(path), old);
    }
    EXPECT_EQ(ReadBytes(path), old) << "let go without a commit";
    // The abandoned preparation must not leave a second file in the folder.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.adj"});
    Result<fileio::AtomicFile> prepared = PrepareAdjFile(path, 30, 180);
    // The && keeps commit from being called on a result that holds no file.
    ASSERT_TRUE(prepared && prepared->commit());
    EXPECT_EQ(ReadBytes(path), Bytes(FormatAdj(30, 180)));

    // A missing folder is reported by the preparation itself, so a caller learns of it before
    // committing anything.
    const Result<fileio::AtomicFile> missing = PrepareAdjFile(dir / "missing" / "p.adj", 1, 2);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().detail, "No such file or directory");
}

// An empty file or one in another encoding opens fine: it is read, and neither value is found.
TEST(AdjFile, readableFileWithoutValuesGivesEmptyValues) {
    TempDir dir;
    // The traces read 0 and 4: the empty text, and the three-byte mark followed by x. The outer
    // optional says that the file was read, the two inside it whether a number was found.
    for (const std::string& content : {std::string(), std::string("\xEF\xBB\xBF") + "x"}) {
        SCOPED_TRACE(content.size());
        WriteBytes(dir / "a.adj", Bytes(content));
        const auto values = ReadAdjFile(dir / "a.adj");
        ASSERT_TRUE(values.has_value());
        EXPECT_FALSE(values->pattern.has_value());
        EXPECT_FALSE(values->lineTone.has_value());
    }
}

// Only the first 64 KiB of a file are read: values at the start of a huge file are found, a
// line that starts beyond that point is not.
TEST(AdjFile, readsOnlyTheStartOfAHugeFile) {
    TempDir dir;
    const auto path = dir / "huge.adj";
    // The first line is 10 bytes long, so the second label starts at offset 10 + 65536 = 65546,
    // past the 65536 bytes that are read. ScanAdj skips blanks between the lines however many
    // there are, so only the cut can hide the 4.
    const std::string padding(64 * 1024, ' ');
    WriteBytes(path, Bytes(kPattern + " = 3\r\n" + padding + kLineTone + " = 4\r\n"));
    const auto values = ReadAdjFile(path);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->pattern, 3);
    EXPECT_FALSE(values->lineTone.has_value());
}

// ---- the lines of a page made for paper ----------------------------------------------------

const std::string kPaperSwitch =
    "\x88\xF3\x8D\xFC\x8C\xFC\x82\xAF\x82\xCC\x90\xFC";             // 印刷向けの線
const std::string kLineWidth = "\x90\xFC\x82\xCC\x91\xBE\x82\xB3";  // 線の太さ
const std::string kPaperName = "\x97\x70\x8E\x86";                  // 用紙

TEST(PenLines, followTheTwoValuesOnlyWhenGiven) {
    // An absent page must add nothing at all, so a file of the two values keeps the same bytes
    // whichever way FormatAdj is called.
    EXPECT_EQ(FormatAdj(50, 255, std::nullopt), FormatAdj(50, 255));
    EXPECT_EQ(FormatAdj(50, 255, PenLines{0.5, "a4"}), FormatAdj(50, 255) + kPaperSwitch +
                                                           " = 1\r\n" + kLineWidth + " = 0.5\r\n" +
                                                           kPaperName + " = a4\r\n");
}

TEST(PenLines, readBackAsWrittenWhileTheTwoValuesStayWhatTheyWere) {
    // Widths such as 0.3, 0.35 and 0.8 have no exact binary form, so the text needs enough digits
    // to read back as an equal width. 2.0 covers a whole number and 1.25 a width with two
    // decimals.
    const PenLines cases[] = {{0.3, "a4"},  {0.5, "letter"}, {0.8, "b5"},
                              {0.35, "a3"}, {1.25, "a4"},    {2.0, "a5"}};
    for (const PenLines& paper : cases) {
        SCOPED_TRACE(paper.paper + " " + std::to_string(paper.lineMm));
        const AdjValues values = ScanAdj(FormatAdj(17, 200, paper));
        EXPECT_EQ(values.pattern, 17);
        EXPECT_EQ(values.lineTone, 200);
        EXPECT_EQ(values.pen, paper);
    }
    // A file of the two values alone has no page for paper.
    EXPECT_EQ(ScanAdj(FormatAdj(17, 200)).pen, std::nullopt);
}

TEST(PenLines, areTakenOnlyWhenAllThreeAreWholeAndSayWhyNot) {
    const std::string two = FormatAdj(50, 255);
    const std::string on = kPaperSwitch + " = 1\r\n";
    // Several cases swap this line for a spoilt one. The width must be a number to its last
    // character, so 0.5mm is refused, unlike the two values above it, where 1.5 is read as 1. A 1
    // with 400 zeros is refused too, as a double ends near 1.8e308.
    const std::string width = kLineWidth + " = 0.5\r\n";
    const std::string paper = kPaperName + " = a4\r\n";
    struct Case {
        const char* what;
        std::string text;
        bool found;
        std::string problem;  // why they were passed over, as the converter tells it
    };
    // The order is switch, width, paper, after the two values. Three outcomes are kept apart:
    // found; absent or switched off, with an empty problem; and broken, with a message. In the
    // case without a width, the switch is read, the next line is 用紙 where 線の太さ is due, and the
    // message names the line that does not follow. A foreign line is no problem, but a width line
    // in first place is. Messages name the labels in UTF-8, though the text holds them in
    // Shift-JIS.
    const Case cases[] = {
        {"line ends of one byte and blanks around the =",
         two + kPaperSwitch + "=1\n" + kLineWidth + "  =  0.5\n" + kPaperName + " =a4\n", true, ""},
        {"the last line without its end", two + on + width + kPaperName + " = a4", true, ""},
        {"none", two, false, ""},
        {"another line, none of theirs", two + "note = x\r\n", false, ""},
        {"the switch off", two + kPaperSwitch + " = 0\r\n" + width + paper, false, ""},
        {"the switch neither on nor off", two + kPaperSwitch + " = yes\r\n" + width + paper, false,
         "印刷向けの線 is 'yes', not 1"},
        {"no width", two + on + paper, false, "the line 線の太さ does not follow 印刷向けの線"},
        {"the lines in another order", two + width + on + paper, false,
         "they do not begin with the line 印刷向けの線 = 1"},
        {"a width with a unit", two + on + kLineWidth + " = 0.5mm\r\n" + paper, false,
         "線の太さ '0.5mm' is not a width in mm"},
        {"a width that is no number", two + on + kLineWidth + " = wide\r\n" + paper, false,
         "線の太さ 'wide' is not a width in mm"},
        {"a width beyond any number",
         two + on + kLineWidth + " = 1" + std::string(400, '0') + "\r\n" + paper, false,
         "線の太さ '1" + std::string(400, '0') + "' is not a width in mm"},
        {"no paper name", two + on + width + kPaperName + " = \r\n", false,
         "the line 用紙 does not follow 線の太さ, or names no paper"},
        {"without the two values before them", on + width + paper, false, ""},
    };
    for (const Case& c : cases) {
        const AdjValues values = ScanAdj(c.text);
        // pen alone could not tell a page switched off from a broken one, so the problem is
        // compared as well. EXPECT lets the remaining cases run after a failure, and the case's
        // description says which one failed.
        EXPECT_EQ(values.pen.has_value(), c.found) << c.what;
        EXPECT_EQ(values.penProblem, c.problem) << c.what;
    }
}

TEST(PenLines, areWrittenToTheFileAndReadBack) {
    const TempDir dir;
    const auto path = dir / "photo.adj";
    ASSERT_TRUE(WriteAdjFile(path, 12, 34, PenLines{0.8, "b5"}));
    // The file is compared with FormatAdj's text before it is read back, so a failure shows
    // whether writing or reading is at fault.
    EXPECT_EQ(ReadText(path), FormatAdj(12, 34, PenLines{0.8, "b5"}));
    const std::optional<AdjValues> values = ReadAdjFile(path);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->pattern, 12);
    // The extra parentheses are needed: the preprocessor would take the comma inside the braces as
    // the start of another macro argument.
    EXPECT_EQ(values->pen, (PenLines{0.8, "b5"}));
}

}  // namespace
}  // namespace orvane::adjust
