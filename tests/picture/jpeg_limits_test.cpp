// SPDX-License-Identifier: GPL-3.0-or-later
// What a JPEG file may cost to read: files that claim far more than they hold are read in
// little time and memory, and files of absurdly many scans are refused.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "picture/jpeg_codec.h"
#include "picture/jpeg_stream.h"
#include "support/jpeg_files.h"
#include "support/test_support.h"

namespace orvane::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;

// A 64 × 64 JPEG of varied pixels: sequential, progressive as usual (ten scans), or
// progressive with one scan for each AC coefficient of every component after the DC scan
// (190 scans).
Bytes Encode(testing::JpegScans scans) {
    testing::JpegSettings settings;
    settings.scans = scans;
    return testing::EncodeJpeg(64, 64, settings, [](int y, std::uint8_t* row) {
        for (std::size_t i = 0; i < 64 * 3; ++i) {
            row[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(y) * 13) % 251);
        }
    });
}

// A progressive JPEG of three full-resolution components and smooth content (gradients), as
// a scanner or an editor writes a large flat drawing: a small file whose coefficients are
// hundreds of times its size.
Bytes EncodeSmoothProgressive(int width, int height) {
    testing::JpegSettings settings;
    settings.fullChroma = true;
    settings.scans = testing::JpegScans::Progressive;
    return testing::EncodeJpeg(width, height, settings, [&](int y, std::uint8_t* row) {
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(x * 255 / width);
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 255 / height);
            row[3 * x + 2] = 128;
        }
    });
}

TEST(JpegLimits, aLargeProgressivePictureInASmallFileIsRead) {
    // 8000 × 6000 pixels in three full components keep 288 MB of coefficients while the file
    // is well under a megabyte: memory judged by the file's size alone refused it.
    constexpr int kWidth = 8000;
    constexpr int kHeight = 6000;
    TempDir dir;
    const Bytes file = EncodeSmoothProgressive(kWidth, kHeight);
    ASSERT_LT(file.size() * 64, std::size_t{288} << 20) << "the file must be small for its picture";
    WriteBytes(dir / "large.jpg", file);

    const ReadResult whole = ReadJpegFile(dir / "large.jpg");
    ASSERT_TRUE(whole.ok()) << orvane::testing::WordsOf(whole);
    EXPECT_EQ(whole->image.width, kWidth);
    EXPECT_EQ(whole->image.height, kHeight);
    // The bottom-right corner: blue and green near full, red 128 (bytes blue, green, red).
    const std::uint8_t* corner = whole->image.pixel(kWidth - 1, 0);
    EXPECT_NEAR(corner[0], 128, 4);
    EXPECT_NEAR(corner[1], 254, 4);
    EXPECT_NEAR(corner[2], 254, 4);

    JpegRowReader reader;
    ASSERT_TRUE(reader.open(dir / "large.jpg")) << reader.failure().detail;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(kWidth) * 3);
    std::int32_t rows = 0;
    while (reader.readRow(row.data())) {
        ++rows;
    }
    EXPECT_EQ(rows, kHeight);
    EXPECT_TRUE(std::equal(row.begin(), row.end(), whole->image.pixel(0, 0)))
        << "the last row as the whole picture has it";
}

TEST(JpegLimits, aShortFileMayNotClaimMoreCoefficientsThanItsSizeAllows) {
    // 64 × 64 pixels of data claiming 12000 × 12000: 432 MB of coefficients that no byte of the
    // file can fill. Refused as too large before libjpeg takes the memory.
    TempDir dir;
    WriteBytes(dir / "claims.jpg",
               testing::ClaimingJpegSize(Encode(testing::JpegScans::Progressive), 12000, 12000));
    const ReadResult whole = ReadJpegFile(dir / "claims.jpg");
    EXPECT_FALSE(whole.ok());
    EXPECT_EQ(whole.error().kind, ErrorKind::OutOfMemory);
    EXPECT_EQ(orvane::testing::WordsOf(whole), "picture too large: 12000 × 12000");
    JpegRowReader reader;
    EXPECT_FALSE(reader.open(dir / "claims.jpg"));
    EXPECT_EQ(reader.failure().kind, ErrorKind::OutOfMemory);
}

TEST(JpegLimits, aFileOfTooManyScansIsRefused) {
    TempDir dir;
    const Bytes many = Encode(testing::JpegScans::EveryCoefficient);
    WriteBytes(dir / "many.jpg", many);
    const ReadResult result = ReadJpegFile(dir / "many.jpg");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::JpegRead);
    EXPECT_NE(orvane::testing::WordsOf(result).find("scans"), std::string::npos)
        << orvane::testing::WordsOf(result);

    JpegRowReader reader;
    EXPECT_FALSE(reader.open(dir / "many.jpg"));

    WriteBytes(dir / "plain.jpg", Encode(testing::JpegScans::One));
    EXPECT_TRUE(ReadJpegFile(dir / "plain.jpg").ok());
}

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_UNDER_ASAN 1
#endif
#endif

TEST(JpegLimits, aShortFileThatClaimsAHugePictureCostsLittle) {
#ifdef ORVANE_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer's own memory hides what the reader takes";
#endif
    // 25000 × 25000 pixels would need 1.9 GB of rows, within what a picture may hold; the file
    // holds the data of 64 × 64. Read in a child process, which reports the memory it peaked
    // at: far below the rows the header claims, since rows after the data's end are never made.
    struct Case {
        const char* name;
        testing::JpegScans scans;
        int width, height;
    };
    // The sequential file stops at the end of its data. The progressive one must keep all its
    // coefficients (libjpeg's working memory, 190 MB for 8000 × 8000), but no row below what
    // its few bytes can reach is made.
    const Case cases[] = {{"sequential", testing::JpegScans::One, 25000, 25000},
                          {"progressive", testing::JpegScans::Progressive, 8000, 8000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir / "claims.jpg",
                   testing::ClaimingJpegSize(Encode(c.scans), c.width, c.height));
        for (const bool streamed : {false, true}) {
            SCOPED_TRACE(streamed);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                bool ok = false;
                if (streamed) {
                    JpegRowReader reader;
                    std::vector<std::uint8_t> row(static_cast<std::size_t>(c.width) * 3);
                    ok = reader.open(dir / "claims.jpg").ok();
                    while (ok && reader.readRow(row.data())) {
                    }
                } else {
                    ok = ReadJpegFile(dir / "claims.jpg").ok();
                }
                rusage usage{};
                ::getrusage(RUSAGE_SELF, &usage);
                const long megabytes = usage.ru_maxrss / 1024;
                ::_exit(!ok ? 2 : megabytes < 300 ? 0 : 1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "1: too much memory, 2: refused";
        }
    }
}

}  // namespace
}  // namespace orvane::picture
