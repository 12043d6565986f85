// SPDX-License-Identifier: GPL-3.0-or-later
// No uninitialised byte may reach a page or a file: the converter runs twice with glibc's
// malloc filling fresh and freed memory with two different bytes, and every file it writes
// must come out the same. (Under AddressSanitizer the fill is ASan's own and this only
// repeats the run.)

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;
using orvane::testing::ReadBytes;
using orvane::testing::TempDir;

int runWithFill(const std::string& fill, const fs::path& out, const std::string& options) {
    const std::string command = "MALLOC_PERTURB_=" + fill + " '" ORVANE_CONVERT_PATH "' --out '" +
                                out.string() + "' " + options +
                                " '" ORVANE_SAMPLES_DIR "' >/dev/null 2>&1 </dev/null";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(UninitialisedBytes, pagesAreTheSameWhateverFreshMemoryHolds) {
    for (const std::string options :
         {"--format bmp --with-picture", "--format bmp --colorize --pattern 3 --tone 90",
          "--format png --jobs 1", "--with-picture --colorize"}) {
        SCOPED_TRACE(options);
        TempDir dir;
        ASSERT_EQ(runWithFill("85", dir / "a", options), 0);
        ASSERT_EQ(runWithFill("170", dir / "b", options), 0);
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(dir / "a")) {
            const fs::path name = entry.path().filename();
            ASSERT_TRUE(fs::exists(dir / "b" / name)) << name;
            EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(dir / "b" / name)) << name;
            ++files;
        }
        EXPECT_GE(files, 6u);  // three pictures, a page and an ADJ file or composite each
    }
}

}  // namespace
}  // namespace orvane::cli
