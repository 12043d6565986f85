// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/converter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "adjust/adj_file.h"
#include "cli/streamed_page.h"
#include "document/composite.h"
#include "document/document_host.h"
#include "document/messages.h"
#include "document/orvane_doc.h"
#include "document/output_names.h"
#include "engine/pipeline.h"
#include "picture/jpeg_codec.h"
#include "picture/lossless_writers.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

// The converter's host: the document's notices are collected and reported with the picture's
// name once the picture is done. Nobody is there to answer a question; none is asked here.
class CollectingHost final : public document::DocumentHost {
public:
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    document::Answer askSaveFirst(std::string_view) override { return document::Answer::No; }
    void paintNow() override {}

    std::vector<std::string> messages;
};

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

// A stable identity of a path for comparing names: the canonical form of whatever exists of it.
fs::path identityOf(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    return error ? fs::absolute(path, error).lexically_normal() : canonical;
}

std::string flattened(std::string_view message) {
    std::string line;
    for (char c : message) {
        if (c == '\n') {
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        } else {
            line += c;
        }
    }
    return line;
}

std::string joined(const std::vector<std::string>& messages) {
    std::string text;
    for (const auto& message : messages) {
        if (!text.empty()) {
            text += ' ';
        }
        text += flattened(message);
    }
    return text;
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

picture::WriteResult writePicture(const fs::path& path, const std::uint8_t* rows,
                                  std::int32_t width, std::int32_t height, PageFormat format) {
    switch (format) {
        case PageFormat::Png:
            return picture::WritePngFile(path, rows, width, height);
        case PageFormat::Bmp:
            return picture::WriteBmpFile(path, rows, width, height);
        case PageFormat::Jpg:
            break;
    }
    return picture::WriteJpegFile(path, rows, width, height);
}

std::string writeFailure(PageFormat format, const picture::WriteResult& written) {
    std::string reason(storeFailedMessage(format));
    if (!written.detail.empty()) {
        reason += " (" + written.detail + ")";
    }
    return reason;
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

std::vector<ConversionJob> PlanJobs(const ConvertOptions& options,
                                    std::vector<std::string>& problems) {
    std::vector<fs::path> pictures;
    for (const fs::path& input : options.inputs) {
        std::error_code error;
        if (!fs::is_directory(input, error)) {
            pictures.push_back(input);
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
            problems.push_back(input.string() + ": cannot read the folder: " + error.message());
            continue;
        }
        if (found.empty()) {
            problems.push_back(input.string() + ": no BMP or JPEG pictures in this folder");
        }
        std::sort(found.begin(), found.end());
        pictures.insert(pictures.end(), found.begin(), found.end());
    }

    std::set<fs::path> inputIdentities;
    for (const auto& picture : pictures) {
        inputIdentities.insert(identityOf(picture));
    }
    std::set<fs::path> outputIdentities;
    std::vector<ConversionJob> jobs;
    for (const auto& picture : pictures) {
        ConversionJob job = NamesFor(picture, options);
        std::vector<fs::path> outputs{job.page};
        if (job.composite) {
            outputs.push_back(*job.composite);
        }
        if (job.adj) {
            outputs.push_back(*job.adj);
        }
        for (const fs::path& output : outputs) {
            const fs::path identity = identityOf(output);
            if (inputIdentities.contains(identity)) {
                job.problem = output.string() + " would overwrite a picture";
            } else if (outputIdentities.contains(identity)) {
                job.problem = output.string() + " is already written for another picture";
            }
            if (!job.problem.empty()) {
                break;
            }
        }
        if (job.problem.empty()) {
            for (const fs::path& output : outputs) {
                outputIdentities.insert(identityOf(output));
            }
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

Values ValuesFor(const fs::path& input, const ConvertOptions& options,
                 const std::optional<Values>& base) {
    Values values = base.value_or(Values{});
    if (!base && !options.pattern && !options.lineTone) {
        // As opening the picture in the window would: its own ADJ file, clamped.
        if (const auto own = adjust::ReadAdjFile(document::ReplaceEnding(input, ".adj"))) {
            values.pattern = std::clamp(own->pattern.value_or(values.pattern), 0, 50);
            values.lineTone = std::clamp(own->lineTone.value_or(values.lineTone), 0, 255);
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
        return std::string(document::messages::kUnsupportedFileType);
    }
    const unsigned threads = options.threads.value_or(1);
    try {
        // A JPEG page of a JPEG picture alone is made row by row; a BMP picture, a picture to be
        // turned upright and a page with its picture need the picture whole.
        if (!document::IsBmpName(job.input) && options.format == PageFormat::Jpg &&
            !job.composite) {
            const Values values = ValuesFor(job.input, options, base);
            const std::optional<std::string> failure = WriteStreamedJpegPage(
                job.input, job.page, {values.pattern, values.lineTone, options.colorize}, threads);
            if (failure) {
                if (!failure->empty()) {
                    return *failure;
                }
                if (job.adj && !adjust::WriteAdjFile(*job.adj, values.pattern, values.lineTone)) {
                    return "cannot write " + job.adj->string();
                }
                return {};
            }
        }
    } catch (const std::bad_alloc&) {
        return std::string(document::messages::kOutOfMemory);
    }
    CollectingHost host;
    engine::ConversionState state;
    document::COrvaneDoc doc(state, host, {});
    try {
        doc.picturePath = job.input;
        if (!doc.ReadPicture()) {
            return host.messages.empty() ? "the picture could not be read" : joined(host.messages);
        }
        doc.HandPictureToState();
        const Values values = ValuesFor(job.input, options, base);
        doc.pattern = values.pattern;
        state.pattern = values.pattern;
        state.setLineTone(values.lineTone);
        state.colorize = options.colorize ? 1 : 0;
        // Composed as a saved page is: toned, and blended with the picture when colorized.
        engine::RunOptions run;
        run.threads = static_cast<std::int32_t>(threads);
        engine::RunStages(state, /*toned=*/true, {}, run);
        const picture::WriteResult page = writePicture(job.page, state.outputRows.data(),
                                                       state.width, state.height, options.format);
        if (!page.ok) {
            return writeFailure(options.format, page);
        }
        if (job.composite) {
            document::Composite composite = document::ComposePageWithPicture(
                state.outputRows.data(), doc.sourceBits.data(), doc.width, doc.height);
            state.outputRows.reset();
            const picture::WriteResult written =
                writePicture(*job.composite, composite.rows.data(), composite.width,
                             composite.height, options.format);
            if (!written.ok) {
                return writeFailure(options.format, written);
            }
        }
        if (job.adj && !doc.WriteAdj(*job.adj)) {
            return "cannot write " + job.adj->string();
        }
    } catch (const std::bad_alloc&) {
        return std::string(document::messages::kOutOfMemory);
    }
    return {};
}

int RunConverter(const ConvertOptions& options, std::ostream& err, bool terminal) {
    if (options.outDir) {
        std::error_code error;
        fs::create_directories(*options.outDir, error);
        if (error || !fs::is_directory(*options.outDir)) {
            err << "orvane-convert: cannot use the folder " << options.outDir->string() << ": "
                << (error ? error.message() : "not a folder") << '\n';
            return 1;
        }
    }
    std::optional<Values> base;
    if (options.adjFile) {
        const auto read = adjust::ReadAdjFile(*options.adjFile);
        if (!read) {
            err << "orvane-convert: cannot read the ADJ file " << options.adjFile->string() << '\n';
            return 2;
        }
        base = Values{std::clamp(read->pattern.value_or(50), 0, 50),
                      std::clamp(read->lineTone.value_or(255), 0, 255)};
    }
    std::vector<std::string> problems;
    const std::vector<ConversionJob> jobs = PlanJobs(options, problems);
    ConvertOptions resolved = options;
    resolved.threads = ThreadsPerPicture(options, jobs.size(), std::thread::hardware_concurrency());
    for (const auto& problem : problems) {
        err << "orvane-convert: " << problem << '\n';
    }

    std::mutex reportMutex;
    std::size_t done = 0;
    std::size_t failed = 0;
    bool barShown = false;
    const std::size_t total = jobs.size();
    auto drawBar = [&] {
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
        if (terminal && barShown) {
            err << "\r\033[K";
        }
        if (!failure.empty()) {
            ++failed;
            err << "orvane-convert: " << job.input.string() << ": " << failure << '\n';
        } else if (!terminal) {
            err << '[' << done << '/' << total << "] " << job.input.string() << " -> "
                << job.page.string() << '\n';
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
    if (terminal && barShown) {
        err << '\n';
    }
    return failed == 0 && problems.empty() ? 0 : 1;
}

}  // namespace orvane::cli
