// SPDX-License-Identifier: GPL-3.0-or-later
// Writes that run out of disk space, for real, on a small tmpfs (needs root).

#include <gtest/gtest.h>

#include "fileio/atomic_file.h"
#include "support/test_support.h"

namespace orvane::fileio {
namespace {

using orvane::testing::ReadBytes;
using orvane::testing::SmallDisk;
using orvane::testing::TempDir;

TEST(FullDisk, aWriteThatDoesNotFitLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    SmallDisk disk(dir / "disk", 64 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const auto target = dir / "disk" / "page.jpg";
    ASSERT_TRUE(WriteFileAtomically(target, "the old page"));
    const Result<void> written = WriteFileAtomically(target, std::string(200 * 1024, 'p'));
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().detail.find("space"), std::string::npos) << written.error().detail;
    const auto kept = ReadBytes(target);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the old page");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "disk")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"page.jpg"});

    // A disk with no room at all refuses even a tiny file, and keeps the old one.
    disk.fill("filler");
    EXPECT_FALSE(WriteFileAtomically(target, "x"));
    EXPECT_EQ(ReadBytes(target).size(), 12u);
}

}  // namespace
}  // namespace orvane::fileio
