// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file so that it is never seen half-written.
//
// The content goes to a new temporary file in the target's folder; only when it is complete
// and on disk is it renamed over the target. A failure at any step removes the temporary and
// leaves whatever the target was (an older file, or nothing) exactly as it was.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::fileio {

class AtomicFile {
public:
    // Creates the temporary file beside `target`. Returns nothing when it cannot be created
    // (missing or read-only folder, ...), with the system's reason in `error` when given.
    static std::optional<AtomicFile> create(const std::filesystem::path& target,
                                            std::string* error = nullptr);

    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Discards the temporary file unless commit() succeeded.
    ~AtomicFile();

    // The stream to write the content to; owned by this object.
    std::FILE* stream() const { return stream_; }
    const std::filesystem::path& target() const { return target_; }

    // Flushes and syncs the content, closes the stream and renames the temporary over the
    // target. Returns false, with the reason in `error`, when any step failed or a write to
    // the stream had failed before; the target is then untouched and the temporary gone.
    bool commit(std::string* error = nullptr);

    // Closes and removes the temporary file; the target is untouched.
    void discard();

private:
    AtomicFile(std::filesystem::path target, std::filesystem::path temporary, std::FILE* stream)
        : target_(std::move(target)), temporary_(std::move(temporary)), stream_(stream) {}

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::FILE* stream_ = nullptr;
};

// Writes `bytes` as the whole content of `target`, atomically as above.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string* error = nullptr);

}  // namespace orvane::fileio
