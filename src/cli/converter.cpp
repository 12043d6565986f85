// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/converter.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "adjust/adj_file.h"
#include "cli/streamed_page.h"
#include "cli/wording.h"
#include "document/composite.h"
#include "document/messages.h"
#include "document/orvane_doc.h"
#include "document/output_names.h"
#include "engine/pipeline.h"
#include "fileio/atomic_file.h"
#include "picture/bmp_reader.h"
#include "picture/jpeg_codec.h"
#include "picture/lossless_writers.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

bool isPictureName(const fs::path& name) {
    const std::string extension = lowerCase(name.extension().string());
    return extension == ".bmp" || extension == ".jpg";
}

// Pages written by an earlier run lie beside their pictures; converting them again would make
// pages of pages.
bool isPageName(const fs::path& name) {
    const std::string stem = name.stem().string();
    for (std::string_view suffix : {"_nri", "_nri-c", "_nrie", "_nrie-c"}) {
        if (stem.size() > suffix.size() && stem.ends_with(suffix)) {
            return true;
        }
    }
    return false;
}

// Where a name leads: the folder it is in, known by its device and inode, and the file's name
// in that folder. The kernel resolves the folder's part ("." and "..", symbolic links), so
// every way of naming one folder gives one identity, whether or not the file exists yet; and
// what a page replaces when it is renamed into place is exactly this entry. A name whose
// folder cannot be looked at falls back to its absolute, normalised text.
struct EntryIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    auto operator<=>(const EntryIdentity&) const = default;
};

EntryIdentity identityOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const std::string name = path.filename().string();
    struct stat status {};
    if (name.empty() || name == "." || name == ".." || ::stat(folder.c_str(), &status) != 0) {
        std::error_code ignored;
        return {0, 0, fs::absolute(path, ignored).lexically_normal().string()};
    }
    return {status.st_dev, status.st_ino, name};
}

std::string cannotRead(const fs::path& path, std::string_view reason) {
    return "cannot read " + path.string() + ": " + std::string(reason);
}

std::string cannotWrite(const fs::path& path, std::string_view reason) {
    return "cannot write " + path.string() + ": " + std::string(reason);
}

std::string_view storeFailedMessage(PageFormat format) {
    switch (format) {
        case PageFormat::Png:
            return document::messages::kPngStoreFailed;
        case PageFormat::Bmp:
            return document::messages::kBmpStoreFailed;
        case PageFormat::Jpg:
            break;
    }
    return document::messages::kJpegStoreFailed;
}

// Writes one picture in the page format; an empty string on success, else the reason in the
// language of `catalogue`.
std::string writePicture(const fs::path& path, const std::uint8_t* rows, std::int32_t width,
                         std::int32_t height, PageFormat format,
                         const document::MessageCatalogue* catalogue) {
    picture::WriteResult written;
    switch (format) {
        case PageFormat::Png:
            written = picture::WritePngFile(path, rows, width, height);
            break;
        case PageFormat::Bmp:
            written = picture::WriteBmpFile(path, rows, width, height);
            break;
        case PageFormat::Jpg:
            written = picture::WriteJpegFile(path, rows, width, height);
            break;
    }
    return written.ok ? std::string()
                      : Reason(catalogue, storeFailedMessage(format), written.detail);
}

// The picture's page (and its composite, with --with-picture) from the picture read whole.
// `beforeWriting` runs once the picture is read, before any file is written; a failure it
// returns ends the job there. The composite is written before the page, so that a page is
// only ever written when everything that belongs with it was.
std::string writeFromWholePicture(const ConversionJob& job, const ConvertOptions& options,
                                  const Values& values, unsigned threads,
                                  const std::function<std::string()>& beforeWriting) {
    picture::ReadResult read = document::IsBmpName(job.input) ? picture::ReadBmpFile(job.input)
                                                              : picture::ReadJpegFile(job.input);
    if (!read.ok()) {
        return Reason(options.catalogue, document::ReadFailureMessage(read.error), read.detail);
    }
    if (std::string failure = beforeWriting(); !failure.empty()) {
        return failure;
    }
    const picture::DibImage& source = *read.picture;
    engine::ConversionState state;
    state.width = source.width;
    state.height = source.height;
    state.sourceBits = source.bits.data();
    state.pattern = values.pattern;
    state.setLineTone(values.lineTone);
    state.colorize = options.colorize ? 1 : 0;
    // Composed as a saved page is: toned, and blended with the picture when colorized.
    engine::RunOptions run;
    run.threads = static_cast<std::int32_t>(threads);
    engine::RunStages(state, /*toned=*/true, {}, run);
    if (job.composite) {
        document::Composite composite = document::ComposePageWithPicture(
            state.outputRows.data(), source.bits.data(), source.width, source.height);
        std::string failure = writePicture(*job.composite, composite.rows.data(), composite.width,
                                           composite.height, options.format, options.catalogue);
        if (!failure.empty()) {
            return failure;
        }
    }
    return writePicture(job.page, state.outputRows.data(), state.width, state.height,
                        options.format, options.catalogue);
}

// The ADJ files that may hold the values of `input`: where this run writes it (in the --out
// folder) first, so that a second run with the same --out makes the same pages, then the one
// beside the picture, which the window reads and writes.
std::vector<fs::path> ownAdjFiles(const fs::path& input, const ConvertOptions& options) {
    std::vector<fs::path> files;
    if (options.outDir) {
        files.push_back(*options.outDir / (input.stem().string() + ".adj"));
    }
    files.push_back(document::ReplaceEnding(input, ".adj"));
    return files;
}

}  // namespace

ConversionJob NamesFor(const fs::path& input, const ConvertOptions& options) {
    const std::string stem = input.stem().string();
    const std::string extension(ExtensionOf(options.format));
    const std::string colour = options.colorize ? "-c." : ".";
    const fs::path folder = options.outDir ? *options.outDir : input.parent_path();
    ConversionJob job;
    job.input = input;
    job.page = folder / (stem + "_nri" + colour + extension);
    if (options.withPicture) {
        job.composite = folder / (stem + "_nrie" + colour + extension);
    }
    if (options.writeAdj) {
        job.adj = folder / (stem + ".adj");
    }
    return job;
}

Plan PlanJobs(const ConvertOptions& options) {
    Plan plan;
    std::vector<fs::path> pictures;
    for (const fs::path& input : options.inputs) {
        std::error_code error;
        if (!fs::is_directory(input, error)) {
            if (document::IsPictureName(input) && isPageName(input)) {
                plan.skipped.push_back(input.string() +
                                       ": skipped: a coloring page made by an earlier run (its "
                                       "name ends in _nri, _nri-c, _nrie or _nrie-c)");
            } else {
                pictures.push_back(input);
            }
            continue;
        }
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(input, error)) {
            std::error_code ignored;
            if (entry.is_regular_file(ignored) && isPictureName(entry.path()) &&
                !isPageName(entry.path())) {
                found.push_back(entry.path());
            }
        }
        if (error) {
            plan.problems.push_back(input.string() +
                                    ": cannot read the folder: " + error.message());
            continue;
        }
        if (found.empty()) {
            plan.problems.push_back(input.string() + ": no BMP or JPEG pictures in this folder");
        }
        std::sort(found.begin(), found.end());
        pictures.insert(pictures.end(), found.begin(), found.end());
    }

    // A picture named twice is one picture: it is converted once.
    std::set<EntryIdentity> inputIdentities;
    std::vector<fs::path> distinct;
    for (const auto& picture : pictures) {
        if (inputIdentities.insert(identityOf(picture)).second) {
            distinct.push_back(picture);
        }
    }
    // Every file a job writes, and the picture it is written for.
    std::map<EntryIdentity, fs::path> writtenFor;
    for (const auto& picture : distinct) {
        ConversionJob job = NamesFor(picture, options);
        std::vector<fs::path> outputs{job.page};
        if (job.composite) {
            outputs.push_back(*job.composite);
        }
        if (job.adj) {
            outputs.push_back(*job.adj);
        }
        std::vector<EntryIdentity> identities;
        for (const fs::path& output : outputs) {
            const EntryIdentity identity = identityOf(output);
            if (inputIdentities.contains(identity)) {
                job.problem = output.string() + " would overwrite a picture";
            } else if (const auto other = writtenFor.find(identity); other != writtenFor.end()) {
                job.problem = output.string() + " is already written for another picture (" +
                              other->second.string() + ")";
            }
            if (!job.problem.empty()) {
                break;
            }
            identities.push_back(identity);
        }
        if (job.problem.empty()) {
            for (const EntryIdentity& identity : identities) {
                writtenFor.emplace(identity, picture);
            }
        }
        plan.jobs.push_back(std::move(job));
    }
    return plan;
}

std::optional<Values> ValuesFor(const ConversionJob& job, const ConvertOptions& options,
                                const std::optional<Values>& base, std::string& failure) {
    // An ADJ file that cannot be read holds values nobody can see; it is never replaced
    // unseen.
    if (job.adj) {
        const adjust::AdjFileRead existing = adjust::ReadAdjFileWithReason(*job.adj);
        if (!existing.values && !existing.missing) {
            failure = cannotRead(*job.adj, existing.reason);
            return std::nullopt;
        }
    }
    Values values = base.value_or(Values{});
    if (!base && !options.pattern && !options.lineTone) {
        // As opening the picture in the window would: its own ADJ file, clamped.
        for (const fs::path& file : ownAdjFiles(job.input, options)) {
            const adjust::AdjFileRead own = adjust::ReadAdjFileWithReason(file);
            if (own.values) {
                values.pattern = std::clamp(own.values->pattern.value_or(values.pattern), 0, 50);
                values.lineTone =
                    std::clamp(own.values->lineTone.value_or(values.lineTone), 0, 255);
                break;
            }
            if (!own.missing) {
                failure = cannotRead(file, own.reason);
                return std::nullopt;
            }
        }
    }
    values.pattern = options.pattern.value_or(values.pattern);
    values.lineTone = options.lineTone.value_or(values.lineTone);
    return values;
}

std::string ConvertOne(const ConversionJob& job, const ConvertOptions& options,
                       const std::optional<Values>& base) {
    if (!job.problem.empty()) {
        return job.problem;
    }
    if (!document::IsPictureName(job.input)) {
        return Reason(options.catalogue, document::messages::kUnsupportedFileType);
    }
    std::string failure;
    const std::optional<Values> values = ValuesFor(job, options, base, failure);
    if (!values) {
        return failure;
    }
    const unsigned threads = options.threads.value_or(1);
    try {
        // The ADJ file is written in full as soon as the picture has been opened, and put in
        // place last; when the job ends early, it goes away with its temporary file.
        std::optional<fileio::AtomicFile> adj;
        const auto prepareAdj = [&]() -> std::string {
            std::string reason;
            if (job.adj) {
                adj = adjust::PrepareAdjFile(*job.adj, values->pattern, values->lineTone, &reason);
                if (!adj) {
                    return cannotWrite(*job.adj, reason);
                }
            }
            return {};
        };
        // A JPEG page of a JPEG picture alone is made row by row; a BMP picture, a picture to
        // be turned upright and a page with its picture need the picture whole.
        std::optional<std::string> streamed;
        if (!document::IsBmpName(job.input) && options.format == PageFormat::Jpg &&
            !job.composite) {
            streamed = WriteStreamedJpegPage(job.input, job.page,
                                             {values->pattern, values->lineTone, options.colorize},
                                             threads, prepareAdj, options.catalogue);
        }
        failure = streamed ? *streamed
                           : writeFromWholePicture(job, options, *values, threads, prepareAdj);
        if (!failure.empty()) {
            return failure;
        }
        std::string reason;
        if (adj && !adj->commit(&reason)) {
            return cannotWrite(*job.adj, reason);
        }
    } catch (const std::bad_alloc&) {
        return Reason(options.catalogue, document::messages::kOutOfMemory);
    }
    return {};
}

std::string EscapedForTerminal(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    const auto escapeByte = [&](unsigned char byte) {
        switch (byte) {
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F) {
                escapeByte(lead);
            } else {
                out += static_cast<char>(lead);
            }
            ++i;
            continue;
        }
        // A UTF-8 sequence: its length and the smallest code point of that length (shorter
        // forms of a code point are not UTF-8).
        std::size_t length = 0;
        char32_t code = 0;
        char32_t smallest = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            smallest = 0x10000;
        }
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        valid = valid && code >= smallest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        // U+0080 to U+009F are the C1 controls, which some terminals obey.
        if (!valid || code <= 0x9F) {
            escapeByte(lead);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

int RunConverter(const ConvertOptions& options, std::ostream& err, bool terminal) {
    // What makes the command unusable is found before anything is made: a run that ends with
    // status 2 leaves nothing behind, not even the --out folder.
    std::optional<Values> base;
    if (options.adjFile) {
        const adjust::AdjFileRead read = adjust::ReadAdjFileWithReason(*options.adjFile);
        if (!read.values) {
            err << "orvane-convert: cannot read the ADJ file " << options.adjFile->string() << ": "
                << read.reason << '\n';
            return 2;
        }
        if (!read.values->pattern && !read.values->lineTone) {
            err << "orvane-convert: the ADJ file " << options.adjFile->string()
                << " holds no adjustment values\n";
            return 2;
        }
        base = Values{std::clamp(read.values->pattern.value_or(50), 0, 50),
                      std::clamp(read.values->lineTone.value_or(255), 0, 255)};
    }

    std::mutex reportMutex;
    // Writes one line naming files; escaped on a terminal. A stream that failed (a closed
    // pipe, a full disk) takes no more lines: the run goes on without them.
    const auto writeLine = [&](const std::string& line) {
        if (err) {
            err << (terminal ? EscapedForTerminal(line) : line) << '\n';
        }
    };

    if (options.outDir) {
        const fs::path& out = *options.outDir;
        std::error_code error;
        if (fs::is_symlink(fs::symlink_status(out, error)) && !fs::exists(out, error)) {
            writeLine("orvane-convert: cannot use the folder " + out.string() +
                      ": it is a symbolic link to " + fs::read_symlink(out, error).string() +
                      ", which does not exist");
            return 1;
        }
        fs::create_directories(out, error);
        if (error || !fs::is_directory(out)) {
            writeLine("orvane-convert: cannot use the folder " + out.string() + ": " +
                      (error ? error.message() : "not a folder"));
            return 1;
        }
    }
    const Plan plan = PlanJobs(options);
    ConvertOptions resolved = options;
    resolved.threads =
        ThreadsPerPicture(options, plan.jobs.size(), std::thread::hardware_concurrency());
    for (const auto& line : plan.skipped) {
        writeLine("orvane-convert: " + line);
    }
    for (const auto& problem : plan.problems) {
        writeLine("orvane-convert: " + problem);
    }

    std::size_t done = 0;
    std::size_t failed = 0;
    bool barShown = false;
    const std::vector<ConversionJob>& jobs = plan.jobs;
    const std::size_t total = jobs.size();
    auto drawBar = [&] {
        if (!err) {
            return;
        }
        constexpr std::size_t kWidth = 30;
        const std::size_t filled = total == 0 ? kWidth : done * kWidth / total;
        std::string bar(kWidth, ' ');
        std::fill(bar.begin(), bar.begin() + static_cast<std::ptrdiff_t>(filled), '=');
        if (filled < kWidth && filled > 0) {
            bar[filled - 1] = '>';
        }
        err << "\r[" << bar << "] " << done << '/' << total << std::flush;
        barShown = true;
    };
    auto report = [&](const ConversionJob& job, const std::string& failure) {
        std::lock_guard lock(reportMutex);
        ++done;
        if (!failure.empty()) {
            ++failed;
        }
        if (terminal && barShown && err) {
            err << "\r\033[K";
        }
        if (!failure.empty()) {
            writeLine("orvane-convert: " + job.input.string() + ": " + failure);
        } else if (!terminal) {
            writeLine('[' + std::to_string(done) + '/' + std::to_string(total) + "] " +
                      job.input.string() + " -> " + job.page.string());
        }
        if (terminal) {
            drawBar();
        }
    };

    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            report(jobs[i], ConvertOne(jobs[i], resolved, base));
        }
    };
    const unsigned threads = static_cast<unsigned>(
        std::min<std::size_t>(std::max(1u, options.jobs), std::max<std::size_t>(1, jobs.size())));
    if (terminal && total > 0) {
        std::lock_guard lock(reportMutex);
        drawBar();
    }
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (auto& thread : pool) {
        thread.join();
    }
    if (terminal && barShown && err) {
        err << '\n';
    }
    return failed == 0 && plan.problems.empty() ? 0 : 1;
}

}  // namespace orvane::cli
