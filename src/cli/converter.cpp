// SPDX-License-Identifier: GPL-3.0-or-later
// The whole command: what makes it unusable found first, then the pictures converted a few
// at a time while the report follows them.

#include "cli/converter.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "adjust/adj_file.h"
#include "cli/progress.h"
#include "concurrency/parallel.h"
#include "document/pen_lines.h"
#include "fileio/atomic_file.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

// The values of the --adj file, clamped, with a note when its lines for paper are passed over
// (unless --paper-lines sets others), or the usage problem it makes.
std::variant<JobValues, std::string> adjOptionValues(const fs::path& file,
                                                     const ConvertOptions& options) {
    const Result<adjust::AdjValues> read = adjust::ReadAdjFileWithReason(file);
    if (!read) {
        return "cannot read the ADJ file " + file.string() + ": " + read.error().detail;
    }
    if (!read->pattern && !read->lineTone) {
        return "the ADJ file " + file.string() + " holds no adjustment values";
    }
    engine::PageValues values;
    values.pattern = engine::ClampPattern(read->pattern.value_or(engine::kDefaultPattern));
    values.lineTone = engine::ClampLineTone(read->lineTone.value_or(engine::kDefaultLineTone));
    const std::string problem = document::TakePenLines(*read, values);
    return JobValues{
        values, problem.empty() || options.pen ? std::string() : PenLinesPassedOver(file, problem)};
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

// Work done in the order of the jobs, whichever job gets there first: each waits until the
// work of every job before it is done. Jobs are taken in order (concurrency::RunJobs), so the jobs
// waited for are all running or done, and every job must take its turn once.
class InTurn {
public:
    template <typename Work>
    void take(std::size_t job, Work&& work) {
        std::unique_lock lock(mutex_);
        turn_.wait(lock, [&] { return next_ == job; });
        work();
        ++next_;
        turn_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable turn_;
    std::size_t next_ = 0;
};

// The pages of the plan's jobs made a few at a time and added to `book` in the order of the
// pictures: a book needs the memory of as many pages as are made at once, not of all of them.
void makeBook(pdf::PdfBook& book, const std::vector<ConversionJob>& jobs,
              const ConvertOptions& options, const std::optional<engine::PageValues>& base,
              std::vector<JobResult>& results, const std::function<void(std::size_t)>& done) {
    InTurn inTurn;
    concurrency::RunJobs(
        options.pool, options.jobs, jobs.size(),
        [&](std::size_t i) {
            BookPage page = MakeBookPage(jobs[i], options, base);
            inTurn.take(i, [&] {
                try {
                    results[i] = AddBookPage(book, page, options);
                } catch (const std::bad_alloc&) {
                    results[i].outcome = JobOutcome::OutOfMemory;
                }
            });
        },
        done);
}

}  // namespace

int RunConverter(const ConvertOptions& options, std::ostream& err, bool terminal) {
    // What makes the command unusable is found before anything is made: a run that ends with
    // status 2 leaves nothing behind, not even the --out folder.
    std::optional<engine::PageValues> base;
    std::string baseNote;
    if (options.adjFile) {
        auto values = adjOptionValues(*options.adjFile, options);
        if (const std::string* problem = std::get_if<std::string>(&values)) {
            err << "orvane-convert: " << *problem << '\n';
            return 2;
        }
        base = std::get<JobValues>(values).values;
        baseNote = std::get<JobValues>(values).note;
    }

    ProgressReport report(err, terminal, options.catalogue);
    if (!baseNote.empty()) {
        report.line("orvane-convert: " + baseNote);
    }
    std::optional<pdf::PdfBook> book;
    if (options.book) {
        // A book named through a symbolic link is written where the link leads, as the user who
        // linked it expects; a folder of that name is refused here, before any page is made.
        Result<pdf::PdfBook> created =
            pdf::PdfBook::create(fileio::ThroughLinks(*options.book),
                                 {options.book->filename().string(), pdf::ProgramCreator()});
        if (!created) {
            report.line("orvane-convert: cannot write " + options.book->string() + ": " +
                        created.error().detail);
            return 1;
        }
        book.emplace(std::move(*created));
    }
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
    // One pool for the whole run: the pictures converted at once and the bands of each share
    // its workers. It has the threads --jobs and --threads ask for together as far as the
    // processor runs them, and never fewer than either asks for alone; the calling thread is
    // one of them.
    const std::uint64_t atOnce = std::max(options.jobs, 1u);
    const std::uint64_t perPicture = std::max(*resolved.threads, 1u);
    const std::uint64_t threads =
        std::max({atOnce, perPicture,
                  std::min<std::uint64_t>(atOnce * perPicture, concurrency::HardwareThreads())});
    concurrency::WorkerPool pool(static_cast<unsigned>(threads - 1));
    resolved.pool = &pool;
    const std::vector<ConversionJob>& jobs = plan.jobs;
    std::vector<JobResult> results(jobs.size());
    std::size_t failed = 0;
    report.start(jobs.size());
    const auto done = [&](std::size_t i) {
        if (!results[i].ok()) {
            ++failed;
        }
        report.pictureDone(jobs[i], results[i]);
    };
    if (book) {
        makeBook(*book, jobs, resolved, base, results, done);
    } else {
        concurrency::RunJobs(
            &pool, options.jobs, jobs.size(),
            [&](std::size_t i) { results[i] = ConvertOne(jobs[i], resolved, base); }, done);
    }
    report.finish();
    if (book) {
        // The book is written when it holds a page; the pictures left out were reported.
        const bool empty = book->sheets() == 0;
        const picture::WriteResult finished = book->finish();
        if (!finished) {
            report.line("orvane-convert: cannot write " + options.book->string() + ": " +
                        (empty ? std::string("no page was made") : finished.error().detail));
            return 1;
        }
    }
    return failed == 0 && plan.problems.empty() ? 0 : 1;
}

}  // namespace orvane::cli
