#include "adjust/adj_file.h"

namespace orvane::adjust {

// TODO: being written
std::string PresetFileName(int n) { return "調整_" + std::to_string(n) + ".adj"; }
std::string FormatAdj(std::int32_t, std::int32_t) { return {}; }
AdjValues ScanAdj(std::string_view) { return {}; }
std::optional<AdjValues> ReadAdjFile(const std::filesystem::path&) { return std::nullopt; }
bool WriteAdjFile(const std::filesystem::path&, std::int32_t, std::int32_t, std::string*) {
    return false;
}

}  // namespace orvane::adjust
