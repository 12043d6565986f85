// SPDX-License-Identifier: GPL-3.0-or-later
// The whole command: what makes it unusable found first, then the pictures converted a few
// at a time while the report follows them.

#include "cli/converter.h"

#include <thread>
#include <vector>

#include "adjust/adj_file.h"
#include "cli/progress.h"
#include "document/paper_lines.h"
#include "engine/parallel.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

// The values of the --adj file, clamped, or the usage problem it makes.
std::variant<engine::PageValues, std::string> adjOptionValues(const fs::path& file) {
    const adjust::AdjFileRead read = adjust::ReadAdjFileWithReason(file);
    if (!read.values) {
        return "cannot read the ADJ file " + file.string() + ": " + read.reason;
    }
    if (!read.values->pattern && !read.values->lineTone) {
        return "the ADJ file " + file.string() + " holds no adjustment values";
    }
    engine::PageValues values;
    values.pattern = engine::ClampPattern(read.values->pattern.value_or(engine::kDefaultPattern));
    values.lineTone =
        engine::ClampLineTone(read.values->lineTone.value_or(engine::kDefaultLineTone));
    document::TakePaperLines(*read.values, values);
    return values;
}

// Makes the --out folder when it is missing; the problem, when it cannot be used.
std::string prepareOutFolder(const fs::path& out) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(out, error)) && !fs::exists(out, error)) {
        return "cannot use the folder " + out.string() + ": it is a symbolic link to " +
               fs::read_symlink(out, error).string() + ", which does not exist";
    }
    fs::create_directories(out, error);
    if (error || !fs::is_directory(out)) {
        return "cannot use the folder " + out.string() + ": " +
               (error ? error.message() : "not a folder");
    }
    return {};
}

}  // namespace

int RunConverter(const ConvertOptions& options, std::ostream& err, bool terminal) {
    // What makes the command unusable is found before anything is made: a run that ends with
    // status 2 leaves nothing behind, not even the --out folder.
    std::optional<engine::PageValues> base;
    if (options.adjFile) {
        auto values = adjOptionValues(*options.adjFile);
        if (const std::string* problem = std::get_if<std::string>(&values)) {
            err << "orvane-convert: " << *problem << '\n';
            return 2;
        }
        base = std::get<engine::PageValues>(values);
    }

    ProgressReport report(err, terminal);
    if (options.outDir) {
        if (const std::string problem = prepareOutFolder(*options.outDir); !problem.empty()) {
            report.line("orvane-convert: " + problem);
            return 1;
        }
    }
    const Plan plan = PlanJobs(options);
    for (const std::string& line : plan.skipped) {
        report.line("orvane-convert: " + line);
    }
    for (const std::string& problem : plan.problems) {
        report.line("orvane-convert: " + problem);
    }

    ConvertOptions resolved = options;
    resolved.threads =
        ThreadsPerPicture(options, plan.jobs.size(), std::thread::hardware_concurrency());
    const std::vector<ConversionJob>& jobs = plan.jobs;
    std::vector<JobResult> results(jobs.size());
    std::size_t failed = 0;
    report.start(jobs.size());
    engine::RunJobs(
        jobs.size(), options.jobs,
        [&](std::size_t i) { results[i] = ConvertOne(jobs[i], resolved, base); },
        [&](std::size_t i) {
            if (!results[i].ok()) {
                ++failed;
            }
            report.pictureDone(jobs[i], results[i]);
        });
    report.finish();
    return failed == 0 && plan.problems.empty() ? 0 : 1;
}

}  // namespace orvane::cli
