// SPDX-License-Identifier: GPL-3.0-or-later
// What reaches the disk, and in which order: the system's fsync and rename are watched in this
// test program (its own definitions stand in for the C library's and call them), so that a
// test sees what the file code asks of the system.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/atomic_file.h"
#include "support/test_support.h"

namespace {

// The calls seen while a test watches: "fsync PATH" and "rename TO".
std::vector<std::string>* watched = nullptr;

std::string pathOf(int fd) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

}  // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    if (watched != nullptr) {
        watched->push_back("fsync " + pathOf(fd));
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    if (watched != nullptr) {
        watched->push_back(std::string("rename ") + to);
    }
    return real(from, to);
}

namespace orvane::fileio {
namespace {

using orvane::testing::TempDir;

TEST(Durability, aFileIsSyncedThenRenamedThenItsFolderIsSynced) {
    // A power cut after a page was reported written must not lose it: its content is on disk
    // before its name replaces the old one, and the folder holding the new name after.
    TempDir dir;
    const std::string folder = std::filesystem::canonical(dir.path()).string();
    const std::string target = folder + "/page.jpg";
    std::vector<std::string> calls;
    watched = &calls;
    const bool written = WriteFileAtomically(target, "page").ok();
    watched = nullptr;
    ASSERT_TRUE(written);
    ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0].rfind("fsync " + folder + "/.page.jpg.tmp-", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1], "rename " + target);
    EXPECT_EQ(calls[2], "fsync " + folder);
}

}  // namespace
}  // namespace orvane::fileio
