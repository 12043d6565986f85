// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/decode_bounds.h"

namespace orvane::picture::decode {

std::optional<Error> SizeProblem(std::int64_t width, std::int64_t height, bool turned,
                                 std::int64_t fileBytes, const DecodeBudget& budget) {
    if (width <= 0 || height <= 0) {
        return Error{ErrorKind::CannotOpen, "the picture has no pixels"};
    }
    const std::string size = std::to_string(width) + " × " + std::to_string(height);
    if (PixelBlockBytes(width, height) < 0 || (turned && PixelBlockBytes(height, width) < 0) ||
        !WithinDecodeCap(width, height)) {
        return Error{ErrorKind::OutOfMemory, TooLargeReason(width, height)};
    }
    // Both factors are below 2^31 here, so the product fits; the file size is bounded by what
    // a file system holds, far below 2^53, so its product cannot overflow either.
    const std::int64_t pixels = width * height;
    if (pixels > budget.freePixels && pixels / budget.pixelsPerFileByte > fileBytes) {
        return Error{ErrorKind::CannotOpen, "a file of " + std::to_string(fileBytes) +
                                                " bytes cannot hold a picture of " + size +
                                                " pixels"};
    }
    return std::nullopt;
}

std::optional<Error> WorkingBlockProblem(std::int64_t width, std::int64_t height,
                                         int bytesPerPixel) {
    // The caller has passed SizeProblem: both sides are below 2^31, so the product fits.
    if (width * bytesPerPixel > kMaxPixelBlockBytes / height) {
        return Error{ErrorKind::OutOfMemory, TooLargeReason(width, height)};
    }
    return std::nullopt;
}

}  // namespace orvane::picture::decode
