// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Converting many pictures into coloring pages, several at a time.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"

namespace orvane::cli {

// One picture to convert and the files it becomes.
struct ConversionJob {
    std::filesystem::path input;
    std::filesystem::path page;                      // <stem>_nri[-c].<ext>
    std::optional<std::filesystem::path> composite;  // <stem>_nrie[-c].<ext>, with --with-picture
    std::optional<std::filesystem::path> adj;        // <stem>.adj, unless --no-adj
    std::string problem;  // set when the job cannot run at all (e.g. it would overwrite a picture)
};

// The names of the files of `input`, beside the picture or in `outDir`.
ConversionJob NamesFor(const std::filesystem::path& input, const ConvertOptions& options);

// Expands folders into their *.bmp and *.jpg pictures (any case, not recursive, sorted,
// leaving out pages an earlier run wrote: names ending in _nri, _nri-c, _nrie or _nrie-c), and
// names every picture's files. A file name that is one of the pictures, or that an earlier
// job already writes, gives the job a problem instead of being written. Folders without any
// picture are reported in `problems`.
std::vector<ConversionJob> PlanJobs(const ConvertOptions& options,
                                    std::vector<std::string>& problems);

// The adjustment values a picture is converted with.
struct Values {
    std::int32_t pattern = 50;
    std::int32_t lineTone = 255;
};

// The values for `input`: those given on the command line; for what is not given, the values
// of `base` (from --adj) or, when neither values nor --adj were given, those of the picture's
// own ADJ file beside it (clamped, as loading one in the window does); else 50 and 255.
Values ValuesFor(const std::filesystem::path& input, const ConvertOptions& options,
                 const std::optional<Values>& base);

// Converts one picture with options.threads threads (1 when unset); returns an empty string
// on success, else the reason in the program's words. A JPEG page of a JPEG picture without
// an EXIF orientation is made as a stream of rows (WriteStreamedJpegPage); every other page
// from the picture read whole. Both ways give the same files.
std::string ConvertOne(const ConversionJob& job, const ConvertOptions& options,
                       const std::optional<Values>& base);

// Runs the whole command: reads --adj, plans, converts with options.jobs threads, reports
// progress on `err` (a bar when `terminal`, else one line per picture) and failures with their
// names. Returns the exit status: 0 when every picture was converted, 1 otherwise, 2 when the
// --adj file cannot be read.
int RunConverter(const ConvertOptions& options, std::ostream& err, bool terminal);

}  // namespace orvane::cli
