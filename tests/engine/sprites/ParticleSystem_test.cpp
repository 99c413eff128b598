/*
 * Runs particle systems loaded from generated plist files and checks their particle counts, drawn
 * pixels, textures and life cycle. writeSystem makes the plist and its dot.png, and each test adds
 * the keys it is about. Tests then call update with chosen time steps and visit to draw, without a
 * running main loop, so the counts follow from the emission rate of 10 per second. Textures are
 * kept in the shared TextureCache under their path, so tests that change a picture at the same
 * path must empty it first.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "support/GLTestSupport.h"
#include "engine/sprites/Image.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/TextureAtlas.h"
#include "support/TestSupport.h"

namespace {

using engine::ParticleSystemQuad;
using gltest::GLTest;
using gltest::near;

// Writes a 4 x 4 white dot.png next to the plist and returns the plist's path. The same alpha is
// used for the start and the finish colour, so it stays constant over a particle's life. No
// duration is written here; callers pass it in extra, which goes in last.
std::string writeSystem(const std::string& dir, const std::string& extra,
                        const char* blend =
                            "<key>blendFuncSource</key><integer>1</integer>"
                            "<key>blendFuncDestination</key><integer>771</integer>",
                        const char* alpha = "1") {
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    EXPECT_TRUE(engine::Image::writePNG(dir + "dot.png", white.data(), 4, 4, true));
    const std::string path = dir + "fire.plist";
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><integer>10</integer>"
           "<key>particleLifespan</key><real>1</real>"
           "<key>startParticleSize</key><real>8</real>"
           "<key>finishParticleSize</key><real>-1</real>"
           "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>"
           "<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>"
        << alpha
        << "</real>"
           "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>"
           "<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>"
        << alpha << "</real>" << blend
        << "<key>emitterType</key><integer>0</integer>"
           "<key>textureFileName</key><string>dot.png</string>"
        << extra << "</dict></plist>";
    return path;
}

TEST_F(GLTest, ParticleSystemFromAPlistEmitsMovesAndDrawsQuads) {
    testsupport::TempDir dir;
    ParticleSystemQuad* system =
        ParticleSystemQuad::create(writeSystem(dir.path(),
                                               "<key>duration</key><real>-1</real><key>speed</key><real>10</real>"
                                               "<key>angle</key><real>0</real>"));
    ASSERT_NE(nullptr, system);
    EXPECT_EQ(10u, system->getTotalParticles());
    EXPECT_FLOAT_EQ(10, system->emissionRate);  // maxParticles / lifespan
    system->setPosition(16, 16);
    system->setRandomSeed(7);
    // At 10 particles per second one is due every 0.1 s, so 0.55 s gives five.
    system->update(0.55f);
    EXPECT_EQ(5u, system->getParticleCount());
    system->update(2.0f);  // everyone from the first batch died; the system stays full at most
    EXPECT_LE(system->getParticleCount(), 10u);

    engine::Director::getInstance()->resetDrawCount();
    // Clears the particles of the earlier steps, so that exactly one is drawn below.
    system->resetSystem();
    system->update(0.15f);  // one particle, moved 10 * 0.05 to the right at most
    ASSERT_EQ(1u, system->getParticleCount());
    system->visit();
    EXPECT_EQ(1u, engine::Director::getInstance()->getDrawCount());
    EXPECT_EQ(1u, system->getTextureAtlas()->getTotalQuads());
    // The particle is 8 wide and has moved at most 0.5, so it covers (16, 16) and ends well short
    // of x = 26.
    EXPECT_TRUE(near(0xFFFFFFFF, pixel(16, 16)));
    EXPECT_TRUE(near(0, pixel(26, 16)));
}

// A half-transparent white particle of an opaque white texture over black.
TEST_F(GLTest, ParticleColoursArePremultipliedOnlyForThePremultipliedBlend) {
    const char* premultipliedBlend =
        "<key>blendFuncSource</key><integer>1</integer><key>blendFuncDestination</key><integer>771</integer>";
    // Pixels read as red, green, blue, alpha. With alpha 0.5 a premultiplied particle stores 0.5
    // in all four, hence 80808080. When the source alpha is the blend factor, colour becomes 1 *
    // 0.5 = 0x80 and alpha 0.5 * 0.5 = 0x40.
    struct Case {
        const char* blend;
        bool opaquePicture;  // a picture without alpha is not premultiplied
        uint32_t expected;
    } cases[] = {
        {premultipliedBlend, false, 0x80808080},
        // Additive: the source alpha scales the colour once (and the stored alpha twice).
        {"<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>", false,
         0x80808040},
        // The premultiplied default turns into source-alpha blending.
        {premultipliedBlend, true, 0x80808040},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const std::string plist = writeSystem(dir.path(), "<key>duration</key><real>-1</real>", c.blend, "0.5");
        if (c.opaquePicture) {
            const std::vector<uint8_t> white(4 * 4 * 4, 255);
            // Replaces the picture from writeSystem with one that has no alpha channel. This must
            // happen before create, which loads it.
            ASSERT_TRUE(engine::Image::writePNG(dir.path() + "dot.png", white.data(), 4, 4, false));
        }
        // Makes create read this case's own picture from disk.
        engine::TextureCache::getInstance()->removeAllTextures();
        ParticleSystemQuad* system = ParticleSystemQuad::create(plist);
        ASSERT_NE(nullptr, system);
        system->setPosition(16, 16);
        system->update(0.15f);
        ASSERT_EQ(1u, system->getParticleCount());
        glClear(GL_COLOR_BUFFER_BIT);
        system->visit();
        EXPECT_TRUE(near(c.expected, pixel(16, 16))) << c.blend;
    }
}

// Packs bytes the way the embedded picture is stored: gzip first, then base64 text. Each three
// bytes become four digits, and a short last group is padded with '='; a lone byte FF gives
// "/w==".
std::string gzipBase64(const std::vector<uint8_t>& bytes) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    EXPECT_EQ(Z_OK, deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY));
    // Room for the worst case, so a single deflate call with Z_FINISH can end the stream.
    std::vector<uint8_t> packed(deflateBound(&stream, uLong(bytes.size())) + 32);
    stream.next_in = const_cast<uint8_t*>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    stream.next_out = packed.data();
    stream.avail_out = uInt(packed.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&stream, Z_FINISH));
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < packed.size(); i += 3) {
        const uint32_t n = (uint32_t(packed[i]) << 16) | (i + 1 < packed.size() ? uint32_t(packed[i + 1]) << 8 : 0) |
                           (i + 2 < packed.size() ? packed[i + 2] : 0);
        text += kDigits[n >> 18];
        text += kDigits[(n >> 12) & 63];
        text += i + 1 < packed.size() ? kDigits[(n >> 6) & 63] : '=';
        text += i + 2 < packed.size() ? kDigits[n & 63] : '=';
        // A line holds 57 bytes, or 76 digits; the group starting at byte 54 is its last. The
        // decoder therefore has to skip newlines.
        if (i % 57 == 54) text += "\n";  // wrapped as the particle editors write it
    }
    return text;
}

// Particle files often carry their picture: gzipped PNG bytes in base64.
TEST_F(GLTest, ParticleTextureEmbeddedInThePlistIsUsedWhenThePictureFileIsMissing) {
    testsupport::TempDir dir;
    const std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    ASSERT_TRUE(engine::Image::writePNG(dir.path() + "red.png", red.data(), 2, 2, true));
    std::ifstream in(dir.path() + "red.png", std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string plist =
        writeSystem(dir.path(), "<key>duration</key><real>-1</real><key>textureImageData</key><string>" +
                                    gzipBase64(png) + "</string>");
    // writeSystem has just made this file; it must go, or the picture on disk would be found and
    // the embedded one not needed.
    std::remove((dir.path() + "dot.png").c_str());
    ParticleSystemQuad* system = ParticleSystemQuad::create(plist);
    ASSERT_NE(nullptr, system);
    // The embedded picture is cached under the path the missing file would have had.
    EXPECT_EQ(system->getTexture(), engine::TextureCache::getInstance()->textureForKey(dir.path() + "dot.png"));
    system->setPosition(16, 16);
    system->update(0.15f);
    system->visit();
    EXPECT_TRUE(near(0xFF0000FF, pixel(16, 16)));

    testsupport::LogRecorder logs;
    const std::string broken = writeSystem(dir.path(), "<key>textureImageData</key><string>H4sI!!</string>");
    std::remove((dir.path() + "dot.png").c_str());
    // The first half left a texture under this same path, and a cache hit would hide the broken
    // data.
    engine::TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(nullptr, ParticleSystemQuad::create(broken));
    EXPECT_TRUE(logs.contains("embedded texture"));
}

TEST_F(GLTest, ParticleSystemWithADurationStopsAndRemovesItself) {
    testsupport::TempDir dir;
    ParticleSystemQuad* system =
        ParticleSystemQuad::create(writeSystem(dir.path(), "<key>duration</key><real>0.2</real>"));
    ASSERT_NE(nullptr, system);
    engine::Node* parent = engine::Node::create();
    parent->addChild(system);
    system->setAutoRemoveOnFinish(true);
    // Steps past the duration of 0.2 s. At 10 per second at least two particles are out by then,
    // and they outlive the emission.
    system->update(0.25f);
    EXPECT_FALSE(system->isActive());
    const unsigned emitted = system->getParticleCount();
    EXPECT_GE(emitted, 2u);
    // Longer than the one-second lifespan, so the last particles die and the system leaves its
    // parent. From here on only the parent is examined.
    system->update(1.1f);
    EXPECT_EQ(0u, parent->getChildrenCount());

    testsupport::LogRecorder logs;
    std::ofstream(dir.path() + "bad.plist") << "<plist><dict><key>maxParticles</key><integer>3</integer>"
                                               "<key>textureFileName</key><string>none.png</string></dict></plist>";
    EXPECT_EQ(nullptr, ParticleSystemQuad::create(dir.path() + "bad.plist"));
    EXPECT_TRUE(logs.contains("none.png"));
}

}  // namespace

namespace {

// Particles are what the fight's board must never depend on: a system made,
// run and drawn for 100 frames leaves the lrand48 sequence where it was.
TEST_F(GLTest, ParticlesLeaveTheFightsRandomSequenceAlone) {
    testsupport::TempDir dir;
    const std::string plist =
        writeSystem(dir.path(),
                    "<key>duration</key><real>-1</real><key>speed</key><real>10</real>"
                    "<key>speedVariance</key><real>5</real><key>angleVariance</key><real>90</real>");
    // Both runs seed alike and draw one number, then 16 more. A single lrand48 call made by the
    // particle code in between would shift those 16 and make the lists differ.
    auto sequence = [&](bool withParticles) {
        srand48(4242);
        std::vector<long> drawn{lrand48()};
        if (withParticles) {
            ParticleSystemQuad* system = ParticleSystemQuad::create(plist);
            EXPECT_NE(nullptr, system);
            // A lambda that returns a value cannot use ASSERT, so it returns early instead of
            // using a null system.
            if (!system) return drawn;
            system->setPosition(16, 16);
            // 100 frames are about 1.67 s, longer than the one-second lifespan, so particles also
            // die and are replaced during the run.
            for (int frame = 0; frame < 100; ++frame) {
                system->update(1.0f / 60);
                system->visit();
            }
            EXPECT_GT(system->getParticleCount(), 0u);
        }
        for (int i = 0; i < 16; ++i) drawn.push_back(lrand48());
        return drawn;
    };
    EXPECT_EQ(sequence(false), sequence(true));
}

}  // namespace
