// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/test_support.h"

namespace orvane::fileio {
namespace {

using orvane::testing::ReadBytes;
using orvane::testing::TempDir;

// Every byte becomes one character, so a comparison with the result checks the length as well as
// the content.
std::string ReadText(const std::filesystem::path& path) {
    const auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

TEST(AtomicFile, writesNewFileAndReplacesOldOneLeavingNoTemporary) {
    TempDir dir;
    const auto target = dir / "page.txt";
    ASSERT_TRUE(WriteFileAtomically(target, "first"));
    EXPECT_EQ(ReadText(target), "first");
    ASSERT_TRUE(WriteFileAtomically(target, "second, longer"));
    EXPECT_EQ(ReadText(target), "second, longer");
    // The whole folder is compared, so a temporary left behind by either write would show up as a
    // second name.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"page.txt"});
}

TEST(AtomicFile, writesTargetsWhoseNamesAreAsLongAsTheFileSystemAllows) {
    TempDir dir;
    // The temporary lies beside its target and bears a name made from it. Adding a prefix or
    // suffix to all 255 bytes would pass the limit and creating it would fail, so a long name has
    // to be cut for the temporary.
    const std::string name = std::string(251, 'n') + ".jpg";  // 255 bytes, the usual limit
    ASSERT_TRUE(WriteFileAtomically(dir / name, "page"));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{name});
}

TEST(AtomicFile, newFileGetsPermissionsOfAnOrdinaryFile) {
    TempDir dir;
    // The umask belongs to the whole process and differs between machines, so it is fixed for the
    // write: 0666 without the bits of 022 gives the 0644 expected below. A temporary's private
    // 0600 carried over to the target would fail here.
    const mode_t old = ::umask(022);
    ASSERT_TRUE(WriteFileAtomically(dir / "a.txt", "x"));
    ::umask(old);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "a.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(AtomicFile, aReplacedFileKeepsItsPermissionBits) {
    TempDir dir;
    const auto target = dir / "private.jpg";
    ASSERT_TRUE(WriteFileAtomically(target, "first"));
    // 0444 can be replaced too, because a rename needs write permission on the folder and not on
    // the file it replaces.
    for (const mode_t mode : {0600u, 0640u, 0444u}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        ASSERT_TRUE(WriteFileAtomically(target, "again"));
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, mode);
    }
}

TEST(AtomicFile, completedFilesReplaceTheirTargetsOnlyWhenCommitted) {
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir / "a.txt", "old a"));
    auto a = AtomicFile::create(dir / "a.txt");
    auto b = AtomicFile::create(dir / "b.txt");
    ASSERT_TRUE(a && b);
    std::fputs("new a", a->stream());
    std::fputs("new b", b->stream());
    ASSERT_TRUE(a->complete());
    ASSERT_TRUE(b->complete());
    // Completing ends the writing: the stream is gone, so all content must be put in before
    // complete().
    EXPECT_EQ(a->stream(), nullptr);
    EXPECT_EQ(ReadText(dir / "a.txt"), "old a") << "complete() renames nothing";
    ASSERT_TRUE(b->commit());
    EXPECT_EQ(ReadText(dir / "b.txt"), "new b");
    // A completed file that is never committed goes away with its object.
    { const AtomicFile abandoned = std::move(*a); }
    // The move hands the temporary to the inner object, whose end removes it. The moved-from `a`
    // is still alive here and must own nothing.
    EXPECT_EQ(ReadText(dir / "a.txt"), "old a");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(AtomicFile, discardedOrAbandonedWriteLeavesOldContent) {
    TempDir dir;
    const auto target = dir / "keep.txt";
    ASSERT_TRUE(WriteFileAtomically(target, "precious"));
    {
        // The inner block ends the object's life before the checks, since its destructor is what
        // removes the temporary.
        auto file = AtomicFile::create(target);
        ASSERT_TRUE(file.ok());
        std::fputs("half", file->stream());
        // Goes out of scope without commit().
    }
    EXPECT_EQ(ReadText(target), "precious");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"keep.txt"});
}

TEST(AtomicFile, failsCleanlyWhereNothingCanBeWritten) {
    TempDir dir;
    const Result<void> missing = WriteFileAtomically(dir / "missing" / "a.txt", "x");
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().detail.empty());

    // A target that is a folder: the rename fails, the folder and its content stay.
    std::filesystem::create_directory(dir / "folder");
    testing::WriteBytes(dir / "folder" / "inside", {1, 2, 3});
    EXPECT_FALSE(WriteFileAtomically(dir / "folder", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    // By the time the rename fails the temporary has been written beside the folder, so the
    // failure path has to remove it.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"folder"});
}

TEST(AtomicFile, writesThroughLinksWhenToldWhereTheyLead) {
    TempDir dir;
    std::filesystem::create_directory(dir / "books");
    ASSERT_TRUE(WriteFileAtomically(dir / "books" / "class.pdf", "old"));
    // A relative link counts from the folder that holds it, not from the working directory.
    // again.pdf takes two steps: class.pdf, then books/class.pdf.
    std::filesystem::create_symlink("books/class.pdf", dir / "class.pdf");
    std::filesystem::create_symlink("class.pdf", dir / "again.pdf");
    std::filesystem::create_symlink(dir / "books" / "new.pdf", dir / "dangling.pdf");
    EXPECT_EQ(ThroughLinks(dir / "again.pdf"), dir / "books" / "class.pdf");
    ASSERT_TRUE(WriteFileAtomically(ThroughLinks(dir / "again.pdf"), "new"));
    // The link's target does not exist yet, so following links must give a path even where no file
    // is. Renaming onto the link's own path would replace the link instead.
    ASSERT_TRUE(WriteFileAtomically(ThroughLinks(dir / "dangling.pdf"), "made"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "class.pdf"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling.pdf"));
    EXPECT_EQ(ReadText(dir / "class.pdf"), "new");
    EXPECT_EQ(ReadText(dir / "dangling.pdf"), "made");
    EXPECT_EQ(ThroughLinks(dir / "books"), dir / "books");
}

TEST(AtomicFile, readOnlyFolderIsRefusedAndKeepsItsFile) {
    TempDir dir;
    const auto target = dir / "old.txt";
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    // Without write permission on the folder no temporary can be created in it; the execute bit
    // stays so that paths inside still resolve.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    testing::OpenToOthers(dir.path());
    // Root passes over permission bits, so the write is tried without privileges; the lambda
    // yields true when it is refused.
    EXPECT_TRUE(testing::RunUnprivileged([&] { return !WriteFileAtomically(target, "new"); }));
    // Write permission comes back before the test ends, as the folder's content could not be
    // deleted without it.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"old.txt"});
}

}  // namespace
}  // namespace orvane::fileio
