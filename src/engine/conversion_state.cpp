#include "engine/conversion_state.h"

#include <cstddef>
#include <new>

namespace orvane::engine {

void AllocatePlanes(ConversionState& state) {
    // Planes live only within one run; whatever an earlier, interrupted run left goes first so
    // that a failure below really leaves no plane behind.
    FreePlanes(state);

    // PixelBlockBytes refuses a size that is not positive or whose rows would not fit the
    // 32-bit imageSize; such a picture cannot be held, which the caller reports as a memory
    // shortage like any other.
    const std::int64_t imageSize = picture::PixelBlockBytes(state.width, state.height);
    if (imageSize < 0) {
        throw std::bad_alloc();
    }
    state.stride = static_cast<std::int32_t>(picture::StrideFor(state.width));
    state.imageSize = static_cast<std::int32_t>(imageSize);

    // width·height is below imageSize / 3, so it fits size_t without overflow. The planes are
    // not zero-filled: every stage writes its whole output plane before reading it.
    const auto elements =
        static_cast<std::size_t>(state.width) * static_cast<std::size_t>(state.height);
    try {
        state.bluePlane.reset(new std::uint16_t[elements]);
        state.greenPlane.reset(new std::uint16_t[elements]);
        state.redPlane.reset(new std::uint16_t[elements]);
        state.grayPlane.reset(new std::int16_t[elements]);
        state.edgePlane.reset(new std::int16_t[elements]);
    } catch (...) {
        FreePlanes(state);
        throw;
    }
}

void FreePlanes(ConversionState& state) {
    state.bluePlane.reset();
    state.greenPlane.reset();
    state.redPlane.reset();
    state.grayPlane.reset();
    state.edgePlane.reset();
}

}  // namespace orvane::engine
