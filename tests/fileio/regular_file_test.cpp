// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/test_support.h"

namespace orvane::fileio {
namespace {

namespace fs = std::filesystem;
using orvane::testing::TempDir;

TEST(RegularFile, opensRegularFilesAndThroughSymbolicLinks) {
    TempDir dir;
    orvane::testing::WriteBytes(dir / "a.adj", {'x', 'y'});
    // The link holds the relative name "a.adj", which the system resolves against the folder the
    // link stands in. The test therefore works from whatever folder it is run in.
    fs::create_symlink("a.adj", dir / "link.adj");
    for (const char* name : {"a.adj", "link.adj"}) {
        SCOPED_TRACE(name);
        const Result<InputFile> in = OpenRegularFile(dir / name);
        ASSERT_TRUE(in);
        EXPECT_EQ(in->size(), 2);
        // Three bytes are asked of a two-byte file: fread must stop at 2, and the third element,
        // still zero, ends the string that EXPECT_STREQ compares.
        char bytes[3] = {};
        EXPECT_EQ(std::fread(bytes, 1, 3, in->stream()), 2u);
        EXPECT_STREQ(bytes, "xy");
    }
}

TEST(RegularFile, readsWhatTheFileHeldWhenItWasOpened) {
    // A file that grows while it is read (another program still writing it, or a file that
    // never ends) is read to the size it had; one cut short gives what is left.
    TempDir dir;
    orvane::testing::WriteBytes(dir / "p.webp", {'a', 'b', 'c', 'd'});
    Result<InputFile> grown = OpenRegularFile(dir / "p.webp");
    ASSERT_TRUE(grown);
    orvane::testing::WriteBytes(dir / "p.webp", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'});
    // The file was opened at four bytes and the name now holds eight, so the expected result stops
    // at 'd'.
    Result<std::vector<std::uint8_t>> bytes = grown->readAll();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{'a', 'b', 'c', 'd'}));

    // A second opening, since `grown` keeps the size it took at four bytes. This one starts from
    // eight and is then cut to three; the shorter result counts as success, neither an error nor
    // padded with zeros.
    Result<InputFile> cut = OpenRegularFile(dir / "p.webp");
    ASSERT_TRUE(cut);
    fs::resize_file(dir / "p.webp", 3);
    bytes = cut->readAll();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
}

TEST(RegularFile, refusesEverythingElseAtOnceWithTheReason) {
    TempDir dir;
    // Nothing ever opens this FIFO for writing, so an ordinary blocking open for reading would
    // wait for a writer without end.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink("nowhere", dir / "dangling");
    const struct {
        const char* name;
        fs::path path;
        std::string reason;
        bool missing;
    } cases[] = {
        {"missing", dir / "missing", "No such file or directory", true},
        {"dangling link", dir / "dangling", "No such file or directory", true},
        {"in a missing folder", dir / "missing" / "a", "No such file or directory", true},
        {"below a file", dir / "fifo" / "a", "Not a directory", true},
        {"folder", dir / "folder", "not a regular file (a folder)", false},
        {"FIFO without a writer", dir / "fifo", "not a regular file (a FIFO)", false},
        {"device", "/dev/null", "not a regular file (a device)", false},
    };
    // Waiting on the FIFO would end the test binary here rather than hang it.
    ::alarm(60);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<InputFile> opened = OpenRegularFile(c.path);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().detail, c.reason);
        // A path that leads through something other than a folder counts as Missing too, although
        // its reason text differs. CannotOpen is for what exists but cannot be read as a file.
        EXPECT_EQ(opened.error().kind, c.missing ? ErrorKind::Missing : ErrorKind::CannotOpen);
    }
    ::alarm(0);
}

TEST(RegularFile, aFileWithoutReadPermissionIsRefusedAsSuch) {
    TempDir dir;
    orvane::testing::WriteBytes(dir / "locked", {'x'});
    fs::permissions(dir / "locked", fs::perms::none);
    // The folder must let the other user through. If it did not, the opening would fail with the
    // same "Permission denied" because of the folder, and the file's own mode would go untested.
    orvane::testing::OpenToOthers(dir.path());
    // Root may read a file whatever its mode says, so the attempt has to be made without
    // privileges to be refused at all.
    EXPECT_TRUE(orvane::testing::RunUnprivileged([&] {
        const Result<InputFile> opened = OpenRegularFile(dir / "locked");
        return !opened && opened.error().kind == ErrorKind::CannotOpen &&
               opened.error().detail == "Permission denied";
    }));
}

}  // namespace
}  // namespace orvane::fileio
