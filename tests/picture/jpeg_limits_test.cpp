// SPDX-License-Identifier: GPL-3.0-or-later
// What a JPEG file may cost to read: files that claim far more than they hold are read in
// little time and memory, and files of absurdly many scans are refused.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "picture/jpeg_codec.h"
#include "picture/jpeg_stream.h"
#include "support/test_support.h"

namespace orvane::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;

enum class Scans { One, Progressive, Many };

// A 64 × 64 JPEG of varied pixels: sequential, progressive as usual (ten scans), or
// progressive with one scan for each AC coefficient of every component after the DC scan
// (190 scans).
Bytes Encode(Scans scans) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 64;
    info.image_height = 64;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    std::vector<jpeg_scan_info> script;
    if (scans == Scans::Progressive) {
        jpeg_simple_progression(&info);
    }
    if (scans == Scans::Many) {
        script.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
        for (int component = 0; component < 3; ++component) {
            for (int k = 1; k < 64; ++k) {
                script.push_back({1, {component, 0, 0, 0}, k, k, 0, 0});
            }
        }
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(64 * 3);
    while (info.next_scanline < info.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            row[i] = static_cast<JSAMPLE>((i * 7 + info.next_scanline * 13) % 251);
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    Bytes bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// The file with the size in its frame header replaced.
Bytes Claiming(Bytes file, int width, int height) {
    for (std::size_t i = 0; i + 8 < file.size(); ++i) {
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) {
            file[i + 5] = static_cast<std::uint8_t>(height >> 8);
            file[i + 6] = static_cast<std::uint8_t>(height);
            file[i + 7] = static_cast<std::uint8_t>(width >> 8);
            file[i + 8] = static_cast<std::uint8_t>(width);
            return file;
        }
    }
    ADD_FAILURE() << "no frame header";
    return file;
}

TEST(JpegLimits, aFileOfTooManyScansIsRefused) {
    TempDir dir;
    const Bytes many = Encode(Scans::Many);
    WriteBytes(dir / "many.jpg", many);
    const ReadResult result = ReadJpegFile(dir / "many.jpg");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, PictureError::JpegRead);
    EXPECT_NE(result.detail.find("scans"), std::string::npos) << result.detail;

    JpegRowReader reader;
    EXPECT_FALSE(reader.open(dir / "many.jpg"));

    WriteBytes(dir / "plain.jpg", Encode(Scans::One));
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
        Scans scans;
        int width, height;
    };
    // The sequential file stops at the end of its data. The progressive one must keep all its
    // coefficients (libjpeg's working memory, 190 MB for 8000 × 8000), but no row below what
    // its few bytes can reach is made.
    const Case cases[] = {{"sequential", Scans::One, 25000, 25000},
                          {"progressive", Scans::Progressive, 8000, 8000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir / "claims.jpg", Claiming(Encode(c.scans), c.width, c.height));
        for (const bool streamed : {false, true}) {
            SCOPED_TRACE(streamed);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                bool ok = false;
                if (streamed) {
                    JpegRowReader reader;
                    std::vector<std::uint8_t> row(static_cast<std::size_t>(c.width) * 3);
                    ok = reader.open(dir / "claims.jpg");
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
