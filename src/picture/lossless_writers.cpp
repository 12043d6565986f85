#include "picture/lossless_writers.h"

namespace orvane::picture {

WriteResult WriteBmpFile(const std::filesystem::path&, const std::uint8_t*, std::int32_t,
                         std::int32_t) {
    return {};
}
WriteResult WritePngFile(const std::filesystem::path&, const std::uint8_t*, std::int32_t,
                         std::int32_t) {
    return {};
}

}  // namespace orvane::picture
