// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "fileio/stream_buffer.h"
#include "fileio/temporaries.h"

namespace orvane::fileio {
namespace {

Error failure(std::string reason) {
    return {ErrorKind::WriteFailed, std::move(reason)};
}

Error systemFailure(int code) {
    return failure(std::strerror(code));
}

// A name that no other writer is likely to pick at the same moment: the process id, the clock
// in nanoseconds and the attempt number. Opening with O_EXCL settles any remaining clash: the
// next attempt then tries another name.
std::filesystem::path temporaryNameFor(const std::filesystem::path& target, unsigned attempt) {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // A long target name is shortened so that the temporary name stays within the file
    // system's limit on a name's length; the bytes need not form valid text.
    std::string name = ".";
    name += target.filename().string().substr(0, 120);
    name += ".tmp-";
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(static_cast<unsigned long long>(ticks));
    name += '-';
    name += std::to_string(attempt);
    return target.parent_path() / name;
}

// A file that replaces an existing one keeps its permission bits (a page the user made private
// stays private). Only those of a regular file are taken: a symbolic link's are meaningless.
void keepPermissionsOf(const std::filesystem::path& target, int fd) {
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(fd, existing.st_mode & 0777);
    }
}

}  // namespace

Result<AtomicFile> AtomicFile::create(const std::filesystem::path& target) {
    if (target.filename().empty()) {
        return failure("no file name");
    }
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path temporary = temporaryNameFor(target, attempt);
        // Registered before it exists, so that no moment passes in which it exists unknown to
        // the termination handler. Should the handler run before the open below finds the
        // name taken, what it removes can only be a temporary left behind by an earlier
        // process of the same id: the name holds this process's id.
        const int registration = temporaries::Register(temporary);
        // 0666 before the umask: the page gets the same permissions as any new file the
        // user makes, not the private ones a temporary file would otherwise keep.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int code = errno;
            temporaries::Unregister(registration);
            if (code == EEXIST) {
                continue;
            }
            return systemFailure(code);
        }
        keepPermissionsOf(target, fd);
        std::FILE* stream = ::fdopen(fd, "wb");
        if (stream == nullptr) {
            const int code = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            temporaries::Unregister(registration);
            return systemFailure(code);
        }
        std::unique_ptr<char[]> buffer = GiveLargeBuffer(stream);
        return AtomicFile(target, std::move(temporary), stream, std::move(buffer), registration);
    }
    return failure("no free temporary name");
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      stream_(std::exchange(other.stream_, nullptr)),
      buffer_(std::move(other.buffer_)),
      registration_(std::exchange(other.registration_, -1)),
      pending_(std::exchange(other.pending_, false)) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this != &other) {
        discard();
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        stream_ = std::exchange(other.stream_, nullptr);
        buffer_ = std::move(other.buffer_);
        registration_ = std::exchange(other.registration_, -1);
        pending_ = std::exchange(other.pending_, false);
    }
    return *this;
}

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::dropTemporary() {
    if (pending_) {
        ::unlink(temporary_.c_str());
        pending_ = false;
    }
    temporaries::Unregister(std::exchange(registration_, -1));
}

void AtomicFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(std::exchange(stream_, nullptr));
    }
    dropTemporary();
}

Result<void> AtomicFile::complete() {
    if (stream_ == nullptr) {
        return failure("file already closed");
    }
    int code = 0;
    if (std::ferror(stream_) != 0) {
        code = errno != 0 ? errno : EIO;
    } else if (std::fflush(stream_) != 0 || ::fsync(::fileno(stream_)) != 0) {
        code = errno;
    }
    if (std::fclose(std::exchange(stream_, nullptr)) != 0 && code == 0) {
        code = errno;
    }
    if (code != 0) {
        dropTemporary();
        return systemFailure(code);
    }
    return {};
}

Result<void> AtomicFile::commit() {
    if (!pending_) {
        return failure("file already closed");
    }
    if (stream_ != nullptr) {
        if (Result<void> completed = complete(); !completed) {
            return completed;
        }
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int code = errno;
        dropTemporary();
        return systemFailure(code);
    }
    // Renamed: the temporary name no longer exists, and is forgotten.
    pending_ = false;
    temporaries::Unregister(std::exchange(registration_, -1));
    // The new name is an entry of the folder: until the folder is on disk too, a power cut may
    // lose it (and with it the file) although the file's content was synced.
    const std::filesystem::path folder =
        target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int code = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        return systemFailure(code);
    }
    ::close(fd);
    return {};
}

std::filesystem::path ThroughLinks(const std::filesystem::path& path) {
    std::filesystem::path at = path;
    // As many links as the system itself follows in one name; a longer chain (a loop) is left
    // as it is, and writing to it fails as the system's own calls do.
    for (int link = 0; link < 40; ++link) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, error))) {
            return at;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(at, error);
        if (error) {
            return at;
        }
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at;
}

Result<void> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    Result<AtomicFile> file = AtomicFile::create(target);
    if (!file) {
        return file.error();
    }
    if (!bytes.empty() &&
        std::fwrite(bytes.data(), 1, bytes.size(), file->stream()) != bytes.size()) {
        const int code = errno;
        file->discard();
        return systemFailure(code != 0 ? code : EIO);
    }
    return file->commit();
}

}  // namespace orvane::fileio
