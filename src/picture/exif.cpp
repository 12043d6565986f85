#include "picture/exif.h"

namespace orvane::picture {

int ExifOrientation(const std::uint8_t*, std::size_t) { return 1; }  // TODO: being written

}  // namespace orvane::picture
