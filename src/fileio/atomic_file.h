// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file so that it is never seen half-written.
//
// The content goes to a new temporary file in the target's folder; only when it is complete
// and on disk is it renamed over the target. A failure at any step removes the temporary and
// leaves whatever the target was (an older file, or nothing) exactly as it was. A file that is
// replaced keeps its permission bits. Until it is renamed, the temporary is registered for the
// termination handler of process_guard.h, which removes it when the program is interrupted.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace orvane::fileio {

class AtomicFile {
public:
    // Creates the temporary file beside `target`. Fails as WriteFailed with the system's reason
    // when it cannot be created (missing or read-only folder, ...). A symbolic link at `target`
    // is replaced by the file, not written through (see ThroughLinks).
    static Result<AtomicFile> create(const std::filesystem::path& target);

    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Discards the temporary file unless commit() succeeded.
    ~AtomicFile();

    // The stream to write the content to; owned by this object, null once complete() or
    // commit() has run.
    std::FILE* stream() const { return stream_; }
    const std::filesystem::path& target() const { return target_; }

    // Flushes and syncs the content and closes the stream, without renaming yet: what is left
    // to do, the rename, can no longer fail for want of space. Fails as WriteFailed with the
    // reason when any step failed or a write to the stream had failed before; the temporary is
    // then gone. Lets several files be written in full before any of them replaces its target.
    Result<void> complete();

    // complete() when that has not run yet, then renames the temporary over the target and
    // syncs the folder, so that the new name is on disk as well as the content. Fails as
    // WriteFailed with the reason when any step failed; the target is then untouched and the
    // temporary gone, except when only the folder's sync failed: the file is in place then,
    // but may not survive a power cut.
    Result<void> commit();

    // Closes and removes the temporary file; the target is untouched.
    void discard();

private:
    AtomicFile(std::filesystem::path target, std::filesystem::path temporary, std::FILE* stream,
               std::unique_ptr<char[]> buffer, int registration)
        : target_(std::move(target)),
          temporary_(std::move(temporary)),
          stream_(stream),
          buffer_(std::move(buffer)),
          registration_(registration),
          pending_(true) {}

    // Removes the temporary and forgets it.
    void dropTemporary();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::FILE* stream_ = nullptr;
    std::unique_ptr<char[]> buffer_;  // the stream's buffer, which outlives it
    int registration_ = -1;           // the temporary's slot for the termination handler
    bool pending_ = false;            // the temporary exists and is not renamed yet
};

// The file that `path` names once the symbolic links at its end are followed, one after the
// other, to a name that is no link; the target of a link that leads nowhere is such a name. An
// AtomicFile made for it writes a file that a user linked to through the link: the target is
// replaced, in its own folder, and the link stays.
std::filesystem::path ThroughLinks(const std::filesystem::path& path);

// Writes `bytes` as the whole content of `target`, atomically as above.
Result<void> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace orvane::fileio
