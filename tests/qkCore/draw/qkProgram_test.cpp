// Shader effects drawn for real: a flat texel through each effect against its
// formula, the glow's halo, and the manager's sharing of prototypes.
#include <cmath>
#include <functional>
#include <string>

#include "DrawTestSupport.h"
#include "engine/gl/GLProgram.h"
#include "engine/services/NotificationCenter.h"
#include "support/TestSupport.h"

using drawtest::DrawTest;
using drawtest::rgbaOf;
using qk::qkColor;

namespace {

// Channels are fractions of 1. A formula may leave the range 0 to 1, because rgbaOf clamps when
// the expected pixel is packed.
struct Texel {
    float r, g, b, a;
};

Texel texelOf(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

// Both members are functions because the table is built before any test runs: make is called
// inside the test, once the fixture has a GL context, and expected then receives the picture's
// texel. Only the blend case uses the second texture.
struct EffectCase {
    const char* name;
    std::function<qk::qkShaderInterface*(engine::Texture2D* second)> make;
    std::function<Texel(const Texel& col)> expected;  // kMarker when alpha < 0
};

// GoogleTest finds this overload through the argument's type and prints the case's name instead of
// the struct's bytes.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

// For the test texel this is 0.299 · 0.8 + 0.587 · 0.4 + 0.114 · 0.2 = 0.497, the number the last
// test expects too.
float grey(const Texel& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
// Serves positive contrast; c = 1 would divide by zero. With c = 0.5 the factor is 1, so 0.8 gives
// 1.1, 0.4 gives 0.3 and 0.2 gives -0.1; the first and last clamp to 1 and 0 in the frame.
float contrastUp(float v, float c) { return v + (v - 0.5f) * (1.0f / (1.0f - c) - 1.0f); }

qk::qkShaderHSL* hslWithContrast(float c) {
    qk::qkShaderHSL* e = qk::qkShaderHSL::create();
    e->setHSL(0.5f, 0.3f, -0.2f);  // carried, but no influence on the picture
    e->setContrast(c);
    return e;
}

// l is a percentage. A positive one scales the colour by 1 - l/100 and adds l/100, reaching white
// at 100; -100 gives black.
qk::qkShaderAdvanceColor* lightness(int l) {
    qk::qkShaderAdvanceColor* e = qk::qkShaderAdvanceColor::create();
    e->setLightness(l);
    return e;
}

// On a flat picture each sample has the same colour, so the result is that colour times the sum of
// the weights: 0.98 for one direction and 1.8 for both.
qk::qkShaderBlur* blur(qk::qkShaderBlur::qkBlurMode mode) {
    qk::qkShaderBlur* e = qk::qkShaderBlur::create();
    e->setBlur(4, 1.0f, 1.0f);
    e->config(engine::Size(8, 8), mode);
    return e;
}

// Names must stay distinct once their punctuation has become underscores, since they end up as
// test names.
const EffectCase kCases[] = {
    {"grey", [](engine::Texture2D*) -> qk::qkShaderInterface* { return qk::qkShaderGray::create(); },
     [](const Texel& c) {
         return Texel{grey(c), grey(c), grey(c), c.a};
     }},
    {"hsl contrast -1", [](engine::Texture2D*) -> qk::qkShaderInterface* { return hslWithContrast(-1); },
     [](const Texel& c) {
         return Texel{0.5f, 0.5f, 0.5f, c.a};
     }},
    {"hsl contrast 0", [](engine::Texture2D*) -> qk::qkShaderInterface* { return hslWithContrast(0); },
     [](const Texel& c) { return c; }},
    {"hsl contrast -0.5", [](engine::Texture2D*) -> qk::qkShaderInterface* { return hslWithContrast(-0.5f); },
     [](const Texel& c) {
         // Negative contrast pulls linearly towards 0.5: 0.8 becomes 0.65, 0.4 becomes 0.45 and
         // 0.2 becomes 0.35. With -1 in place of -0.5 the same expression gives 0.5 for any input,
         // as in the first contrast case.
         auto f = [](float v) { return v + (v - 0.5f) * -0.5f; };
         return Texel{f(c.r), f(c.g), f(c.b), c.a};
     }},
    {"hsl contrast 0.5", [](engine::Texture2D*) -> qk::qkShaderInterface* { return hslWithContrast(0.5f); },
     [](const Texel& c) {
         return Texel{contrastUp(c.r, 0.5f), contrastUp(c.g, 0.5f), contrastUp(c.b, 0.5f), c.a};
     }},
    {"advance never configured",
     [](engine::Texture2D*) -> qk::qkShaderInterface* { return qk::qkShaderAdvanceColor::create(); },
     [](const Texel&) {
         // Transparent black is a drawn result, not a discard: the quad has to replace the marker
         // with zeros.
         return Texel{0, 0, 0, 0};
     }},
    {"lightness 0", [](engine::Texture2D*) -> qk::qkShaderInterface* { return lightness(0); },
     [](const Texel& c) { return c; }},
    {"lightness 100", [](engine::Texture2D*) -> qk::qkShaderInterface* { return lightness(100); },
     [](const Texel& c) {
         return Texel{1, 1, 1, c.a};
     }},
    {"lightness -100", [](engine::Texture2D*) -> qk::qkShaderInterface* { return lightness(-100); },
     [](const Texel& c) {
         return Texel{0, 0, 0, c.a};
     }},
    {"lightness 40", [](engine::Texture2D*) -> qk::qkShaderInterface* { return lightness(40); },
     [](const Texel& c) {
         // The texel (0.8, 0.4, 0.2) becomes (0.88, 0.64, 0.52).
         return Texel{c.r * 0.6f + 0.4f, c.g * 0.6f + 0.4f, c.b * 0.6f + 0.4f, c.a};
     }},
    {"advance colour",
     [](engine::Texture2D*) -> qk::qkShaderInterface* {
         qk::qkShaderAdvanceColor* e = qk::qkShaderAdvanceColor::create();
         // The first colour multiplies and the second is added, giving (0.5, 0.4, 0.35). Alpha is
         // multiplied by 1 and gains 0, so it stays as it was.
         e->setAdvanceColor(qkColor(0.5f, 1.0f, 0.25f, 1.0f), qkColor(0.1f, 0.0f, 0.3f, 0.0f));
         return e;
     },
     [](const Texel& c) {
         return Texel{c.r * 0.5f + 0.1f, c.g, c.b * 0.25f + 0.3f, c.a};
     }},
    {"tint",
     [](engine::Texture2D*) -> qk::qkShaderInterface* {
         qk::qkShaderAdvanceColor* e = qk::qkShaderAdvanceColor::create();
         // Mixes 50 percent of the way to pure green: (0.8, 0.4, 0.2) becomes (0.4, 0.7, 0.1).
         e->setHue(50, 0, 255, 0);
         return e;
     },
     [](const Texel& c) {
         return Texel{c.r * 0.5f, c.g * 0.5f + 0.5f, c.b * 0.5f, c.a};
     }},
    {"append colour",
     [](engine::Texture2D*) -> qk::qkShaderInterface* {
         qk::qkShaderAppendingColor* e = qk::qkShaderAppendingColor::create();
         // The alpha given here is the mixing weight and does not touch the picture's own alpha: a
         // quarter of blue makes (0.6, 0.3, 0.4) at alpha 1.
         e->setAppendingColor(qkColor(0.0f, 0.0f, 1.0f, 0.25f));
         return e;
     },
     [](const Texel& c) {
         return Texel{c.r * 0.75f, c.g * 0.75f, c.b * 0.75f + 0.25f, c.a};
     }},
    {"blend",
     [](engine::Texture2D* second) -> qk::qkShaderInterface* {
         qk::qkShaderBlend* e = qk::qkShaderBlend::create();
         e->setBlendTexture(second);
         return e;
     },
     [](const Texel& c) {
         // The second texture multiplies channel by channel. Its red of 128 is taken as 0.5; both
         // 0.8 · 0.5 and 0.8 · 128/255 round to byte 102.
         return Texel{c.r * 0.5f, c.g, c.b * (64 / 255.0f), c.a};
     }},
    {"blur horizontal", [](engine::Texture2D*) -> qk::qkShaderInterface* { return blur(qk::qkShaderBlur::horizontal); },
     [](const Texel& c) {
         return Texel{c.r * 0.98f, c.g * 0.98f, c.b * 0.98f, c.a * 0.98f};
     }},
    {"blur vertical", [](engine::Texture2D*) -> qk::qkShaderInterface* { return blur(qk::qkShaderBlur::vertical); },
     [](const Texel& c) {
         return Texel{c.r * 0.98f, c.g * 0.98f, c.b * 0.98f, c.a * 0.98f};
     }},
    {"blur both", [](engine::Texture2D*) -> qk::qkShaderInterface* { return blur(qk::qkShaderBlur::both); },
     [](const Texel& c) {
         // The weights add up to more than 1, so red (1.44) and alpha (1.8) clamp to 1, while
         // green and blue reach 0.72 and 0.36.
         return Texel{c.r * 1.8f, c.g * 1.8f, c.b * 1.8f, c.a * 1.8f};
     }},
    {"diffuse never configured",
     [](engine::Texture2D*) -> qk::qkShaderInterface* { return qk::qkShaderDiffuseColor::create(); },
     [](const Texel&) {
         return Texel{0, 0, 0, -1};
     }},
    {"diffuse equal corners in x",
     [](engine::Texture2D*) -> qk::qkShaderInterface* {
         qk::qkShaderDiffuseColor* e = qk::qkShaderDiffuseColor::create();
         // Both corners have x = 0.3, so the rectangle has no width, and the marker is expected to
         // survive under the whole quad.
         e->config(0.3f, 0, 0.3f, 1, 255, 0, 0, 1);
         return e;
     },
     [](const Texel&) {
         return Texel{0, 0, 0, -1};
     }},
};

class EffectFormula : public DrawTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectFormula, FlatTexelMatchesTheFormula) {
    const EffectCase& c = GetParam();
    const uint8_t texel[4] = {204, 102, 51, 255};  // (0.8, 0.4, 0.2, 1)
    engine::Texture2D* picture = drawtest::flatTexture(8, 8, texel[0], texel[1], texel[2], texel[3]);
    engine::Texture2D* second = drawtest::flatTexture(8, 8, 128, 255, 64, 255);
    qk::qkShaderInterface* effect = c.make(second);
    // The effect's values were set before this program was built. They reach its uniforms only in
    // drawQuad, which calls updateShader after making the program current.
    engine::GLProgram* program = effect->createWithShader();
    ASSERT_NE(program, nullptr);
    ASSERT_NE(program->getProgram(), 0u);
    clearToMarker();
    // The default blend function, GL_ONE with GL_ZERO, stores the shader's output unchanged, so
    // pixels compare directly with the formula.
    drawtest::drawQuad(program, effect, picture, 0, 0, 8, 8);
    const Texel want = c.expected(texelOf(texel[0], texel[1], texel[2], texel[3]));
    // A discard leaves the marker while drawn transparent black replaces it, which keeps these two
    // outcomes apart.
    const uint32_t expected = want.a < 0 ? kMarker : rgbaOf(want.r, want.g, want.b, want.a);
    for (int y : {1, 4, 6})
        for (int x : {1, 3, 6}) EXPECT_TRUE(gltest::near(expected, pixel(x, y))) << c.name << " at " << x << "," << y;
    // Outside the quad nothing was drawn.
    EXPECT_EQ(pixel(20, 20), kMarker);
}

// Turns case names into test names, for which GoogleTest accepts only letters, digits and
// underscores. A minus sign adds a second underscore, so "lightness 100" and "lightness -100" stay
// different: lightness_100 and lightness__100.
INSTANTIATE_TEST_SUITE_P(Effects, EffectFormula, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EffectCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

using EffectsTest = DrawTest;

// White hides the excess weight of the two-way blur, as 1.8 clamps to 1, but shows the shortfall
// of a single pass: 0.98 · 255 is about 250.
TEST_F(EffectsTest, BlurOfWhiteStaysWhiteBothWaysAndDimsOneWay) {
    engine::Texture2D* white = drawtest::flatTexture(8, 8, 255, 255, 255, 255);
    qk::qkShaderBlur* both = blur(qk::qkShaderBlur::both);
    drawtest::drawQuad(both->createWithShader(), both, white, 0, 0, 8, 8);
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(4, 4)));
    qk::qkShaderBlur* oneWay = blur(qk::qkShaderBlur::horizontal);
    // Drawn over the first quad without a new clear; the replacing blend function leaves nothing
    // of it behind.
    drawtest::drawQuad(oneWay->createWithShader(), oneWay, white, 0, 0, 8, 8);
    EXPECT_TRUE(gltest::near(rgbaOf(0.98f, 0.98f, 0.98f, 0.98f), pixel(4, 4)));
}

// The diffuse weight is zero at the rectangle's centre and 0.5 · level at its
// corners; the second variant mixes towards the colour.
TEST_F(EffectsTest, DiffuseWeightGrowsFromTheCentre) {
    engine::Texture2D* picture = drawtest::flatTexture(8, 8, 204, 102, 51, 255);
    for (bool mix : {false, true}) {
        qk::qkShaderDiffuseColor* e = mix ? qk::qkShaderDiffuseColor2::create() : qk::qkShaderDiffuseColor::create();
        if (mix)
            e->config(engine::Tex2F{0, 0}, engine::Tex2F{1, 1}, engine::Color3B(0, 0, 255), 1.0f);
        else
            e->config(0, 0, 1, 1, 0, 0, 255, 1.0f);
        clearToMarker();
        drawtest::drawQuad(e->createWithShader(), e, picture, 0, 0, 8, 8);
        for (int x : {0, 3, 7}) {
            // Samples run along the diagonal, from one corner past the centre to the other.
            const int y = x;
            // Coordinates of the pixel's centre. V is flipped because frame rows count from the
            // bottom and the picture's top is at the top.
            const float u = (x + 0.5f) / 8, v = 1 - (y + 0.5f) / 8;
            // Squared distance from the centre times the level of 1. Pixel (0, 0) has u = 0.0625
            // and v = 0.9375, so r = 2 · 0.4375² = 0.383; pixel (3, 3) gives only 0.008.
            const float r = ((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 1.0f;
            const Texel c = texelOf(204, 102, 51, 255);
            // With pure blue, mixing lifts the blue channel towards 1, from 0.2 to 0.506 at pixel
            // (0, 0). The first variant leaves blue alone and only lowers red and green.
            const Texel want = mix ? Texel{c.r * (1 - r), c.g * (1 - r), c.b * (1 - r) + r, 1}
                                   : Texel{c.r * (1 - r), c.g * (1 - r), c.b, 1};
            EXPECT_TRUE(gltest::near(rgbaOf(want.r, want.g, want.b, want.a), pixel(x, y))) << mix << " " << x;
        }
    }
}

// A 2 x 2 opaque block in an 8 x 8 transparent picture; texels are sampled
// at their centres, so the halo can be computed here exactly.
class GlowTest : public DrawTest {
protected:
    // Alpha of the picture, also used by halo for samples beyond its border, which repeat the
    // nearest edge texel. The block covers texels 3 and 4 both ways.
    static float alphaAt(int tx, int ty) {
        tx = std::min(std::max(tx, 0), 7);  // clamp to edge
        ty = std::min(std::max(ty, 0), 7);
        return (tx == 3 || tx == 4) && (ty == 3 || ty == 4) ? 1.0f : 0.0f;
    }
    // Built from alphaAt, so the texture and the computed halo cannot disagree about where the
    // block lies.
    engine::Texture2D* picture() {
        std::vector<uint8_t> rgba;
        for (int ty = 0; ty < 8; ++ty)
            for (int tx = 0; tx < 8; ++tx) {
                const uint8_t v = alphaAt(tx, ty) > 0 ? 255 : 0;
                rgba.insert(rgba.end(), {v, v, v, v});
            }
        return drawtest::makeTexture(8, 8, rgba);
    }
    // The halo at texel (tx, ty) (row 0 at the top, V downwards).
    static Texel halo(int tx, int ty, int amount, const qkColor& light, float strength) {
        // Offsets run from -half to +half. An amount of 0 would make dev zero and the weight below
        // infinite, so halo is only for positive amounts.
        const float half = amount * 0.5f;
        const float dev = (half * 0.35f) * (half * 0.35f);
        // Offsets take both signs, so four directions reach all eight neighbours.
        const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
        float rgb = 0, a = 0;
        for (const auto& d : dirs)
            for (int i = 0; i <= amount && i < 31; ++i) {
                // An amount of 4 gives offsets -2 to 2. The index limit caps each direction at 31
                // samples.
                const float off = i - half;
                // Gaussian weight of the offset scaled by 0.4. For amount 4, dev is 0.49 and the
                // weights are about 0.570, 0.484 and 0.297 at distances 0, 1 and 2.
                const float g =
                    1.0f / std::sqrt(2.0f * 3.141592f * dev) * std::exp(-(off * 0.4f) * (off * 0.4f) / (2 * dev));
                // Colour gathers weight whether or not the sample hits the block; only alpha
                // depends on the picture. The halo's colour is therefore the same everywhere, and
                // its shape lies in alpha alone.
                rgb += g;
                a += alphaAt(tx + int(d[0] * off), ty + int(d[1] * off)) * light.a * g;
            }
        // Strength applies to the finished sum, before clamping. With 0.1 the colour sum of about
        // 8.53 becomes 0.853; a strength of 1 would saturate it.
        auto c = [&](float v) { return std::min(std::max(v * strength, 0.0f), 1.0f); };
        return {c(rgb * light.r), c(rgb * light.g), c(rgb * light.b), c(a)};
    }
};

TEST_F(GlowTest, HiddenContentLeavesOnlyTheHalo) {
    qk::qkShaderGlow* glow = qk::qkShaderGlow::create();
    const qkColor light(1.0f, 0.5f, 0.0f, 1.0f);
    glow->setGlow(4, light, 0.1f);
    glow->config(engine::Size(8, 8), false);
    clearToMarker();
    drawtest::drawQuad(glow->createWithShader(), glow, picture(), 0, 0, 8, 8);
    // Window row y shows texel row 7 - y.
    EXPECT_EQ(pixel(3, 3), kMarker);
    // Window rows 3 and 4 show texel rows 4 and 3, so both checks fall on the block, whose
    // fragments are discarded when content is hidden.
    EXPECT_EQ(pixel(4, 4), kMarker);
    for (int x : {0, 2, 5, 6}) {
        // At x = 2 three samples hit the block, two along the row and one on a diagonal: (0.484 +
        // 0.297 + 0.484) · 0.1 gives alpha 0.126. At x = 0 none does and alpha is 0.
        const Texel h = halo(x, 7 - 3, 4, light, 0.1f);
        EXPECT_TRUE(gltest::near(rgbaOf(h.r, h.g, h.b, h.a), pixel(x, 3))) << x;
    }
    // The halo's alpha falls off away from the block.
    EXPECT_GT(gltest::channel(pixel(2, 3), 3), gltest::channel(pixel(0, 3), 3));
}

TEST_F(GlowTest, ShownContentKeepsThePictureAndZeroAmountPaintsNoHalo) {
    qk::qkShaderGlow* glow = qk::qkShaderGlow::create();
    glow->setGlow(0, qkColor(1, 1, 1, 1), 1.0f);
    glow->config(engine::Size(0, 0), true);  // no division by zero
    EXPECT_EQ(glow->getTexelWidth(), 0.0f);
    clearToMarker();
    drawtest::drawQuad(glow->createWithShader(), glow, picture(), 0, 0, 8, 8);
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(3, 3)));
    // Outside the block the picture's transparent texels are written, so zeros are expected here
    // rather than the marker.
    EXPECT_TRUE(gltest::near(0x00000000, pixel(0, 0)));
}

TEST_F(EffectsTest, BlendWithoutTextureAsserts) {
    // Must exist before the effect is used, so that the failed assertion is recorded and can be
    // counted.
    testsupport::AssertRecorder asserts;
    qk::qkShaderBlend* blend = qk::qkShaderBlend::create();
    blend->createWithShader();
    blend->updateShader();
    EXPECT_EQ(asserts.entries().size(), 1u);
}

TEST_F(EffectsTest, SettersClampAndGuard) {
    qk::qkShaderHSL* hsl = qk::qkShaderHSL::create();
    hsl->setHSL(2.0f, -3.0f, 0.25f);
    hsl->setContrast(-7);
    // A hue of 2 reads back as 360, while saturation and contrast stop at -1. Lightness was within
    // range and comes back unchanged.
    EXPECT_FLOAT_EQ(hsl->getHue(), 360.0f);
    EXPECT_FLOAT_EQ(hsl->getSaturation(), -1.0f);
    EXPECT_FLOAT_EQ(hsl->getLightness(), 0.25f);
    EXPECT_FLOAT_EQ(hsl->getContrast(), -1.0f);
    qk::qkShaderBlur* b = qk::qkShaderBlur::create();
    // Each axis is guarded on its own: the zero width gives a texel width of 0, while the height
    // of 4 still gives 1/4.
    b->config(engine::Size(0, 4), qk::qkShaderBlur::both);
    EXPECT_EQ(b->getTexelWidth(), 0.0f);
    EXPECT_FLOAT_EQ(b->getTexelHeight(), 0.25f);
    qk::qkShaderAdvanceColor* a = lightness(-250);
    // -250 acts like -100: colour is multiplied by 0 and alpha by 1, with nothing added.
    EXPECT_TRUE(a->getPercentColor().equals(qkColor(0, 0, 0, 1)));
    EXPECT_TRUE(a->getAddingColor().equals(qkColor(0, 0, 0, 0)));
}

// ---- manager ----

using ShaderManagerTest = DrawTest;

TEST_F(ShaderManagerTest, BuildsEveryPrototypeInOrderWithItsLogLines) {
    // Recording has to start before getInstance, because the prototypes and their log lines are
    // made while the manager is set up.
    testsupport::LogRecorder log;
    qk::qkShaderManager::getInstance();
    std::vector<std::string> lines;
    for (const std::string& line : log.lines())
        if (line.find("ADD_SHADER_IN_MANAGER") != std::string::npos) lines.push_back(line);
    const char* classes[] = {"qkShaderGray", "qkShaderAdvanceColor", "qkShaderAppendingColor",
                             "qkShaderBlur", "qkShaderDiffuseColor", "qkShaderDiffuseColor2",
                             "qkShaderHSL",  "qkShaderGlow"};
    ASSERT_EQ(lines.size(), 16u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(lines[2 * i], std::string("ADD_SHADER_IN_MANAGER ") + classes[i] + " BEGIN");
        EXPECT_EQ(lines[2 * i + 1], std::string("ADD_SHADER_IN_MANAGER ") + classes[i] + " END");
    }
    EXPECT_FALSE(log.contains("OpenGL error"));
    EXPECT_EQ(qk::qkShaderManager::count(), 8u);
    // Same order as classes above, since the loop below pairs the two arrays by index.
    const char* names[] = {qk::SHADER_GRAY,    qk::SHADER_ADVANCE,  qk::SHADER_APPEND, qk::SHADER_BLUR,
                           qk::SHADER_DIFFUSE, qk::SHADER_DIFFUSE2, qk::SHADER_HSL,    qk::SHADER_GLOW};
    for (size_t i = 0; i < 8; ++i) {
        qk::qkShaderInterface* e = qk::qkShaderManager::get(names[i]);
        ASSERT_NE(e, nullptr) << names[i];
        EXPECT_EQ(e->getClassName(), classes[i]);
        EXPECT_NE(e->getProgram()->getProgram(), 0u);
        // get adds no reference of its own; a caller that wants to keep the effect has to retain
        // it.
        EXPECT_EQ(e->retainCount(), 1u);  // the manager's only
    }
    EXPECT_EQ(qk::qkShaderManager::get("shader_none"), nullptr);
}

TEST_F(ShaderManagerTest, HandsOutThePrototypeOnlyWhileNobodyHoldsIt) {
    qk::qkShaderInterface* first = qk::qkShaderManager::get(qk::SHADER_ADVANCE);
    // The extra reference marks the prototype as taken, so the next get returns a clone.
    first->retain();  // a sprite takes it
    static_cast<qk::qkShaderAdvanceColor*>(first)->setLightness(100);
    qk::qkShaderInterface* second = qk::qkShaderManager::get(qk::SHADER_ADVANCE);
    ASSERT_NE(second, first);
    // Only the parameters are separate; the clone uses the same compiled program.
    EXPECT_EQ(second->getProgram(), first->getProgram());
    EXPECT_EQ(second->getClassName(), "qkShaderAdvanceColor");
    // The clone starts from the prototype's parameters, and draws like it.
    EXPECT_TRUE(static_cast<qk::qkShaderAdvanceColor*>(second)->getAddingColor().equals(qkColor(1, 1, 1, 0)));
    engine::Texture2D* picture = drawtest::flatTexture(8, 8, 204, 102, 51, 255);
    drawtest::drawQuad(second->getProgram(), second, picture, 0, 0, 8, 8);
    // Lightness 100 multiplies the colour by 0 and adds 1, so the clone draws white from
    // parameters it was never given directly.
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(4, 4)));
    first->release();
    qk::qkShaderInterface* again = qk::qkShaderManager::get(qk::SHADER_ADVANCE);
    EXPECT_EQ(again, first);
    // Released, the prototype is handed out again with the lightness its last holder set: get does
    // not reset parameters, so a new user must set its own.
    EXPECT_TRUE(static_cast<qk::qkShaderAdvanceColor*>(again)->getAddingColor().equals(qkColor(1, 1, 1, 0)));
}

TEST_F(ShaderManagerTest, AddReplacesAndRemoveUnusedKeepsHeldEntries) {
    qk::qkShaderManager::getInstance();
    qk::qkShaderGray* mine = qk::qkShaderGray::create();
    // The name already has an entry, which is replaced although the new effect is of another
    // class; the key, not the class, decides what get finds.
    qk::qkShaderManager::add(mine, qk::SHADER_HSL);
    EXPECT_EQ(qk::qkShaderManager::get(qk::SHADER_HSL)->getClassName(), "qkShaderGray");
    qk::qkShaderInterface* held = qk::qkShaderManager::get(qk::SHADER_GLOW);
    held->retain();
    engine::AutoreleasePool::current().drain();  // mine is now the manager's alone
    // Drops the entries that only the manager references. The glow has the reference taken above
    // and is the one that stays.
    qk::qkShaderManager::removeUnused();
    EXPECT_EQ(qk::qkShaderManager::count(), 1u);
    EXPECT_NE(qk::qkShaderManager::get(qk::SHADER_GLOW), nullptr);
    held->release();
    qk::qkShaderManager::removeAll();
    EXPECT_EQ(qk::qkShaderManager::count(), 0u);
}

// After a context loss every program is built again in the new context; a
// clone shares the rebuilt program and looks its uniforms up again.
TEST_F(ShaderManagerTest, ComingBackToTheForegroundRebuildsSharedPrograms) {
    qk::qkShaderInterface* prototype = qk::qkShaderManager::get(qk::SHADER_APPEND);
    // Without this reference the second get would return the prototype itself, and there would be
    // no clone to test.
    prototype->retain();
    auto* clone = static_cast<qk::qkShaderAppendingColor*>(qk::qkShaderManager::get(qk::SHADER_APPEND));
    clone->retain();
    clone->setAppendingColor(qkColor(0, 1, 0, 1));
    // Never added to the manager, so it has to recover through its own reaction to the
    // notification.
    qk::qkShaderGray* own = qk::qkShaderGray::create();
    own->createWithShader();

    // The old context goes first, then a new one is made, and only then is the notification
    // posted: programs can be built only with a current context.
    m_context.reset();
    gltest::GLTest::SetUp();  // a new context, as after a loss
    engine::ShaderCache::getInstance()->reloadDefaultShaders();
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");

    // The clone must follow the prototype to the rebuilt program, since both shared the lost one.
    EXPECT_EQ(clone->getProgram(), prototype->getProgram());
    EXPECT_NE(clone->getProgram()->getProgram(), 0u);
    engine::Texture2D* picture = drawtest::flatTexture(8, 8, 204, 102, 51, 255);
    drawtest::drawQuad(clone->getProgram(), clone, picture, 0, 0, 8, 8);
    // The appended green has weight 1 and covers the picture fully; seeing it proves that the
    // clone's colour reached the new program's uniforms.
    EXPECT_TRUE(gltest::near(0x00FF00FF, pixel(4, 4)));
    // Placed beside the first quad, over x from 8 to 16, so that each effect has its own pixels to
    // check.
    drawtest::drawQuad(own->getProgram(), own, picture, 8, 0, 8, 8);
    EXPECT_TRUE(gltest::near(rgbaOf(0.497f, 0.497f, 0.497f, 1), pixel(12, 4)));
    clone->release();
    prototype->release();
}

}  // namespace
