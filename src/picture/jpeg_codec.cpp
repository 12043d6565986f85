#include "picture/jpeg_codec.h"

namespace orvane::picture {

ReadResult ReadJpegFile(const std::filesystem::path&) { return {}; }  // TODO: being written
WriteResult WriteJpegFile(const std::filesystem::path&, const std::uint8_t*, std::int32_t,
                          std::int32_t) {
    return {};
}

}  // namespace orvane::picture
