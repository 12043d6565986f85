// SPDX-License-Identifier: GPL-3.0-or-later
// What a run converts: the pictures named and found in folders, each once, and the files each
// becomes.

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include "cli/converter.h"
#include "cli/natural_order.h"
#include "cli/page_writers.h"
#include "document/output_names.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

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

// The pictures of a folder in natural order of their names, without the pages of an earlier run; a
// problem when the folder cannot be read or holds none.
std::vector<fs::path> picturesIn(const fs::path& folder, std::vector<std::string>& problems) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && document::IsFolderPictureName(entry.path()) &&
            !document::IsPageName(entry.path())) {
            found.push_back(entry.path());
        }
    }
    if (error) {
        problems.push_back(folder.string() + ": cannot read the folder: " + error.message());
        return {};
    }
    if (found.empty()) {
        problems.push_back(folder.string() + ": no pictures in this folder");
    }
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return NaturalLess(a.filename().native(), b.filename().native());
    });
    return found;
}

// Every picture named or found, in order, each once however it was named.
std::vector<fs::path> distinctPictures(const ConvertOptions& options, Plan& plan,
                                       std::set<EntryIdentity>& identities) {
    std::vector<fs::path> pictures;
    for (const fs::path& input : options.inputs) {
        std::error_code error;
        if (fs::is_directory(input, error)) {
            const std::vector<fs::path> found = picturesIn(input, plan.problems);
            pictures.insert(pictures.end(), found.begin(), found.end());
        } else if (document::IsPictureName(input) && document::IsPageName(input)) {
            plan.skipped.push_back(input.string() +
                                   ": skipped: a coloring page made by an earlier run (its "
                                   "name ends in _nri, _nri-c, _nrie or _nrie-c)");
        } else {
            pictures.push_back(input);
        }
    }
    std::vector<fs::path> distinct;
    for (const fs::path& picture : pictures) {
        if (identities.insert(identityOf(picture)).second) {
            distinct.push_back(picture);
        }
    }
    return distinct;
}

}  // namespace

ConversionJob NamesFor(const fs::path& input, const ConvertOptions& options,
                       const document::FolderPictures* folder) {
    document::NameOptions naming;
    naming.extension = ExtensionOf(options.format);
    naming.colorized = options.colorize;
    naming.folder = options.outDir;
    naming.stem = document::OutputStem(
        input, folder != nullptr ? *folder : document::FolderPictures::Of(input.parent_path()));
    const document::OutputNames names = document::OutputNamesFor(input, naming);
    ConversionJob job;
    job.input = input;
    job.stem = *naming.stem;
    if (options.book) {
        // The page goes into the book, and nothing else is written for it.
        job.page = *options.book;
        return job;
    }
    job.page = names.page;
    // In a PDF file the picture has a sheet of its own after the page's.
    if (options.withPicture && WriterOf(options.format).pageBesidePictureFile) {
        job.composite = names.composite;
    }
    if (options.writeAdj) {
        job.adj = names.adj;
    }
    return job;
}

Plan PlanJobs(const ConvertOptions& options) {
    Plan plan;
    std::set<EntryIdentity> inputIdentities;
    const std::vector<fs::path> pictures = distinctPictures(options, plan, inputIdentities);
    // Every file a job writes, and the picture it is written for.
    std::map<EntryIdentity, fs::path> writtenFor;
    // The pictures of each folder, read once for all of its pictures.
    std::map<fs::path, document::FolderPictures> folders;
    for (const fs::path& picture : pictures) {
        const fs::path folder = picture.parent_path();
        auto found = folders.find(folder);
        if (found == folders.end()) {
            found = folders.emplace(folder, document::FolderPictures::Of(folder)).first;
        }
        ConversionJob job = NamesFor(picture, options, &found->second);
        // Every page of a book goes to the one file, which is never a picture (it is a PDF).
        std::vector<fs::path> outputs;
        if (!options.book) {
            outputs.push_back(job.page);
        }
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

}  // namespace orvane::cli
