/*
 * Checks how a picture name becomes a path, through the shared FileUtils search order or an
 * installed resolver. Both are process-wide state, so the first test works inside
 * ScopedFileFolders and the second removes its resolver.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/FileUtils.h"
#include "engine/services/ResourcePath.h"
#include "support/TestSupport.h"

namespace {

void touch(const std::string& path) { std::ofstream(path) << "x"; }

// Pictures, sheets and fonts go through the search order, so a downloaded file
// in the writable folder wins over the shipped one.
TEST(ResourcePath, ResolvesThroughTheSearchOrderWithTheWritableFolderFirst) {
    testsupport::ScopedFileFolders folders;
    engine::FileUtils& files = engine::FileUtils::shared();
    files.addSearchPath(files.getWritablePath(), true);
    touch(folders.resources() + "shipped.png");
    touch(folders.resources() + "both.png");
    touch(folders.writable() + "both.png");
    // The shared FileUtils may remember earlier lookups; purging makes the next ones see the files
    // just created.
    files.purgeCachedEntries();

    EXPECT_EQ(folders.resources() + "shipped.png", engine::resolveResourcePath("shipped.png"));
    EXPECT_EQ(folders.writable() + "both.png", engine::resolveResourcePath("both.png"));
    // A name that is not found comes back unchanged, as does an absolute path.
    EXPECT_EQ("missing.png", engine::resolveResourcePath("missing.png"));
    EXPECT_EQ("/abs/x.png", engine::resolveResourcePath("/abs/x.png"));
}

TEST(ResourcePath, AnInstalledResolverWins) {
    engine::setResourcePathResolver([](const std::string& name) { return "/r/" + name; });
    EXPECT_EQ("/r/a.png", engine::resolveResourcePath("a.png"));
    // Passing nullptr brings back the search order, for this check and for later tests.
    engine::setResourcePathResolver(nullptr);
    EXPECT_EQ("a-missing.png", engine::resolveResourcePath("a-missing.png"));
}

}  // namespace
