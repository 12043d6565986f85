// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening the files the program reads (pictures, ADJ files) only when they are regular files.
//
// A FIFO, a device or a folder under a picture's or an ADJ file's name would make a reader
// wait forever for a writer or read something that never ends (a link to /dev/zero). Such a
// file is opened without waiting (O_NONBLOCK: opening a FIFO for reading otherwise waits for a
// writer), looked at with fstat on the open descriptor, so that the file checked is the file
// read, and refused unless it is a regular file. Its size is taken then, once: every reader
// knows before it reads how much there is to read, and reads no more than that.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/result.h"

namespace orvane::fileio {

// A regular file open for reading, as a binary stream with a large buffer, and its size when it
// was opened. Move-only; closes the file when it goes.
class InputFile {
public:
    std::FILE* stream() const { return stream_.get(); }
    // The size in bytes, as fstat gave it when the file was opened.
    std::int64_t size() const { return size_; }

    // The bytes of the file from its start: size() of them, or fewer when the file has been cut
    // short since it was opened (never more: a file that grows is read as it was); CannotOpen
    // with the system's reason when a read fails. Throws std::bad_alloc.
    Result<std::vector<std::uint8_t>> readAll();

private:
    friend Result<InputFile> OpenRegularFile(const std::filesystem::path&);
    InputFile(std::FILE* stream, std::unique_ptr<char[]> buffer, std::int64_t size)
        : buffer_(std::move(buffer)), stream_(stream), size_(size) {}

    struct Close {
        void operator()(std::FILE* stream) const { std::fclose(stream); }
    };
    // Members go in reverse order: the stream is closed before its buffer is freed.
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<std::FILE, Close> stream_;
    std::int64_t size_ = 0;
};

// Opens `path` for reading when it is a regular file (a symbolic link is followed). Never waits.
// Fails as Missing when there is no file of that name (or a folder on the way is missing),
// else as CannotOpen, with the system's words ("Permission denied") or "not a regular file (a
// FIFO)" and the like.
Result<InputFile> OpenRegularFile(const std::filesystem::path& path);

}  // namespace orvane::fileio
