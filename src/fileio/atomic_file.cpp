// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace orvane::fileio {
namespace {

void setError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

std::string systemReason(int code) {
    return std::strerror(code);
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

}  // namespace

std::optional<AtomicFile> AtomicFile::create(const std::filesystem::path& target,
                                             std::string* error) {
    if (target.filename().empty()) {
        setError(error, "no file name");
        return std::nullopt;
    }
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path temporary = temporaryNameFor(target, attempt);
        // 0666 before the umask: the page gets the same permissions as any new file the
        // user makes, not the private ones a temporary file would otherwise keep.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            setError(error, systemReason(errno));
            return std::nullopt;
        }
        std::FILE* stream = ::fdopen(fd, "wb");
        if (stream == nullptr) {
            const int code = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            setError(error, systemReason(code));
            return std::nullopt;
        }
        return AtomicFile(target, std::move(temporary), stream);
    }
    setError(error, "no free temporary name");
    return std::nullopt;
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      stream_(std::exchange(other.stream_, nullptr)) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this != &other) {
        discard();
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        stream_ = std::exchange(other.stream_, nullptr);
    }
    return *this;
}

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
        ::unlink(temporary_.c_str());
    }
}

bool AtomicFile::commit(std::string* error) {
    if (stream_ == nullptr) {
        setError(error, "file already closed");
        return false;
    }
    int code = 0;
    if (std::ferror(stream_) != 0) {
        code = errno != 0 ? errno : EIO;
    } else if (std::fflush(stream_) != 0 || ::fsync(::fileno(stream_)) != 0) {
        code = errno;
    }
    std::FILE* stream = std::exchange(stream_, nullptr);
    if (std::fclose(stream) != 0 && code == 0) {
        code = errno;
    }
    if (code == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        code = errno;
    }
    if (code != 0) {
        ::unlink(temporary_.c_str());
        setError(error, systemReason(code));
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string* error) {
    std::optional<AtomicFile> file = AtomicFile::create(target, error);
    if (!file) {
        return false;
    }
    if (!bytes.empty() &&
        std::fwrite(bytes.data(), 1, bytes.size(), file->stream()) != bytes.size()) {
        const int code = errno;
        file->discard();
        setError(error, systemReason(code != 0 ? code : EIO));
        return false;
    }
    return file->commit(error);
}

}  // namespace orvane::fileio
