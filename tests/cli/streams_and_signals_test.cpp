// SPDX-License-Identifier: GPL-3.0-or-later
// The real converter as a child process in a hostile setting: standard streams closed or
// going nowhere, and signals that end it while it writes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <random>
#include <thread>

#include "adjust/adj_file.h"
#include "convert_process.h"
#include "picture/jpeg_codec.h"
#include "picture/lossless_writers.h"
#include "support/test_support.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;
using orvane::testing::ReadBytes;
using orvane::testing::TempDir;

// A picture of noise, as a photograph's detail: its page has outlines everywhere.
picture::DibImage noisePicture(std::int32_t width, std::int32_t height, unsigned seed) {
    std::mt19937 random(seed);
    return orvane::testing::MakePicture(width, height, [&](std::int32_t, std::int32_t) {
        const auto value = static_cast<std::uint8_t>(random());
        return orvane::testing::Bgr{value, static_cast<std::uint8_t>(value / 2),
                                    static_cast<std::uint8_t>(255 - value)};
    });
}

bool startsAsJpeg(const fs::path& path) {
    const auto bytes = ReadBytes(path);
    return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::vector<std::string> temporariesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

// A JPEG picture large enough for its conversion to be caught while its page is written.
void writeBigPicture(const fs::path& path) {
    const picture::DibImage image = noisePicture(3000, 2000, 7);
    ASSERT_TRUE(picture::WriteJpegFile(path, image.bits.data(), image.width, image.height).ok());
}

// Waits until a temporary file appears in `folder` while `process` runs; false when the
// process ended first.
bool waitForTemporary(orvane::testing::ConverterProcess& process, const fs::path& folder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (temporariesIn(folder).empty() && process.running() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return process.running() && !temporariesIn(folder).empty();
}

TEST(StandardStreams, closedOnesLeadToDevNullWhileTheFilesAreWritten) {
    // Started as with 0<&- 1>&- 2>&-: the picture being read and the page being written get
    // numbers above 2, so what goes to standard error (progress, failures) never lands in them.
    TempDir dir;
    writeBigPicture(dir / "big.jpg");
    orvane::testing::ProcessOptions closed;
    closed.closeStdin = true;
    closed.closeStdout = true;
    closed.err = orvane::testing::ErrorStream::Closed;
    orvane::testing::ConverterProcess process({"--threads", "1", (dir / "big.jpg").string()},
                                              closed);
    ASSERT_TRUE(waitForTemporary(process, dir.path()));
    for (const char* fd : {"0", "1", "2"}) {
        const fs::path link = fs::path("/proc") / std::to_string(process.pid()) / "fd" / fd;
        std::error_code error;
        EXPECT_EQ(fs::read_symlink(link, error), fs::path("/dev/null")) << "descriptor " << fd;
    }
    const orvane::testing::ProcessResult result = process.wait();
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(startsAsJpeg(dir / "big_nri.jpg"));
}

// A folder of BMP pictures, converted several at a time, each with its page, its composite and
// its ADJ file: while one picture's file is open, another picture's progress line is written.
class BatchOfPictures : public ::testing::Test {
protected:
    static constexpr int kPictures = 40;

    // The name of picture i without its extension. Built by appending: GCC 12 at -O3 warns
    // wrongly (-Wrestrict) about a literal added to a std::to_string result.
    static std::string stemOf(int i) {
        std::string stem = std::to_string(i);
        stem.insert(0, 1, 'p');
        return stem;
    }

    void SetUp() override {
        fs::create_directory(dir_ / "pics");
        for (int i = 0; i < kPictures; ++i) {
            const picture::DibImage image = noisePicture(96, 64, static_cast<unsigned>(i));
            ASSERT_TRUE(picture::WriteBmpFile(dir_ / "pics" / (stemOf(i) + ".bmp"),
                                              image.bits.data(), image.width, image.height)
                            .ok());
        }
    }

    std::vector<std::string> args() const {
        return {"--jobs", "4", "--with-picture", (dir_ / "pics").string()};
    }

    // Every page and composite is a JPEG file from its first byte, every ADJ file holds the
    // values and nothing else, and no temporary file is left.
    void expectEveryFileWhole() const {
        const std::string adj = adjust::FormatAdj(50, 255);
        for (int i = 0; i < kPictures; ++i) {
            const std::string stem = stemOf(i);
            SCOPED_TRACE(stem);
            EXPECT_TRUE(startsAsJpeg(dir_ / "pics" / (stem + "_nri.jpg")));
            EXPECT_TRUE(startsAsJpeg(dir_ / "pics" / (stem + "_nrie.jpg")));
            EXPECT_EQ(ReadBytes(dir_ / "pics" / (stem + ".adj")),
                      std::vector<std::uint8_t>(adj.begin(), adj.end()));
        }
        EXPECT_EQ(temporariesIn(dir_ / "pics"), std::vector<std::string>{});
    }

    TempDir dir_;
};

TEST_F(BatchOfPictures, closedStandardStreamsNeverPutProgressIntoTheFiles) {
    struct Case {
        const char* name;
        orvane::testing::ProcessOptions options;
    };
    Case cases[4];
    cases[0].name = "standard error closed";
    cases[0].options.err = orvane::testing::ErrorStream::Closed;
    cases[1].name = "standard output closed";
    cases[1].options.closeStdout = true;
    cases[2].name = "standard input closed";
    cases[2].options.closeStdin = true;
    cases[3].name = "all three closed";
    cases[3].options.closeStdin = true;
    cases[3].options.closeStdout = true;
    cases[3].options.err = orvane::testing::ErrorStream::Closed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const orvane::testing::ProcessResult result =
            orvane::testing::RunConverterProcess(args(), c.options);
        EXPECT_EQ(result.status, 0) << "signal " << result.signal;
        expectEveryFileWhole();
    }
}

TEST_F(BatchOfPictures, aClosedPipeForProgressNeverStopsTheWork) {
    // As `orvane-convert DIR 2>&1 | head -3` once head has gone.
    orvane::testing::ProcessOptions options;
    options.err = orvane::testing::ErrorStream::ClosedPipe;
    const orvane::testing::ProcessResult result =
        orvane::testing::RunConverterProcess(args(), options);
    EXPECT_EQ(result.signal, 0) << ::strsignal(result.signal);
    EXPECT_EQ(result.status, 0);
    expectEveryFileWhole();

    // The status is still the one the conversions earned.
    orvane::testing::WriteBytes(dir_ / "pics" / "broken.bmp", {'B', 'M'});
    const orvane::testing::ProcessResult failed =
        orvane::testing::RunConverterProcess(args(), options);
    EXPECT_EQ(failed.signal, 0) << ::strsignal(failed.signal);
    EXPECT_EQ(failed.status, 1);
}

// Under a file-size limit (ulimit -f), a page that outgrows it fails with "File too large", its
// temporary goes, the other pictures are converted and the status is 1; the limit's signal
// would end the program, leaving the temporary behind and saying nothing.
TEST(FileSizeLimit, aFileOverTheLimitFailsWithItsReasonAndTheOthersAreMade) {
    TempDir dir;
    const picture::DibImage big = noisePicture(800, 600, 3);
    ASSERT_TRUE(picture::WriteJpegFile(dir / "big.jpg", big.bits.data(), 800, 600).ok());
    const picture::DibImage small = noisePicture(32, 24, 4);
    ASSERT_TRUE(picture::WriteJpegFile(dir / "small.jpg", small.bits.data(), 32, 24).ok());
    orvane::testing::ProcessOptions limited;
    limited.fileSizeLimit = 16 * 1024;
    const std::string bigName = (dir / "big.jpg").string(),
                      smallName = (dir / "small.jpg").string();
    for (const char* format : {"jpg", "png", "bmp", "pdf"}) {
        SCOPED_TRACE(format);
        const fs::path out = dir / (std::string("out-") + format);
        const orvane::testing::ProcessResult result = orvane::testing::RunConverterProcess(
            {"--format", format, "--out", out.string(), bigName, smallName}, limited);
        EXPECT_EQ(result.signal, 0) << ::strsignal(result.signal);
        EXPECT_EQ(result.status, 1);
        const std::size_t line = result.err.find(bigName + ": ");
        ASSERT_NE(line, std::string::npos) << result.err;
        EXPECT_NE(
            result.err.substr(line, result.err.find('\n', line) - line).find("File too large"),
            std::string::npos)
            << result.err;
        EXPECT_EQ(temporariesIn(out), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(out / (std::string("big_nri.") + format)));
        EXPECT_TRUE(fs::exists(out / (std::string("small_nri.") + format)));
    }
    // A book that outgrows the limit is not written at all.
    const orvane::testing::ProcessResult book = orvane::testing::RunConverterProcess(
        {"--book", (dir / "b.pdf").string(), bigName, smallName}, limited);
    EXPECT_EQ(book.signal, 0) << ::strsignal(book.signal);
    EXPECT_EQ(book.status, 1);
    EXPECT_NE(book.err.find("cannot write " + (dir / "b.pdf").string() + ": File too large"),
              std::string::npos)
        << book.err;
    EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(dir / "b.pdf"));
}

TEST(TerminationSignals, leaveNoTemporaryAndKeepTheOldPageAndAdjFile) {
    TempDir dir;
    writeBigPicture(dir / "big.jpg");
    const std::vector<std::uint8_t> oldPage{'o', 'l', 'd'};
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        orvane::testing::WriteBytes(dir / "big_nri.jpg", oldPage);
        ASSERT_TRUE(adjust::WriteAdjFile(dir / "big.adj", 12, 34));
        const auto oldAdj = ReadBytes(dir / "big.adj");

        orvane::testing::ConverterProcess process(
            {"--threads", "1", "--pattern", "40", (dir / "big.jpg").string()});
        ASSERT_TRUE(waitForTemporary(process, dir.path()))
            << "the conversion ended before a temporary was seen";
        ASSERT_EQ(::kill(process.pid(), signal), 0);
        const orvane::testing::ProcessResult result = process.wait();
        EXPECT_EQ(result.signal, signal) << "status " << result.status;
        EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>{});
        EXPECT_EQ(ReadBytes(dir / "big_nri.jpg"), oldPage);
        EXPECT_EQ(ReadBytes(dir / "big.adj"), oldAdj);
    }
}

}  // namespace
}  // namespace orvane::cli
