#include "engine/conversion_state.h"

namespace orvane::engine {

void AllocatePlanes(ConversionState&) {}  // TODO: being written
void FreePlanes(ConversionState&) {}

}  // namespace orvane::engine
