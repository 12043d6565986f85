// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fileio/stream_buffer.h"

namespace orvane::fileio {
namespace {

Error refuse(int code, std::string reason) {
    return {code == ENOENT || code == ENOTDIR ? ErrorKind::Missing : ErrorKind::CannotOpen,
            std::move(reason)};
}

// What a file that is not a regular one is, in words.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "of an unknown kind";
}

}  // namespace

Result<std::vector<std::uint8_t>> InputFile::readAll() {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size_));
    if (std::fseek(stream(), 0, SEEK_SET) != 0) {
        return Error{ErrorKind::CannotOpen, std::strerror(errno)};
    }
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), stream());
    if (std::ferror(stream()) != 0) {
        const int code = errno;
        return Error{ErrorKind::CannotOpen, std::strerror(code != 0 ? code : EIO)};
    }
    bytes.resize(got);
    return bytes;
}

Result<InputFile> OpenRegularFile(const std::filesystem::path& path) {
    // O_NOCTTY: a terminal opened here must not become the program's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return refuse(code, std::strerror(code));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int code = errno;
        ::close(fd);
        return refuse(code, std::strerror(code));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return refuse(0, "not a regular file (" + kindOf(status.st_mode) + ")");
    }
    // Reads of a regular file never wait anyway; the flag is taken off so that the stream
    // behaves as any other.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        const int code = errno;
        ::close(fd);
        return refuse(code, std::strerror(code));
    }
    std::FILE* stream = ::fdopen(fd, "rb");
    if (stream == nullptr) {
        const int code = errno;
        ::close(fd);
        return refuse(code, std::strerror(code));
    }
    std::unique_ptr<char[]> buffer = GiveLargeBuffer(stream);
    return InputFile(stream, std::move(buffer), static_cast<std::int64_t>(status.st_size));
}

}  // namespace orvane::fileio
