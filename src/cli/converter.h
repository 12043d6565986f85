#pragma once
// Converting many pictures into coloring pages, several at a time.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"

namespace orvane::cli {

// One picture to convert and the page it becomes.
struct ConversionJob {
    std::filesystem::path input;
    std::filesystem::path output;
    std::string problem;  // set when the job cannot run at all (e.g. it would overwrite a picture)
};

// The name of the page of `input`: <stem>_nri.<ext>, or <stem>_nri-c.<ext> when colorized,
// beside the picture or in `outDir`.
std::filesystem::path PageNameFor(const std::filesystem::path& input, const ConvertOptions& options);

// Expands folders into their *.bmp and *.jpg pictures (any case, not recursive, sorted,
// leaving out pages an earlier run wrote: names ending in _nri, _nri-c, _nrie or _nrie-c), and
// pairs every picture with its page name. A page name that is one of the pictures, or that an
// earlier job already writes, gets a problem instead of being written. Folders without any
// picture are reported in `problems`.
std::vector<ConversionJob> PlanJobs(const ConvertOptions& options, std::vector<std::string>& problems);

// Converts one picture; returns an empty string on success, else the reason in the program's
// words.
std::string ConvertOne(const ConversionJob& job, const ConvertOptions& options);

// Runs the whole command: plans, converts with options.jobs threads, reports progress on
// `err` (a bar when `terminal`, else one line per picture) and failures with their names.
// Returns the exit status: 0 when every picture was converted, 1 otherwise.
int RunConverter(const ConvertOptions& options, std::ostream& err, bool terminal);

}  // namespace orvane::cli
