// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace orvane::testing {

// Gives tests real folders, permissions and a full disk to run against, and small pictures and
// altered files as input. TempDir creates a folder only its owner can enter, so a test run as root
// calls OpenToOthers on it before RunUnprivileged sends a child process there. MakePicture and
// PixelAt share one convention, y = 0 at the top over bottom-up storage, and must change together.
// RecordedDotsPerInch parses the bytes that ReadBytes loads.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder";
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // The clean-up uses the overloads that take an error code, because an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    // Read-only folders made by a test must not stop the clean-up.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The rights are added before the iterator advances, since advancing is what enters the
        // folder and needs them.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

bool RunUnprivileged(const std::function<bool()>& attempt) {
    if (::geteuid() != 0) {
        return attempt();
    }
    // The child works on a copy of memory: variables that `attempt` changes and test failures it
    // records are lost to the parent, and only the exit status comes back.
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "cannot fork";
        return false;
    }
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(2);
        }
        ::_exit(attempt() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Status 2 is kept for a child that could not give up root, as `attempt` itself yields only 0
    // or 1; a child killed by a signal is caught by WIFEXITED.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) {
        ADD_FAILURE() << "the unprivileged child did not run";
        return false;
    }
    return WEXITSTATUS(status) == 0;
}

void OpenToOthers(const std::filesystem::path& path) {
    const auto top = std::filesystem::temp_directory_path();
    // Stops below the temporary folder, whose own permissions stay as they are. The root check
    // ends the walk for paths elsewhere, since the parent of the root is the root itself.
    for (auto p = path; !p.empty() && p != top && p != p.root_path(); p = p.parent_path()) {
        std::filesystem::permissions(
            p,
            std::filesystem::perms::others_read | std::filesystem::perms::others_exec |
                std::filesystem::perms::group_read | std::filesystem::perms::group_exec,
            std::filesystem::perm_options::add);
    }
}

SmallDisk::SmallDisk(const std::filesystem::path& folder, std::size_t bytes) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    if (::geteuid() != 0) {
        return;
    }
    // Mode 0777 lets the account used by RunUnprivileged write to the disk as well.
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH unmounts even while a file on the disk is still open. When the folder lies in a
    // TempDir, this object must be destroyed first, as a mounted folder cannot be removed.
    if (mounted_) {
        ::umount2(folder_.c_str(), MNT_DETACH);
    }
}

// Call this only when mounted() is true: the loops end only when a write fails, so on an ordinary
// folder they would use up the disk that holds it.
void SmallDisk::fill(const std::string& name) const {
    std::FILE* file = std::fopen((folder_ / name).c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    const std::vector<char> block(4096, 'x');
    // Each block is flushed, since fwrite alone may succeed into the buffer and hide that the disk
    // is full.
    while (std::fwrite(block.data(), 1, block.size(), file) == block.size() &&
           std::fflush(file) == 0) {
    }
    // What is left is smaller than a block: fill it byte by byte.
    while (std::fputc('x', file) != EOF && std::fflush(file) == 0) {
    }
    std::fclose(file);
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failure ends only this function; the calling test carries on.
    ASSERT_TRUE(out.good()) << path;
}

std::vector<std::uint8_t> ClaimingJpegSize(std::vector<std::uint8_t> file, int width, int height) {
    // The bound keeps the last byte written, i + 8, inside the file.
    for (std::size_t i = 0; i + 8 < file.size(); ++i) {
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) {
            // After the marker come two length bytes and the precision, then height before width,
            // high byte first: a height of 40000 is stored as 0x9C, 0x40.
            file[i + 5] = static_cast<std::uint8_t>(height >> 8);
            file[i + 6] = static_cast<std::uint8_t>(height);
            file[i + 7] = static_cast<std::uint8_t>(width >> 8);
            file[i + 8] = static_cast<std::uint8_t>(width);
            return file;
        }
    }
    ADD_FAILURE() << "no frame header";
    return file;
}

picture::DibImage MakePicture(std::int32_t width, std::int32_t height,
                              const std::function<Bgr(std::int32_t, std::int32_t)>& colour) {
    picture::DibImage image;
    image.width = width;
    image.height = height;
    image.bits = picture::PixelBlock::Zeroed(static_cast<std::size_t>(image.imageSize()));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const Bgr c = colour(x, y);
            std::uint8_t* p = image.pixel(x, height - 1 - y);
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
    return image;
}

Bgr PixelAt(const picture::DibImage& image, std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = image.pixel(x, image.height - 1 - y);
    return {p[0], p[1], p[2]};
}

std::optional<std::int32_t> RecordedDotsPerInch(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> b = ReadBytes(path);
    // Reads big-endian without a bounds check, so callers test the size first.
    const auto be = [&](std::size_t at, int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value = (value << 8) | b[at + static_cast<std::size_t>(i)];
        }
        return value;
    };
    const auto fromMetres = [](std::uint32_t perMetre) {
        // Formats that count per metre hold whole numbers, so 300 dpi is stored as 11811, which
        // gives 299.9994; truncating would return 299.
        return static_cast<std::int32_t>(std::lround(perMetre * 0.0254));
    };
    // JPEG: the JFIF segment first, its unit 1 for dots per inch.
    if (b.size() >= 18 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF && b[3] == 0xE0 &&
        std::memcmp(b.data() + 6, "JFIF", 5) == 0) {
        // Unit 0 states only an aspect ratio and unit 2 counts per centimetre; both yield none
        // here.
        if (b[13] != 1) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(be(14, 2));
    }
    // PNG: a pHYs chunk among the chunks, its unit 1 for the metre.
    if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
        for (std::size_t at = 8; at + 12 <= b.size();) {
            const std::uint32_t length = be(at, 4);
            if (std::memcmp(b.data() + at + 4, "pHYs", 4) == 0 && length == 9 &&
                at + 17 <= b.size()) {
                // The chunk's data starts at at + 8: four bytes across, four bytes down, then the
                // unit.
                return b[at + 16] == 1 ? std::optional(fromMetres(be(at + 8, 4))) : std::nullopt;
            }
            // Twelve bytes are the length, type and checksum around the data: the 13-byte IHDR at
            // 8 leads to the next chunk at 33.
            at += 12 + length;
        }
        return std::nullopt;
    }
    // BMP: the info header's pixels per metre, little-endian at 38.
    if (b.size() >= 54 && b[0] == 'B' && b[1] == 'M') {
        // The top byte is made unsigned before the shift, because as an int a value of 0x80 or
        // more would run into the sign bit.
        const std::uint32_t perMetre =
            b[38] | (b[39] << 8) | (b[40] << 16) | (static_cast<std::uint32_t>(b[41]) << 24);
        return perMetre == 0 ? std::nullopt : std::optional(fromMetres(perMetre));
    }
    return std::nullopt;
}

}  // namespace orvane::testing
