// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening the files the program reads (pictures, ADJ files) only when they are regular files.
//
// A FIFO, a device or a folder under a picture's or an ADJ file's name would make a reader
// wait forever for a writer or read something that never ends. Such a file is opened without
// waiting (O_NONBLOCK: opening a FIFO for reading otherwise waits for a writer), looked at
// with fstat on the open descriptor, so that the file checked is the file read, and refused
// unless it is a regular file.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace orvane::fileio {

// Closes the stream, then frees the buffer it was given (freed with the deleter, after the
// stream).
struct CloseStream {
    std::unique_ptr<char[]> buffer;
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using InputStream = std::unique_ptr<std::FILE, CloseStream>;

// Why a file could not be opened for reading.
struct OpenError {
    int code = 0;        // the errno of the call that failed; 0 for a file of another kind
    std::string reason;  // the system's words ("Permission denied"), or "not a regular file (a
                         // FIFO)" and the like
    // There is no file of that name (or a folder on the way is missing).
    bool missing() const;
};

// Opens `path` for reading, as a binary stream, when it is a regular file (a symbolic link is
// followed). Returns the stream, or none with the reason in `error` when given. Never waits.
InputStream OpenRegularFile(const std::filesystem::path& path, OpenError* error = nullptr);

}  // namespace orvane::fileio
