/*
 * Tests the path of a picture from bytes or file through Image into a Texture2D, and on to the
 * screen or into the TextureCache. Format and file tests work on plain bytes and need no context;
 * the GLTest cases upload, draw and read pixels back. The cache tests cover sharing by full path,
 * dropping unused textures and loading in the background with callbacks on the main thread. The
 * last test replaces the context and expects textures to be rebuilt. Several settings used here
 * are global, so the tests put them back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "support/GLTestSupport.h"
#include "engine/sprites/Image.h"
#include "engine/services/ResourcePath.h"
#include "engine/sprites/TextureCache.h"
#include "support/TestSupport.h"

namespace {

using engine::PixelFormat;
using engine::Texture2D;
using engine::TextureCache;
using gltest::GLTest;
using gltest::near;

// An ASSERT leaves just this helper, not the calling test, which goes on and fails later at its
// load.
void writePicture(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
    ASSERT_TRUE(engine::Image::writePNG(path, rgba.data(), w, h, true));
}

TEST(TextureFormats, ConversionFromRGBA8888IsBitExact) {
    // One pixel of red F8, green 84, blue 18 and alpha 80, with high bits that tell the channels
    // apart in the packed formats.
    const uint8_t px[4] = {0xF8, 0x84, 0x18, 0x80};
    struct Case {
        PixelFormat format;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {PixelFormat::RGBA8888, {0xF8, 0x84, 0x18, 0x80}},
        {PixelFormat::RGB888, {0xF8, 0x84, 0x18}},
        {PixelFormat::A8, {0x80}},
        {PixelFormat::I8, {(0xF8 * 299 + 0x84 * 587 + 0x18 * 114) / 1000}},
        {PixelFormat::AI88, {(0xF8 * 299 + 0x84 * 587 + 0x18 * 114) / 1000, 0x80}},
        // 5-6-5: 11111 100001 00011 = 0xFC23, stored little-endian
        {PixelFormat::RGB565, {0x23, 0xFC}},
        // 4-4-4-4: F 8 1 8 = 0xF818
        {PixelFormat::RGBA4444, {0x18, 0xF8}},
        // 5-5-5-1: 11111 10000 00011 1 = 0xFC07
        {PixelFormat::RGB5A1, {0x07, 0xFC}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bytes, Texture2D::convertRGBA8888(px, 1, c.format)) << int(c.format);
        // Just one pixel was converted, so its bytes times 8 are the bits per pixel.
        EXPECT_EQ(c.bytes.size() * 8, Texture2D::bitsPerPixelForFormat(c.format));
    }
}

TEST(ImageFiles, PngDecodePremultipliesAndMissingFileFails) {
    testsupport::TempDir dir;
    writePicture(dir.path() + "half.png", {200, 100, 50, 128}, 1, 1);
    engine::Image image;
    ASSERT_TRUE(image.initWithImageFile(dir.path() + "half.png"));
    EXPECT_TRUE(image.isPremultipliedAlpha());
    EXPECT_EQ(100, image.getData()[0]);  // 200 * 128 / 255
    EXPECT_EQ(50, image.getData()[1]);
    EXPECT_EQ(128, image.getData()[3]);

    testsupport::LogRecorder logs;
    engine::Image missing;
    EXPECT_FALSE(missing.initWithImageFile(dir.path() + "none.png"));
    EXPECT_TRUE(logs.contains("none.png"));

    // JPEG round trip through our own writer.
    const std::vector<uint8_t> grey(16 * 16 * 4, 128);
    ASSERT_TRUE(engine::Image::writeJPEG(dir.path() + "grey.jpg", grey.data(), 16, 16));
    engine::Image jpeg;
    ASSERT_TRUE(jpeg.initWithImageFile(dir.path() + "grey.jpg"));
    // JPEG stores no alpha, so the 128 written comes back as 255, and the grey may be off by up to
    // 2 because the format is lossy.
    EXPECT_FALSE(jpeg.hasAlpha());
    EXPECT_NEAR(128, jpeg.getData()[0], 2);
    EXPECT_EQ(255, jpeg.getData()[3]);
}

// A save that fails half-way (here: a picture of no size) leaves the picture
// that was there before, and no stray temporary file.
TEST(ImageFiles, AFailedSaveKeepsTheOldFile) {
    testsupport::TempDir dir;
    const std::vector<uint8_t> red = {255, 0, 0, 255};
    using Writer = bool (*)(const std::string&, const uint8_t*, int, int);
    // Lambdas that capture nothing turn into plain function pointers, which gives both writers one
    // signature although writePNG() takes one argument more.
    const struct {
        const char* name;
        Writer write;
    } cases[] = {
        {"shot.png", [](const std::string& p, const uint8_t* px, int w,
                        int h) { return engine::Image::writePNG(p, px, w, h, true); }},
        {"shot.jpg",
         [](const std::string& p, const uint8_t* px, int w, int h) { return engine::Image::writeJPEG(p, px, w, h); }},
    };
    for (const auto& c : cases) {
        const std::string path = dir.path() + c.name;
        ASSERT_TRUE(c.write(path, red.data(), 1, 1));
        // Made after the good save, so the file name found in the log comes from the failed one.
        testsupport::LogRecorder logs;
        EXPECT_FALSE(c.write(path, red.data(), 0, 0));
        EXPECT_TRUE(logs.contains(c.name));
        engine::Image kept;
        EXPECT_TRUE(kept.initWithImageFile(path)) << c.name;
        EXPECT_EQ(1, kept.getWidth());
        // The writer's temporary file has the target's name with .tmp added.
        EXPECT_FALSE(std::ifstream(path + ".tmp").good());
    }
}

TEST_F(GLTest, PictureRowZeroIsTheTopOfTheTexture) {
    engine::Image image;
    const auto px = gltest::quadrantPixels();
    ASSERT_TRUE(image.initWithRawData(px.data(), 2, 2, true));
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(&image, PixelFormat::RGBA8888));
    texture->setAliasTexParameters();
    EXPECT_EQ(2u, texture->getPixelsWide());
    EXPECT_FLOAT_EQ(2, texture->getContentSize().width);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    // Blown up to 32 x 32, each texel covers 16 x 16 pixels, and the probes sit in the middle of
    // them.
    gltest::drawTexture(texture, 0, 0, 32, 32);
    EXPECT_TRUE(near(0xFF0000FF, pixel(8, 24)));   // top-left
    EXPECT_TRUE(near(0x00FF00FF, pixel(24, 24)));  // top-right
    EXPECT_TRUE(near(0x0000FFFF, pixel(8, 8)));    // bottom-left
    EXPECT_TRUE(near(0xFFFFFFFF, pixel(24, 8)));   // bottom-right
    texture->release();
}

TEST_F(GLTest, MesaSamplesNonPowerOfTwoSides) { EXPECT_TRUE(Texture2D::supportsNonPowerOfTwo()); }

// The switch belongs to the class, so it is set back for the tests that follow.
TEST_F(GLTest, TestSwitchHidesNonPowerOfTwoSupport) {
    Texture2D::setNonPowerOfTwoDisabledForTests(true);
    EXPECT_FALSE(Texture2D::supportsNonPowerOfTwo());
    Texture2D::setNonPowerOfTwoDisabledForTests(false);
    EXPECT_TRUE(Texture2D::supportsNonPowerOfTwo());
}

TEST_F(GLTest, DefaultPixelFormatAppliesToLoads) {
    engine::Image image;
    const auto px = gltest::quadrantPixels();
    ASSERT_TRUE(image.initWithRawData(px.data(), 2, 2, true));
    // Applies when initWithImage() gets no format, and holds for the whole class, so it is put
    // back right after the load.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(&image));
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    EXPECT_EQ(PixelFormat::RGBA4444, texture->getPixelFormat());
    texture->setAliasTexParameters();
    gltest::drawTexture(texture, 0, 0, 32, 32);
    // Four bits a channel are enough for pure colours: 0 and F widen to 00 and FF, so red comes
    // back unchanged.
    EXPECT_TRUE(near(0xFF0000FF, pixel(8, 24)));
    texture->release();
}

TEST_F(GLTest, CacheSharesOneTexturePerPathAndDropsUnused) {
    testsupport::TempDir dir;
    writePicture(dir.path() + "a.png", gltest::quadrantPixels(), 2, 2);
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* first = cache->addImage(dir.path() + "a.png");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, cache->addImage(dir.path() + "a.png"));
    EXPECT_EQ(first, cache->textureForKey(dir.path() + "a.png"));
    EXPECT_EQ(dir.path() + "a.png", cache->keyForTexture(first));

    {
        testsupport::LogRecorder logs;
        EXPECT_EQ(nullptr, cache->addImage(dir.path() + "missing.png"));
        EXPECT_TRUE(logs.contains("missing.png"));
        std::ofstream(dir.path() + "junk.png") << "not a picture";
        EXPECT_EQ(nullptr, cache->addImage(dir.path() + "junk.png"));
        // Neither the missing file nor the unreadable one leaves an entry; a.png is still the only
        // texture.
        EXPECT_EQ(1u, cache->dumpCachedTextureInfo());
    }

    first->retain();  // held by a user: survives
    cache->removeUnusedTextures();
    EXPECT_EQ(first, cache->textureForKey(dir.path() + "a.png"));
    // The cache is now the last holder, so the next cleanup may drop the texture.
    first->release();
    cache->removeUnusedTextures();
    EXPECT_EQ(nullptr, cache->textureForKey(dir.path() + "a.png"));
    EXPECT_EQ(0u, cache->count());

    // A resolver maps names to full paths; the key is the full path.
    engine::setResourcePathResolver([&](const std::string& name) { return dir.path() + name; });
    Texture2D* resolved = cache->addImage("a.png");
    ASSERT_NE(nullptr, resolved);
    EXPECT_EQ(dir.path() + "a.png", cache->keyForTexture(resolved));
    // Removal resolves the short name as well, or it would miss the entry stored under the full
    // path.
    cache->removeTextureForKey("a.png");
    EXPECT_EQ(0u, cache->count());
    engine::setResourcePathResolver(nullptr);
    TextureCache::purge();
}

TEST_F(GLTest, AsyncLoadsCallBackInRequestOrderOnTheMainThread) {
    testsupport::TempDir dir;
    for (int i = 0; i < 4; ++i) writePicture(dir.path() + std::to_string(i) + ".png", gltest::quadrantPixels(), 2, 2);
    TextureCache* cache = TextureCache::getInstance();
    // Loaded at once, so that the later request for 3.png finds it in the cache.
    Texture2D* cached = cache->addImage(dir.path() + "3.png");
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> order;
    bool offMain = false;
    auto callback = [&](const std::string& name) {
        // The name is copied because the argument may be gone when the callback runs. The other
        // variables are referred to, so the loads must finish before the test ends.
        return [&, name](Texture2D* texture) {
            offMain |= std::this_thread::get_id() != mainThread;
            order.push_back(name + (texture ? "" : ":null"));
        };
    };
    engine::Object* target = new engine::Object();
    cache->addImageAsync(dir.path() + "0.png", target, callback("0"));
    // One reference is the test's own, the other belongs to the pending request.
    EXPECT_EQ(2u, target->retainCount());  // held until its callback ran
    cache->addImageAsync(dir.path() + "missing.png", nullptr, callback("missing"));
    cache->addImageAsync(dir.path() + "1.png", nullptr, callback("1"));
    cache->addImageAsync(dir.path() + "0.png", nullptr, callback("0 again"));
    // Requested last but answered first, from within the call itself; it does not queue behind the
    // four pending loads.
    cache->addImageAsync(dir.path() + "3.png", nullptr, callback("3"));  // cached: at once
    EXPECT_EQ(std::vector<std::string>{"3"}, order);
    testsupport::LogRecorder logs;
    // Four requests were still waiting: 0, missing, 1 and the second 0. The failed one counts too,
    // and its callback gets null.
    EXPECT_EQ(4u, cache->waitForAsyncLoads());
    EXPECT_EQ((std::vector<std::string>{"3", "0", "missing:null", "1", "0 again"}), order);
    EXPECT_FALSE(offMain);
    EXPECT_EQ(1u, target->retainCount());
    EXPECT_EQ(0u, cache->pendingAsyncLoads());
    EXPECT_EQ(3u, cache->count());  // 0, 1, 3 — the second request for 0 shared the first
    EXPECT_NE(cached, cache->textureForKey(dir.path() + "0.png"));
    target->release();

    // Without the test hook the director's scheduled step completes loads.
    std::string loaded;
    // A failed load sets "null", which also ends the loop below, so the test fails at once instead
    // of waiting out its steps.
    cache->addImageAsync(dir.path() + "2.png", nullptr, [&](Texture2D* t) { loaded = t ? "2" : "null"; });
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    // Loading runs on another thread, so the loop sleeps a millisecond between steps and gives up
    // after 2000.
    for (int i = 0; i < 2000 && loaded.empty(); ++i) {
        director->step(0);
        if (loaded.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ("2", loaded);
    TextureCache::purge();
}

TEST_F(GLTest, TextTextureHasInkAndFallsBackToDejaVu) {
    EXPECT_NE(std::string::npos, engine::FontRenderer::resolveFontPath("fonts/DFYuanW7-GB2312.ttf").find("DejaVuSans"));
    EXPECT_NE(std::string::npos, engine::FontRenderer::resolveFontPath("Georgia").find("DejaVuSans"));
    Texture2D* text = new Texture2D();
    ASSERT_TRUE(text->initWithString("Hi", "fonts/DFYuanW7-GB2312.ttf", 20));
    EXPECT_TRUE(text->hasPremultipliedAlpha());
    EXPECT_GT(text->getContentSize().width, 10);
    EXPECT_GE(text->getContentSize().height, 20);
    // Fixed dimensions: the bitmap is exactly that big, wrapped text stays inside.
    Texture2D* boxed = new Texture2D();
    // The width is fixed at 30, while a height of 0 lets the text take as many lines as it needs.
    ASSERT_TRUE(boxed->initWithString("one two three four", "Georgia", 10, 30, 0, engine::TextAlignment::Left));
    EXPECT_FLOAT_EQ(30, boxed->getContentSize().width);
    EXPECT_GE(boxed->getContentSize().height, 3 * 10);  // wrapped onto at least three lines
    text->release();
    boxed->release();
}

// Builds its own contexts because it must destroy one halfway. One texture comes from pixels and
// one from text, since each has to be rebuilt from its own source.
TEST(GLContextLoss, DataAndTextTexturesComeBackWithTheirParameters) {
    auto context = gltest::createContext(16, 16);
    if (!context) return;
    engine::GLStateCache::invalidate();
    const auto px = gltest::quadrantPixels();
    Texture2D* data = new Texture2D();
    ASSERT_TRUE(data->initWithData(px.data(), PixelFormat::RGBA8888, 2, 2, 2, 2));
    data->setAliasTexParameters();
    Texture2D* text = new Texture2D();
    ASSERT_TRUE(text->initWithString("W", "", 12));
    const float textWidth = text->getContentSize().width;

    // Programs belong to the context they were built in, so they are dropped before it goes.
    engine::ShaderCache::purge();
    context.reset();
    context = gltest::createContext(16, 16);
    ASSERT_TRUE(context);
    // Cached bindings still name objects of the old context; unless they are forgotten, needed GL
    // calls could be skipped.
    engine::GLStateCache::invalidate();
    Texture2D::reloadAllTextures();
    EXPECT_EQ(GLenum(GL_NEAREST), data->getTexParameters().magFilter);
    // Forgetting the cached state comes first, then the reload gives the textures new names in
    // this context.
    EXPECT_TRUE(glIsTexture(data->getName()));
    EXPECT_FLOAT_EQ(textWidth, text->getContentSize().width);
    gltest::setPixelProjection(16, 16);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    gltest::drawTexture(data, 0, 0, 16, 16);
    EXPECT_TRUE(near(0xFF0000FF, context->pixelAt(4, 12)));
    EXPECT_TRUE(near(0xFFFFFFFF, context->pixelAt(12, 4)));
    // Programs and textures are released while the second context is still alive; it ends with the
    // scope.
    engine::ShaderCache::purge();
    data->release();
    text->release();
}

}  // namespace
