/*
 * Checks how names turn into paths and how files are replaced, on real files in the fixture's
 * writable and resource folders. A lookup walks the search folders, and the resolution folders
 * inside them, and the result is cached; later steps of a test often depend on what an earlier
 * lookup cached. The object is shared, so settings changed here outlive a test unless something
 * restores them. Atomic saves go through a ".tmp" file next to the target, and the tests look at
 * both names afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/FileUtils.h"
#include "support/TestSupport.h"

namespace {

using engine::FileUtils;
using testsupport::writeFile;

class FileUtilsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the folders are set up anew and
    // files from one test are not met by the next.
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(FileUtilsTest, WritablePathAlwaysEndsInSlash) {
    auto& fu = FileUtils::shared();
    EXPECT_EQ(m_folders.writable(), fu.getWritablePath());
    // Cuts the last character, the slash, so the setter has to put it back. Callers join folder
    // and name by plain concatenation, as these tests do themselves.
    std::string bare = m_folders.writable().substr(0, m_folders.writable().size() - 1);
    fu.setWritablePath(bare);
    EXPECT_EQ(m_folders.writable(), fu.getWritablePath());
    fu.setWritablePath("");
    EXPECT_EQ('/', fu.getWritablePath().back());
}

TEST_F(FileUtilsTest, SearchOrderPutsTheWritableFolderFirstSoDownloadsWin) {
    auto& fu = FileUtils::shared();
    mkdir((m_folders.resources() + "music").c_str(), 0755);
    writeFile(m_folders.resources() + "music/a.mp3", "packaged");
    writeFile(m_folders.resources() + "only.txt", "root");
    fu.setSearchPaths({"music", ""});
    // A relative search folder is taken below the resource folder. This lookup also caches a.mp3,
    // which the download step below needs in order to prove anything.
    EXPECT_EQ(m_folders.resources() + "music/a.mp3", fu.fullPathForFilename("a.mp3"));
    EXPECT_EQ(m_folders.resources() + "only.txt", fu.fullPathForFilename("only.txt"));

    // A downloaded copy appears in the writable folder after a lookup was cached.
    writeFile(m_folders.writable() + "a.mp3", "downloaded");
    // With true the folder goes to the front of the order. The call must also drop the cached
    // answer for a.mp3, or the packaged path would come back below.
    fu.addSearchPath(m_folders.writable(), true);
    EXPECT_EQ(m_folders.writable(), fu.getSearchPaths().front());
    EXPECT_EQ(m_folders.writable() + "a.mp3", fu.fullPathForFilename("a.mp3"));
    std::vector<unsigned char> data;
    ASSERT_TRUE(fu.getFileData("a.mp3", &data));
    EXPECT_EQ("downloaded", std::string(data.begin(), data.end()));

    // Adding a folder again moves it instead of doubling it.
    fu.addSearchPath("music/");
    // The order was writable, music, root. "music" was set without a slash and is added with one,
    // yet counts as the same folder, so the size stays 3 and the entry moves to the end.
    auto paths = fu.getSearchPaths();
    ASSERT_EQ(3u, paths.size());
    EXPECT_EQ("music/", paths.back());
}

TEST_F(FileUtilsTest, CachedNamesNeedAPurgeAfterFilesMove) {
    auto& fu = FileUtils::shared();
    fu.setSearchPaths({"a", "b"});
    mkdir((m_folders.resources() + "a").c_str(), 0755);
    mkdir((m_folders.resources() + "b").c_str(), 0755);
    writeFile(m_folders.resources() + "b/x.ini", "b");
    EXPECT_EQ(m_folders.resources() + "b/x.ini", fu.fullPathForFilename("x.ini"));
    writeFile(m_folders.resources() + "a/x.ini", "a");
    // Folder a comes first in the order and now has the file, but the cached answer from the
    // lookup above still wins. Code that adds files behind the cache's back has to purge it.
    EXPECT_EQ(m_folders.resources() + "b/x.ini", fu.fullPathForFilename("x.ini"));
    fu.purgeCachedEntries();
    EXPECT_EQ(m_folders.resources() + "a/x.ini", fu.fullPathForFilename("x.ini"));
}

TEST_F(FileUtilsTest, NamesWithoutAHitAndAbsolutePathsPassThrough) {
    auto& fu = FileUtils::shared();
    EXPECT_EQ("missing.png", fu.fullPathForFilename("missing.png"));
    EXPECT_EQ("/abs/missing.png", fu.fullPathForFilename("/abs/missing.png"));
    EXPECT_FALSE(fu.isFileExist("missing.png"));
    EXPECT_FALSE(fu.isFileExist(""));
    // Filled beforehand so that the check below shows a failed read empties the caller's buffer
    // instead of leaving old bytes in it.
    std::vector<unsigned char> data{1, 2};
    EXPECT_FALSE(fu.getFileData("missing.png", &data));
    EXPECT_TRUE(data.empty());
    // A folder is not a file.
    EXPECT_FALSE(fu.isFileExist(m_folders.resources()));

    writeFile(m_folders.resources() + "empty.bin", "");
    EXPECT_TRUE(fu.isFileExist("empty.bin"));
    // An empty file reads successfully with zero bytes, so the return value, not the size, tells
    // it from a missing one.
    EXPECT_TRUE(fu.getFileData("empty.bin", &data));
    EXPECT_TRUE(data.empty());
}

TEST_F(FileUtilsTest, ARelativeNameWithADotDotPartIsNotLookedUp) {
    auto& fu = FileUtils::shared();
    mkdir((m_folders.resources() + "pics").c_str(), 0755);
    // The file really exists one level above the resource folder, so the empty answers below come
    // from refusing the name and not from a miss. A plain miss would give the name back unchanged.
    writeFile(m_folders.resources() + "../outside.png", "secret");
    writeFile(m_folders.resources() + "pics/..x.png", "in");
    writeFile(m_folders.resources() + "a..b.png", "in");
    fu.setSearchPaths({""});
    for (const char* name : {"../outside.png", "pics/../../outside.png", "pics/..", ".."}) {
        EXPECT_EQ("", fu.fullPathForFilename(name)) << name;
        std::vector<unsigned char> data;
        EXPECT_FALSE(fu.getFileData(name, &data)) << name;
        EXPECT_FALSE(fu.isFileExist(name)) << name;
    }
    // Dots inside a part are a name like any other.
    EXPECT_EQ(m_folders.resources() + "pics/..x.png", fu.fullPathForFilename("pics/..x.png"));
    EXPECT_EQ(m_folders.resources() + "a..b.png", fu.fullPathForFilename("a..b.png"));
}

TEST_F(FileUtilsTest, PathHelpers) {
    auto& fu = FileUtils::shared();
    EXPECT_TRUE(fu.isAbsolutePath("/a"));
    EXPECT_FALSE(fu.isAbsolutePath("a/b"));
    EXPECT_FALSE(fu.isAbsolutePath(""));
    // The folder part of the second argument is put before the name: "ui/pics/a.plist" gives
    // "ui/pics/" and so "ui/pics/b.png". With no folder part the name stays bare, and an absolute
    // name ignores the second argument.
    EXPECT_EQ("ui/pics/b.png", fu.fullPathFromRelativeFile("b.png", "ui/pics/a.plist"));
    EXPECT_EQ("b.png", fu.fullPathFromRelativeFile("b.png", "a.plist"));
    EXPECT_EQ("/x/b.png", fu.fullPathFromRelativeFile("/x/b.png", "ui/a.plist"));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeOrLeavesTheOldFile) {
    std::string path = m_folders.writable() + "doc.bin";
    writeFile(path, "old");
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "new!", 4));
    std::vector<unsigned char> data;
    ASSERT_TRUE(FileUtils::shared().getFileData(path, &data));
    EXPECT_EQ("new!", std::string(data.begin(), data.end()));
    struct stat st;
    // The temporary was renamed onto the target, so nothing may be left under its own name.
    EXPECT_NE(0, stat((path + ".tmp").c_str(), &st));
    // A folder that does not exist: nothing written, failure reported.
    EXPECT_FALSE(FileUtils::writeFileAtomically(m_folders.writable() + "no/such/doc.bin", "x", 1));
}

// What a kill between an earlier write and its rename left at "<file>.tmp".
TEST_F(FileUtilsTest, TheNextSaveRemovesALeftoverTemporaryAndNeverWritesThroughIt) {
    const std::string path = m_folders.writable() + "doc.bin";
    const std::string temp = path + ".tmp";
    const std::string other = m_folders.writable() + "other.bin";
    const std::string removed = "FileUtils: removed \"" + temp + "\", the temporary of a save that was cut short";
    struct stat st;
    {
        // The recorder lives for this block, and the comparison below is with the full list: the
        // save may log the removal and nothing else.
        testsupport::LogRecorder log;
        writeFile(path, "old");
        writeFile(temp, "half");
        ASSERT_TRUE(FileUtils::writeFileAtomically(path, "new!", 4));
        EXPECT_EQ("new!", testsupport::readFile(path));
        // lstat looks at the name itself. stat would follow a link and also fail for a dangling
        // one, hiding a leftover.
        EXPECT_NE(0, lstat(temp.c_str(), &st));
        EXPECT_EQ(std::vector<std::string>{removed}, log.lines());
    }
    {
        // A link left there: the save replaces it and the file it names stays as it was.
        writeFile(other, "keep");
        ASSERT_EQ(0, symlink(other.c_str(), temp.c_str()));
        // Opening the temporary's name for writing would follow the link and overwrite other.bin.
        // The leftover has to be unlinked first and a new file created.
        ASSERT_TRUE(FileUtils::writeFileAtomically(path, "next", 4));
        EXPECT_EQ("keep", testsupport::readFile(other));
        ASSERT_EQ(0, lstat(path.c_str(), &st));
        // Had the link itself been renamed into place, the target would now be a link to
        // other.bin; a regular file shows that it was not.
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ("next", testsupport::readFile(path));
        EXPECT_NE(0, lstat(temp.c_str(), &st));
    }
    {
        // A folder of that name is not ours to remove: the save fails, the file stays.
        ASSERT_EQ(0, mkdir(temp.c_str(), 0755));
        EXPECT_FALSE(FileUtils::writeFileAtomically(path, "lost", 4));
        EXPECT_EQ("next", testsupport::readFile(path));
        ASSERT_EQ(0, lstat(temp.c_str(), &st));
        EXPECT_TRUE(S_ISDIR(st.st_mode));
    }
}

// Saves of one file from several threads: each meets only its own temporary,
// and the file ends as one whole version.
TEST_F(FileUtilsTest, SavesOfOneFileFromSeveralThreadsLeaveOneWholeVersion) {
    const std::string path = m_folders.writable() + "shared.bin";
    testsupport::LogRecorder log;
    // Four threads with 20 saves make 80 replacements of the same target.
    constexpr int kThreads = 4, kSaves = 20;
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // A thread's payload is one letter repeated, 'a' for thread 0 up to 'd' for thread 3,
            // so a mix of two saves would show as differing bytes.
            const std::string payload(64 * 1024, char('a' + t));
            for (int i = 0; i < kSaves; ++i)
                if (!FileUtils::writeFileAtomically(path, payload.data(), payload.size())) ++failed;
        });
    // The joins come before the checks: the file and the failure count are final once the writers
    // have ended.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(0, failed.load());
    const std::string bytes = testsupport::readFile(path);
    ASSERT_EQ(64u * 1024, bytes.size());
    // Whichever save came last, the bytes must equal a run of the first one.
    EXPECT_EQ(std::string(bytes.size(), bytes[0]), bytes);
    // A thread that took another's temporary for a leftover would have logged its removal.
    EXPECT_TRUE(log.lines().empty());
    struct stat st;
    EXPECT_NE(0, lstat((path + ".tmp").c_str(), &st));
}

}  // namespace

namespace {

// Every search folder is tried with every resolution folder, in that order,
// before the next search folder.
TEST_F(FileUtilsTest, SearchResolutionsOrderIsTriedInsideEverySearchFolder) {
    auto& fu = FileUtils::shared();
    // The resolution order lives in the shared FileUtils, so this guard's destructor puts the
    // default back when the test is left, keeping it out of later tests.
    struct RestoreResolutions {
        ~RestoreResolutions() { FileUtils::shared().setSearchResolutionsOrder({""}); }
    } restore;
    EXPECT_EQ(std::vector<std::string>{""}, fu.getSearchResolutionsOrder());
    const std::string res = m_folders.resources();
    // Parents come before their subfolders because mkdir creates one level at a time.
    for (const char* folder : {"dl", "dl/hd", "pack", "pack/hd", "pack/sd"}) mkdir((res + folder).c_str(), 0755);
    writeFile(res + "pack/sd/a.png", "pack sd");
    writeFile(res + "pack/hd/a.png", "pack hd");
    writeFile(res + "pack/a.png", "pack");
    writeFile(res + "dl/a.png", "dl");
    writeFile(res + "pack/sd/b.png", "pack sd");
    writeFile(res + "dl/hd/c.png", "dl hd");
    writeFile(res + "pack/c.png", "pack");
    fu.setSearchPaths({"dl", "pack"});
    // Entries gain a trailing slash and repeats are dropped with the first one kept, so four
    // entries become three.
    fu.setSearchResolutionsOrder({"hd", "sd/", "hd", ""});
    EXPECT_EQ((std::vector<std::string>{"hd/", "sd/", ""}), fu.getSearchResolutionsOrder());
    // A null found means no hit, where the name comes back unchanged. For b.png, dl/hd, dl/sd, dl
    // and pack/hd miss before pack/sd has it.
    const struct {
        const char* name;
        const char* found;
    } rows[] = {
        {"a.png", "dl/a.png"},  // the first search folder wins over a better resolution in the next
        {"b.png", "pack/sd/b.png"},
        {"c.png", "dl/hd/c.png"},
        {"none.png", nullptr},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.found ? res + r.found : std::string(r.name), fu.fullPathForFilename(r.name)) << r.name;

    // Without the empty entry the search folder itself is not tried.
    fu.setSearchResolutionsOrder({"sd"});
    // dl/a.png, the earlier answer, is now passed over: the places tried are dl/sd, which misses,
    // and then pack/sd.
    EXPECT_EQ(res + "pack/sd/a.png", fu.fullPathForFilename("a.png"));  // the cache was purged
    fu.addSearchResolutionsOrder("hd");
    fu.addSearchResolutionsOrder("sd/");  // already there: stays first
    EXPECT_EQ((std::vector<std::string>{"sd/", "hd/"}), fu.getSearchResolutionsOrder());
    EXPECT_EQ(res + "dl/hd/c.png", fu.fullPathForFilename("c.png"));
    EXPECT_FALSE(fu.isFileExist("none.png"));
}

}  // namespace
