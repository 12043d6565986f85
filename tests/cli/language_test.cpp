// SPDX-License-Identifier: GPL-3.0-or-later
// The converter in the user's language, run as a child process with the catalogues of the
// build beside it: the reasons it gives for a failure are the program's own Japanese words
// under a Japanese or the C locale, and English under any other; its usage and its own lines
// are English in every language.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/converter.h"
#include "cli/wording.h"
#include "convert_process.h"
#include "document/catalogue.h"
#include "picture/dib.h"
#include "picture/lossless_writers.h"
#include "support/test_support.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

struct LocaleCase {
    const char* variable;
    const char* value;
    bool english;
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.variable << "=" << c.value;
}

class ConverterLanguage : public ::testing::TestWithParam<LocaleCase> {
protected:
    testing::ProcessResult run(const std::vector<std::string>& args, bool captureStdout = false) {
        testing::ProcessOptions options;
        options.folder = dir_.path();
        options.captureStdout = captureStdout;
        // Only the variable of the case is set.
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const bool given = std::string_view(variable) == GetParam().variable;
            options.environment.push_back(std::string(variable) + "=" +
                                          (given ? GetParam().value : ""));
        }
        return testing::RunConverterProcess(args, options);
    }

    testing::TempDir dir_;
};

TEST_P(ConverterLanguage, refusesAFileTypeInTheUsersLanguage) {
    testing::WriteBytes(dir_ / "x.gif", {'G', 'I', 'F', '8', '9', 'a'});
    const testing::ProcessResult result = run({"x.gif"});
    EXPECT_EQ(result.status, 1);
    const std::string expected =
        GetParam().english ? "orvane-convert: x.gif: This type of file is not supported.\n"
                           : "orvane-convert: x.gif: このファイル形式には対応していません。\n";
    EXPECT_EQ(result.err, expected);
}

TEST_P(ConverterLanguage, givesTheDetailOfAFailureWithinTheSentence) {
    // The page's name is taken by a folder: the page cannot be written.
    const picture::DibImage picture = testing::MakePicture(8, 8, [](std::int32_t, std::int32_t) {
        return testing::Bgr{50, 100, 200};
    });
    ASSERT_TRUE(
        picture::WriteBmpFile(dir_ / "p.bmp", picture.bits.data(), picture.width, picture.height)
            .ok());
    fs::create_directory(dir_ / "p_nri.jpg");
    const testing::ProcessResult result = run({"p.bmp"});
    EXPECT_EQ(result.status, 1);
    const std::string expected =
        GetParam().english
            ? "p.bmp: The JPEG file could not be written (cannot write p_nri.jpg: Is a "
              "directory).\n"
            : "p.bmp: Error storing JPEG file (cannot write p_nri.jpg: Is a directory)\n";
    EXPECT_NE(result.err.find(expected), std::string::npos) << result.err;
}

TEST_P(ConverterLanguage, usageIsEnglishInEveryLanguage) {
    const testing::ProcessResult help = run({"--help"}, /*captureStdout=*/true);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: orvane-convert [OPTION]... PICTURE|FOLDER...\n", 0), 0u)
        << help.out;
    const testing::ProcessResult wrong = run({"--pattern", "51", "a.jpg"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err.rfind("orvane-convert: --pattern takes an integer from 0 to 50", 0), 0u)
        << wrong.err;
}

INSTANTIATE_TEST_SUITE_P(
    Locales, ConverterLanguage,
    ::testing::Values(LocaleCase{"LANG", "ja_JP.UTF-8", false},
                      LocaleCase{"LANG", "C.UTF-8", false}, LocaleCase{"LANG", "en_US.UTF-8", true},
                      LocaleCase{"LANG", "fr_FR.UTF-8", true},
                      // A language without a catalogue of its own reads the English one.
                      LocaleCase{"LANGUAGE", "de_AT", true},
                      LocaleCase{"LC_ALL", "ja_JP.eucJP", false}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) {
        std::string name = std::string(info.param.variable) + "_" + info.param.value;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

// The reason as the report prints it: on one line, in the catalogue's language, the detail
// inside a closing full stop and after any other ending.
TEST(Reason, oneLineWithTheDetailInside) {
    EXPECT_EQ(Reason(nullptr, "メモリが取得出来ません。", "picture too large: 9 × 9"),
              "メモリが取得出来ません。 (picture too large: 9 × 9)");
    EXPECT_EQ(Reason(nullptr, "画像が開けません。\n\nもう一度開き直すか"),
              "画像が開けません。 もう一度開き直すか");
    EXPECT_EQ(Reason(nullptr, "Error storing JPEG file", "No space left on device"),
              "Error storing JPEG file (No space left on device)");
    EXPECT_EQ(Reason(nullptr, "Sentence.", "why"), "Sentence (why).");
    EXPECT_EQ(Reason(nullptr, "Sentence.", ""), "Sentence.");
}

// The words for every way a conversion can fail, without a catalogue (the program's own
// Japanese) and with the English catalogue the build puts beside the converter: the program's
// messages are translated with their detail inside the sentence, the converter's own lines are
// the same in both.
TEST(MessageFor, everyFailureInBothLanguages) {
    const std::optional<document::MessageCatalogue> english = document::MessageCatalogue::Load(
        fs::path(ORVANE_CONVERT_PATH).parent_path() / "translations" / "orvane_en.qm");
    ASSERT_TRUE(english);
    const auto result = [](JobOutcome outcome, std::string detail) {
        JobResult r;
        r.outcome = outcome;
        r.detail = std::move(detail);
        return r;
    };
    const auto readFailed = [&](ErrorKind error, std::string detail) {
        JobResult r = result(JobOutcome::ReadFailed, std::move(detail));
        r.readError = error;
        return r;
    };
    const auto storeFailed = [&](PageFormat format) {
        JobResult r = result(JobOutcome::StoreFailed, "No space left on device");
        r.format = format;
        return r;
    };
    const auto adj = [&](JobOutcome outcome) {
        JobResult r = result(outcome, "Permission denied");
        r.file = "p.adj";
        return r;
    };
    struct Case {
        JobResult result;
        std::string japanese;
        std::string english;
    };
    const std::vector<Case> cases{
        {result(JobOutcome::Converted, ""), "", ""},
        {result(JobOutcome::Refused, "p_nri.jpg is one of the pictures"),
         "p_nri.jpg is one of the pictures", "p_nri.jpg is one of the pictures"},
        {result(JobOutcome::UnsupportedName, ""), "このファイル形式には対応していません。",
         "This type of file is not supported."},
        {readFailed(ErrorKind::JpegRead, "Not a JPEG file"),
         "Error opening JPEG file (Not a JPEG file)",
         "The JPEG file could not be read (Not a JPEG file)."},
        {readFailed(ErrorKind::CannotOpen, "No such file or directory"),
         "画像が開けません。 もう一度開き直すかプログラムを再起動して下さい。 (No such file or "
         "directory)",
         "The picture cannot be opened. Open it again, or restart Orvane (No such file or "
         "directory)."},
        {readFailed(ErrorKind::UnsupportedDepth, "4 bits per pixel"),
         "256色以上の画像を処理します。 (4 bits per pixel)",
         "Only pictures of 256 colors or more can be used (4 bits per pixel)."},
        {storeFailed(PageFormat::Jpg), "Error storing JPEG file (No space left on device)",
         "The JPEG file could not be written (No space left on device)."},
        {storeFailed(PageFormat::Png), "Error storing PNG file (No space left on device)",
         "The PNG file could not be written (No space left on device)."},
        {storeFailed(PageFormat::Bmp), "Error storing BMP file (No space left on device)",
         "The BMP file could not be written (No space left on device)."},
        {adj(JobOutcome::AdjUnreadable), "cannot read p.adj: Permission denied",
         "cannot read p.adj: Permission denied"},
        {adj(JobOutcome::AdjUnwritable), "cannot write p.adj: Permission denied",
         "cannot write p.adj: Permission denied"},
        {result(JobOutcome::OutOfMemory, ""), "メモリが取得出来ません。",
         "There is not enough memory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.japanese);
        EXPECT_EQ(MessageFor(c.result), c.japanese);
        EXPECT_EQ(MessageFor(c.result, &*english), c.english);
    }
}

}  // namespace
}  // namespace orvane::cli
