#include "engine/pipeline.h"

namespace orvane::engine {

// TODO: being written
void SplitPlanes(ConversionState&) {}
void ComputeGray(ConversionState&) {}
void DetectEdges(ConversionState&) {}
void ScaleEdges(ConversionState&) {}
void ComposePage(ConversionState&, bool) {}
void ReTonePage(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::uint8_t*,
                const std::uint8_t*, std::uint8_t*) {}
void RunStages(ConversionState&, bool, const std::function<void(std::int32_t)>&) {}

}  // namespace orvane::engine
