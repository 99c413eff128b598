// The sprite-frame loader: formats, packs, key rules, once per path, and
// frames that load their textures only when used.
#include <fstream>
#include <string>

#include "ActorTestSupport.h"
#include "actor/qkSpriteFrameCacheLoader.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "support/TestSupport.h"

using qk::qkSpriteFrameCacheLoader;

namespace {

// Opens the plist and its root dictionary. write() adds the closing tags, so a body consists of
// bare key and value pairs.
const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";

// Writes the same frame in either layout: rectangle (x, 2, 4, 6), offset (1, -1) and untrimmed
// size 8 x 10. Format 0 has one number per key and carries the width as -8, which must read back
// as 8. Any other format number, also an unsupported one, gets the string layout, and only 2 adds
// the rotated flag.
std::string entry(int format, const std::string& key, int x) {
    std::string e = "<key>" + key + "</key><dict>";
    if (format == 0)
        e += "<key>x</key><integer>" + std::to_string(x) +
             "</integer><key>y</key><integer>2</integer><key>width</key><integer>4</integer>"
             "<key>height</key><integer>6</integer><key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>"
             "<key>originalWidth</key><integer>-8</integer><key>originalHeight</key><integer>10</integer>";
    else
        e += "<key>frame</key><string>{{" + std::to_string(x) +
             ",2},{4,6}}</string><key>offset</key><string>{1,-1}</string>"
             "<key>sourceSize</key><string>{8,10}</string>" +
             (format == 2 ? "<key>rotated</key><true/>" : "");
    return e + "</dict>";
}

// With an empty texture name the textureFileName key is left out entirely, so the loader has to
// find the picture another way.
std::string atlas(int format, const std::vector<std::string>& keys, const std::string& texture) {
    std::string a = "<key>frames</key><dict>";
    int x = 0;
    // x grows before it is used: the first frame lies at x = 4, the second at 8, so each frame has
    // its own rectangle.
    for (const std::string& k : keys) a += entry(format, k, x += 4);
    a += "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) + "</integer>";
    if (!texture.empty()) a += "<key>textureFileName</key><string>" + texture + "</string>";
    return a + "</dict>";
}

class LoaderTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        // Without a drawing context the folders are not made; TearDown copes with that, since
        // resetting an empty unique_ptr does nothing.
        if (!m_context) return;
        folders = std::make_unique<testsupport::ScopedFileFolders>();
        // The loader remembers paths between tests, and a path remembered from an earlier test
        // would make a later load do nothing.
        qkSpriteFrameCacheLoader::clear();
    }
    void TearDown() override {
        qkSpriteFrameCacheLoader::clear();
        folders.reset();
        drawtest::DrawTest::TearDown();
    }
    void write(const std::string& name, const std::string& body) {
        // Names such as "ui/pack.plist" need their folder first, because ofstream does not create
        // directories.
        std::filesystem::create_directories(std::filesystem::path(folders->resources() + name).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a loader opens it.
        std::ofstream(folders->resources() + name) << kHead << body << "</dict></plist>\n";
    }
    std::string full(const std::string& name) const { return folders->resources() + name; }
    engine::SpriteFrameCache* frames() { return engine::SpriteFrameCache::getInstance(); }
    std::unique_ptr<testsupport::ScopedFileFolders> folders;
};

TEST_F(LoaderTest, FormatsGiveTheFramesTheCacheReaderMakes) {
    for (int format : {0, 1, 2}) {
        SCOPED_TRACE(format);
        frames()->removeSpriteFrames();
        const std::string name = "ui/sheet" + std::to_string(format) + ".plist";
        write(name, atlas(format, {"a.png"}, "sheet.png"));
        // The picture does not exist yet at this point, so the frame has to be built from the
        // plist alone.
        qkSpriteFrameCacheLoader::addSpriteFramesWithFileUnloadTexture(name.c_str());
        engine::SpriteFrame* lazy = frames()->spriteFrameByName("a.png");
        ASSERT_NE(lazy, nullptr);
        // Emptying the frame cache below would otherwise drop a frame that is still compared
        // afterwards.
        lazy->retain();
        // peekTexture shows the texture without loading it. getTexture, called further down, is
        // what brings it in.
        EXPECT_EQ(lazy->peekTexture(), nullptr);
        // The texture name in the plist is relative to the plist's own folder.
        EXPECT_EQ(lazy->getTextureFilename(), full("ui/sheet.png"));
        // The cache's own reader, with the texture loaded, from the same entry.
        ASSERT_TRUE(actortest::writePicture(full("ui/sheet.png"), 32, 1, 2, 3));
        frames()->removeSpriteFrames();
        frames()->addSpriteFramesWithFile(full(name));
        engine::SpriteFrame* eager = frames()->spriteFrameByName("a.png");
        ASSERT_NE(eager, nullptr);
        EXPECT_EQ(lazy->getRect(), eager->getRect());
        EXPECT_EQ(lazy->isRotated(), eager->isRotated());
        EXPECT_EQ(lazy->getOffset(), eager->getOffset());
        EXPECT_EQ(lazy->getOriginalSize(), eager->getOriginalSize());
        EXPECT_EQ(lazy->getRect(), engine::Rect(4, 2, 4, 6));
        EXPECT_EQ(lazy->getOriginalSize(), engine::Size(8, 10));
        EXPECT_EQ(lazy->isRotated(), format == 2);
        // The same texture object is expected, so the late load must use the cache entry and not
        // make a second copy.
        EXPECT_EQ(lazy->getTexture(), eager->getTexture());
        lazy->release();
    }
}

TEST_F(LoaderTest, TexturesLoadOnlyWhenAFrameIsUsed) {
    write("ui/icons.plist", atlas(1, {"coin.png", "gem.png"}, ""));
    // The atlas names no texture, so the loader uses the plist path with the extension changed to
    // .png.
    ASSERT_TRUE(actortest::writePicture(full("ui/icons.png"), 32, 9, 9, 9));
    testsupport::LogRecorder log;
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    const unsigned before = textures->count();
    qkSpriteFrameCacheLoader::addSpriteFramesWithFileUnloadTexture("ui/icons.plist");
    EXPECT_TRUE(log.contains("icons.png"));  // the texture tried without a name
    EXPECT_FALSE(log.contains("not found"));
    EXPECT_EQ(textures->count(), before);
    EXPECT_TRUE(frames()->hasSpriteFrame("gem.png"));
    // Removing by texture loads nothing either.
    engine::Texture2D* other = drawtest::flatTexture(2, 2, 0, 0, 0, 255);
    // No frame belongs to this texture. Finding that out must not make the lazy frames load
    // theirs, so the texture count stays as it was.
    frames()->removeSpriteFramesFromTexture(other);
    EXPECT_EQ(textures->count(), before);
    EXPECT_TRUE(frames()->hasSpriteFrame("gem.png"));

    engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("coin.png");
    ASSERT_NE(coin, nullptr);
    // One sprite in use brings in exactly one texture.
    EXPECT_EQ(textures->count(), before + 1);
    EXPECT_EQ(coin->getTexture(), textures->textureForKey(full("ui/icons.png")));
    // The loaded texture takes its frames (also those still lazy) with it.
    frames()->removeSpriteFramesFromTexture(coin->getTexture());
    EXPECT_FALSE(frames()->hasSpriteFrame("coin.png"));
    // gem.png was never used, yet it goes too, so a lazy frame has to be matched to a texture
    // without having loaded it.
    EXPECT_FALSE(frames()->hasSpriteFrame("gem.png"));
}

TEST_F(LoaderTest, PacksKeysAndOncePerPath) {
    // A pack holds several atlases under one key, each with its own frames and metadata, so format
    // and texture name may differ between them.
    write("ui/pack.plist", "<key>pack</key><dict><key>one</key><dict>" +
                               atlas(1, {"folder/a.png", "x/y/b.png"}, "one.png") + "</dict><key>two</key><dict>" +
                               atlas(0, {"c.png"}, "two.png") + "</dict></dict>");
    qkSpriteFrameCacheLoader::addSpriteFramesWithFileUnloadTexture("ui/pack.plist");
    EXPECT_TRUE(qkSpriteFrameCacheLoader::isLoaded("ui/pack.plist"));
    ASSERT_TRUE(frames()->hasSpriteFrame("a.png"));  // the key after its first "/"
    // Only the part up to the first slash is cut: "x/y/b.png" becomes "y/b.png".
    ASSERT_TRUE(frames()->hasSpriteFrame("y/b.png"));
    ASSERT_TRUE(frames()->hasSpriteFrame("c.png"));
    EXPECT_FALSE(frames()->hasSpriteFrame("folder/a.png"));
    EXPECT_EQ(frames()->spriteFrameByName("a.png")->getTextureFilename(), full("ui/one.png"));
    EXPECT_EQ(frames()->spriteFrameByName("c.png")->getTextureFilename(), full("ui/two.png"));

    // Once per path; after clear again, frames already there keep their first definition.
    engine::SpriteFrame* first = frames()->spriteFrameByName("c.png");
    // The removed frame serves as a probe: it would come back if the second load read the file
    // again.
    frames()->removeSpriteFrameByName("a.png");
    qkSpriteFrameCacheLoader::addSpriteFramesWithFileUnloadTexture("ui/pack.plist");
    EXPECT_FALSE(frames()->hasSpriteFrame("a.png"));
    // clear() forgets the paths but leaves the frames in the cache, so c.png is still there when
    // the file is read again.
    qkSpriteFrameCacheLoader::clear();
    write("ui/pack.plist", "<key>pack</key><dict><key>one</key><dict>" + atlas(1, {"folder/a.png"}, "one.png") +
                               "</dict><key>two</key><dict>" + atlas(1, {"c.png"}, "three.png") + "</dict></dict>");
    qkSpriteFrameCacheLoader::addSpriteFramesWithFileUnloadTexture("ui/pack.plist");
    EXPECT_TRUE(frames()->hasSpriteFrame("a.png"));
    // The rewritten file names three.png for this frame. An unchanged pointer shows that the
    // existing frame was not replaced.
    EXPECT_EQ(frames()->spriteFrameByName("c.png"), first);
}

TEST_F(LoaderTest, FailuresAndFormatsNotSupported) {
    testsupport::AssertRecorder asserts;
    qkSpriteFrameCacheLoader::addSpriteFramesWithFileUnloadTexture(nullptr);
    EXPECT_TRUE(asserts.saw("plist filename should not be NULL"));

    qkSpriteFrameCacheLoader::addSpriteFramesWithFileUnloadTexture("ui/missing.plist");
    // A file that could not be read is not remembered as loaded.
    EXPECT_FALSE(qkSpriteFrameCacheLoader::isLoaded("ui/missing.plist"));

    write("ui/three.plist", atlas(3, {"p.png", "q.png"}, ""));
    asserts.clear();
    qkSpriteFrameCacheLoader::addSpriteFramesWithFileUnloadTexture("ui/three.plist");
    // Format 3 is refused frame by frame, hence one message for each of the two frames.
    EXPECT_EQ(asserts.messages(), std::vector<std::string>({"not support this format", "not support this format"}));
    EXPECT_FALSE(frames()->hasSpriteFrame("p.png"));

    for (int format : {4, -1}) {
        // The + 1 keeps a minus sign out of the file name: 4 gives bad5 and -1 gives bad0.
        const std::string name = "ui/bad" + std::to_string(format + 1) + ".plist";
        write(name, atlas(format, {"r.png", "s.png"}, ""));
        asserts.clear();
        qkSpriteFrameCacheLoader::addSpriteFramesWithFileUnloadTexture(name.c_str());
        // Unlike format 3, these formats are refused once for the whole atlas, although it has two
        // frames.
        EXPECT_EQ(asserts.messages().size(), 1u) << format;
        EXPECT_FALSE(frames()->hasSpriteFrame("r.png"));
    }

    // Format 0 without an untrimmed size: warned, still added.
    testsupport::LogRecorder log;
    // There is no metadata, and x, y and the offsets are missing as well, so the atlas is read as
    // format 0 and the frame is made from width and height alone.
    write("ui/zero.plist",
          "<key>frames</key><dict><key>z.png</key><dict><key>width</key><integer>2</integer><key>height</key>"
          "<integer>2</integer></dict></dict>");
    qkSpriteFrameCacheLoader::addSpriteFramesWithFileUnloadTexture("ui/zero.plist");
    EXPECT_TRUE(frames()->hasSpriteFrame("z.png"));
    EXPECT_TRUE(log.contains("untrimmed size"));
}

}  // namespace
