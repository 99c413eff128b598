/*
 * Checks how the shared configuration object turns the text of AppConfig.ini in the resource
 * folder into three numbers: orientation, pixel format and depth format. A test first puts the
 * file in place, or leaves it out, and then asks for the shared object. Because that object
 * outlives a single test, it is purged around each one, and again before each table row.
 */
#include <gtest/gtest.h>

#include "engine/services/FileUtils.h"
#include "io/qkAppConfig.h"
#include "support/TestSupport.h"

namespace {

using qk::qkAppConfig;

class AppConfigTest : public ::testing::Test {
protected:
    void SetUp() override { qkAppConfig::purgeShareAppConfig(); }
    void TearDown() override { qkAppConfig::purgeShareAppConfig(); }
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(AppConfigTest, MissingFileKeepsTheDefaults) {
    qkAppConfig* c = qkAppConfig::shareAppConfig();
    EXPECT_EQ(6, c->getOrientation());
    EXPECT_EQ(0, c->getPixelFormat());
    EXPECT_EQ(2, c->getDepthFormat());
}

TEST_F(AppConfigTest, ReadsTheFixture) {
    testsupport::writeFile(m_folders.resources() + "AppConfig.ini",
                           testsupport::readFile(testsupport::fixturePath("appconfig/AppConfig.ini")));
    qkAppConfig* c = qkAppConfig::shareAppConfig();
    EXPECT_EQ(7, c->getOrientation());
    EXPECT_EQ(1, c->getPixelFormat());
    EXPECT_EQ(1, c->getDepthFormat());
}

TEST_F(AppConfigTest, ValuesOfEachKey) {
    // Orientation is a bit mask: LandscapeRight alone gives 4 and LandscapeLeft with
    // LandscapeRight gives 6, so LandscapeLeft is 2. The unmatched name Sideways adds no bit. A
    // file without [Config] gives 0, unlike a missing file, which gives 6. RGB888 and D32 end at
    // the same 0 and 2 as absent keys.
    const struct {
        const char* text;
        int orientation, pixel, depth;
    } cases[] = {
        {"[Config]\nOrientation = All\n", 15, 0, 2},
        {"[Config]\nPixelFormat = RGBA8\nDepthFormat = DEPTH16\n", 0, 0, 0},
        {"[Config]\nOrientation = Portrait&PortraitUpsideDown\nDepthFormat = DEPTH24_STENCIL8\n", 9, 0, 2},
        {"[Config]\nOrientation = Sideways & LandscapeRight\nPixelFormat = RGB888\nDepthFormat = D32\n", 4, 0, 2},
        {"[Other]\nOrientation = All\n", 0, 0, 2},
    };
    for (const auto& c : cases) {
        qkAppConfig::purgeShareAppConfig();
        testsupport::writeFile(m_folders.resources() + "AppConfig.ini", c.text);
        // The file was rewritten under the same name, so cached lookups are dropped before it is
        // read again.
        engine::FileUtils::shared().purgeCachedEntries();
        qkAppConfig* config = qkAppConfig::shareAppConfig();
        EXPECT_EQ(c.orientation, config->getOrientation()) << c.text;
        EXPECT_EQ(c.pixel, config->getPixelFormat()) << c.text;
        EXPECT_EQ(c.depth, config->getDepthFormat()) << c.text;
    }
    EXPECT_EQ(6, qkAppConfig::parseOrientation("LandscapeLeft\t&\tLandscapeRight"));
    EXPECT_EQ(0, qkAppConfig::parseOrientation(""));
}

}  // namespace
