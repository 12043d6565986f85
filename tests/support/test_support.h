// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the tests: temporary folders and small pictures made in memory.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "picture/dib.h"
#include "picture/picture_result.h"

namespace orvane::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

// Whole content of a file as bytes; empty when it cannot be read.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// What a result says in words, for a test's messages and checks: the reason of a failure, else
// the note of a picture read (nothing for other values).
template <typename T>
std::string WordsOf(const Result<T>& result) {
    if (!result) {
        return result.error().detail;
    }
    if constexpr (std::is_same_v<T, picture::Decoded>) {
        return result->note;
    } else {
        return {};
    }
}

// The density a JPEG (JFIF in dots per inch), PNG (pHYs in pixels per metre) or BMP (pixels per
// metre) file records, in dots per inch, rounded; none when it records none (or not in a unit
// of length) or the file is none of these.
std::optional<std::int32_t> RecordedDotsPerInch(const std::filesystem::path& path);

// Runs `attempt` with the rights of an ordinary user and returns its result. As root, where
// file permissions do not hold, it runs in a child process that has given up root for the
// "nobody" account, so that a read-only folder is read-only for it too; the folders the child
// must reach need to be open to others (see OpenToOthers). Without root it simply runs here.
bool RunUnprivileged(const std::function<bool()>& attempt);

// Makes `path` and the folders above it, up to the temporary folder, reachable by others.
void OpenToOthers(const std::filesystem::path& path);

// A small tmpfs mounted over an empty folder for as long as the object lives, to run out of
// disk space for real. Mounting needs root: without it `mounted()` is false and the test is to
// be skipped.
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& folder, std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    // Fills the free space with a file named `name` until nothing more can be written.
    void fill(const std::string& name) const;

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

// The JPEG file `file` with the size in its frame header (baseline or progressive) replaced:
// a file that claims a picture of `width` × `height` pixels and holds the data of the small one
// it was made from. Fails the test when the file has no such header.
std::vector<std::uint8_t> ClaimingJpegSize(std::vector<std::uint8_t> file, int width, int height);

struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
    bool operator==(const Bgr&) const = default;
};

// A 24-bit picture whose pixel at (x, y), y = 0 the top row, is colour(x, y); fill bytes zero.
picture::DibImage MakePicture(std::int32_t width, std::int32_t height,
                              const std::function<Bgr(std::int32_t x, std::int32_t y)>& colour);

// The pixel (x, y) of a picture, y = 0 the top row.
Bgr PixelAt(const picture::DibImage& image, std::int32_t x, std::int32_t y);

}  // namespace orvane::testing
