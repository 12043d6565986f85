// Fuzz target: the JPEG reader on any bytes, and the EXIF orientation parser on the same bytes
// taken as the contents of an APP1 block.

#include <cstdlib>

#include "fuzz_support.h"
#include "picture/exif.h"
#include "picture/jpeg_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int orientation = orvane::picture::ExifOrientation(data, size);
    if (orientation < 1 || orientation > 8) {
        std::abort();
    }
    orvane::fuzz::MemoryFile file(data, size);
    if (!file.ok()) {
        return 0;
    }
    const orvane::picture::ReadResult result = orvane::picture::ReadJpegFile(file.path());
    if (result.ok()) {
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
            return 1;
        }
    }
    return 0;
}
