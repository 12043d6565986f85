// SPDX-License-Identifier: GPL-3.0-or-later
// Names that lead to no picture file: each reader refuses them at once and says why, in the
// words the converter adds to its message.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "picture/bmp_reader.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_stream.h"
#include "support/test_support.h"

namespace orvane::picture {
namespace {

namespace fs = std::filesystem;
using orvane::testing::TempDir;

struct Refusal {
    ErrorKind error;
    std::string detail;
};

struct Reader {
    const char* name;
    ErrorKind error;  // what each reader calls a file it cannot open
    std::function<Refusal(const fs::path&)> read;
};

const Reader kReaders[] = {
    {"ReadBmpFile", ErrorKind::CannotOpen,
     [](const fs::path& path) {
         const ReadResult result = ReadBmpFile(path);
         return result.ok() ? Refusal{} : Refusal{result.error().kind, result.error().detail};
     }},
    {"ReadJpegFile", ErrorKind::JpegRead,
     [](const fs::path& path) {
         const ReadResult result = ReadJpegFile(path);
         return result.ok() ? Refusal{} : Refusal{result.error().kind, result.error().detail};
     }},
    {"JpegRowReader", ErrorKind::JpegRead,
     [](const fs::path& path) {
         JpegRowReader reader;
         return reader.open(path) ? Refusal{}
                                  : Refusal{reader.failure().kind, reader.failure().detail};
     }},
};

TEST(UnreadablePictureFiles, areRefusedAtOnceWithTheReason) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    const struct {
        const char* name;
        fs::path path;
        std::string detail;
    } cases[] = {
        {"missing", dir / "missing", "No such file or directory"},
        {"in a missing folder", dir / "missing" / "p", "No such file or directory"},
        {"a folder", dir / "folder", "not a regular file (a folder)"},
        // Opening a FIFO for reading would wait for a writer that never comes.
        {"a FIFO", dir / "fifo", "not a regular file (a FIFO)"},
        {"a device", "/dev/zero", "not a regular file (a device)"},
    };
    // A reader that waits on the FIFO ends the test binary instead of hanging it.
    ::alarm(60);
    for (const Reader& reader : kReaders) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + ": " + c.name);
            const Refusal refusal = reader.read(c.path);
            EXPECT_EQ(refusal.error, reader.error);
            EXPECT_EQ(refusal.detail, c.detail);
        }
    }
    ::alarm(0);
}

TEST(UnreadablePictureFiles, aFileWithoutReadPermissionSaysSo) {
    TempDir dir;
    const fs::path path = dir / "locked";
    orvane::testing::WriteBytes(path, {'B', 'M'});
    fs::permissions(path, fs::perms::none);
    orvane::testing::OpenToOthers(dir.path());
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        EXPECT_TRUE(orvane::testing::RunUnprivileged([&] {
            const Refusal refusal = reader.read(path);
            return refusal.error == reader.error && refusal.detail == "Permission denied";
        }));
    }
}

}  // namespace
}  // namespace orvane::picture
