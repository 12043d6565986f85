// Fuzz target: the BMP reader on any bytes.

#include <cstdlib>

#include "fuzz_support.h"
#include "picture/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvane::fuzz::MemoryFile file(data, size);
    if (!file.ok()) {
        return 0;
    }
    const orvane::picture::ReadResult result = orvane::picture::ReadBmpFile(file.path());
    if (result.ok()) {
        // Every byte of an accepted picture is defined and inside its block: touch them all
        // so that the sanitizers see any that are not.
        const auto& image = *result.picture;
        if (image.width <= 0 || image.height <= 0 ||
            image.bits.size() < static_cast<std::size_t>(image.imageSize())) {
            std::abort();
        }
        unsigned sum = 0;
        for (std::size_t i = 0; i < image.bits.size(); ++i) {
            sum += image.bits.data()[i];
        }
        if (sum == 0xFFFFFFFFu) {
            return 1;  // never: keeps the sum from being optimised away
        }
    }
    return 0;
}
