#include "picture/bmp_reader.h"

namespace orvane::picture {

ReadResult ReadBmpFile(const std::filesystem::path&) { return {}; }  // TODO: being written

}  // namespace orvane::picture
