// SPDX-License-Identifier: GPL-3.0-or-later
// What a program sets up first: standard descriptors that no file can take, and temporaries
// removed when a signal ends it. Each case runs in a child process of its own.

#include "fileio/process_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "fileio/atomic_file.h"
#include "support/test_support.h"

namespace orvane::fileio {
namespace {

namespace fs = std::filesystem;
using orvane::testing::ReadBytes;
using orvane::testing::TempDir;

// Runs `body` in a child process and returns its raw wait status; `body`'s result becomes the
// exit status 0 (true) or 1.
int statusOfChild(const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

bool isDevNull(int fd) {
    struct stat descriptor {};
    struct stat null {};
    return ::fstat(fd, &descriptor) == 0 && ::stat("/dev/null", &null) == 0 &&
           S_ISCHR(descriptor.st_mode) && descriptor.st_rdev == null.st_rdev;
}

TEST(StandardDescriptors, closedOnesGetDevNullSoThatNoFileTakesTheirNumber) {
    TempDir dir;
    const std::vector<std::vector<int>> closedSets{{2}, {1}, {0}, {0, 2}, {0, 1, 2}};
    for (const auto& closed : closedSets) {
        SCOPED_TRACE(::testing::PrintToString(closed));
        const int status = statusOfChild([&] {
            for (int fd : closed) {
                ::close(fd);
            }
            if (!ReserveStandardDescriptors()) {
                return false;
            }
            for (int fd : closed) {
                if (!isDevNull(fd)) {
                    return false;
                }
            }
            const int file = ::open((dir / "page").c_str(), O_WRONLY | O_CREAT, 0644);
            return file > 2;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Open descriptors are left as they are.
    const int status = statusOfChild([&] {
        const int page = ::open((dir / "kept").c_str(), O_WRONLY | O_CREAT, 0644);
        return page >= 0 && ::dup2(page, 2) == 2 && ReserveStandardDescriptors() && !isDevNull(2);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Starts a child that installs the handler, leaves a temporary being written and a completed
// one beside `target`, tells the parent through a pipe and waits to be signalled.
pid_t childWithTemporaries(const fs::path& target, int ready) {
    const pid_t child = ::fork();
    if (child != 0) {
        return child;
    }
    RemoveTemporariesOnTermination();
    Result<AtomicFile> writing = AtomicFile::create(target);
    Result<AtomicFile> completed = AtomicFile::create(target.parent_path() / "other");
    if (!writing || !completed) {
        ::_exit(3);
    }
    std::fputs("half a page", writing->stream());
    std::fflush(writing->stream());
    std::fputs("a whole one", completed->stream());
    if (!completed->complete()) {
        ::_exit(3);
    }
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1) {
        ::_exit(3);
    }
    for (;;) {
        ::pause();
    }
}

TEST(TerminationSignals, removeEveryTemporaryAndEndTheProcessByTheSignal) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        TempDir dir;
        ASSERT_TRUE(WriteFileAtomically(dir / "page.jpg", "the old page"));
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const pid_t child = childWithTemporaries(dir / "page.jpg", ends[1]);
        ::close(ends[1]);
        char byte = 0;
        ASSERT_EQ(::read(ends[0], &byte, 1), 1);
        ::close(ends[0]);
        EXPECT_EQ(dir.entries().size(), 3u) << "two temporaries beside the page";

        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"page.jpg"});
        const auto kept = ReadBytes(dir / "page.jpg");
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "the old page");
    }
}

TEST(TerminationSignals, aSignalIgnoredAtTheStartStaysIgnored) {
    // As under nohup: the hang-up does not end the program, and its file is written.
    TempDir dir;
    const int status = statusOfChild([&] {
        ::signal(SIGHUP, SIG_IGN);
        RemoveTemporariesOnTermination();
        Result<AtomicFile> file = AtomicFile::create(dir / "page.jpg");
        if (!file) {
            return false;
        }
        std::fputs("the page", file->stream());
        ::raise(SIGHUP);
        return file->commit().ok();
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"page.jpg"});
}

}  // namespace
}  // namespace orvane::fileio
