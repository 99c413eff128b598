// Texture regions and the 2D sprite: pixel rectangles to texture coordinates
// and back, tiles, scrolling, corners and dirty flags, and what the batch
// draws from them.
#include <cmath>
#include <vector>

#include "DrawTestSupport.h"
#include "draw/qkSprite2D.h"
#include "draw/qkSprite2DBatch.h"
#include "draw/qkTexture2DRegion.h"
#include "engine/scene/Director.h"
#include "math/qkMath.h"

using drawtest::DrawTest;
using qk::qkSprite2D;
using qk::qkSprite2DBatch;
using qk::qkTexture2DRegion;

namespace {

using S = qkSprite2D;

// Shared fixture for region and sprite tests; the drawing surface and pixel readback come from
// DrawTest.
class RegionTest : public DrawTest {
protected:
    // The sides differ, so a U divided by the height or a V by the width gives a wrong number.
    // Both are powers of two, which keeps quotients such as 16/256 = 0.0625 exact in a float.
    engine::Texture2D* wide() { return drawtest::flatTexture(256, 128, 9, 9, 9, 255); }
};

TEST_F(RegionTest, PixelRectanglesMapToCoordinatesAndBack) {
    struct Row {
        int x, y, w, h;
        bool rotated;
        float u, v, u2, v2;
    };
    // U2 is (x + w) / 256 and V2 is (y + h) / 128, so the first row ends at 80/256 = 0.3125 and
    // 96/128 = 0.75. A rotated region swaps the spans: 32x64 at (16, 32) reaches 16 + 64 = 80
    // across and 32 + 32 = 64 down. The square row cannot show that swap, the 32x64 row does.
    const Row rows[] = {
        {16, 32, 64, 64, false, 0.0625f, 0.25f, 0.3125f, 0.75f},
        {16, 32, 64, 64, true, 0.0625f, 0.25f, 80 / 256.0f, 96 / 128.0f},
        {16, 32, 32, 64, true, 0.0625f, 0.25f, 80 / 256.0f, 64 / 128.0f},
        {0, 0, 256, 128, false, 0, 0, 1, 1},
        {255, 127, 1, 1, false, 255 / 256.0f, 127 / 128.0f, 1, 1},
    };
    engine::Texture2D* texture = wide();
    for (const Row& r : rows) {
        qkTexture2DRegion region;
        ASSERT_TRUE(region.setTexture(texture, r.x, r.y, r.w, r.h, r.rotated));
        EXPECT_FLOAT_EQ(region.getU(), r.u) << r.x << "," << r.y << "," << r.w << "," << r.h;
        EXPECT_FLOAT_EQ(region.getV(), r.v);
        EXPECT_FLOAT_EQ(region.getU2(), r.u2);
        EXPECT_FLOAT_EQ(region.getV2(), r.v2);
        EXPECT_EQ(region.isRotated(), r.rotated);
        if (!r.rotated) {
            // Starting at -1 makes an output that getRegion leaves unwritten fail the comparisons.
            int x = -1, y = -1, w = -1, h = -1;
            ASSERT_TRUE(region.getRegion(x, y, w, h));
            EXPECT_EQ(x, r.x);
            EXPECT_EQ(y, r.y);
            EXPECT_EQ(w, r.w);
            EXPECT_EQ(h, r.h);
            EXPECT_EQ(region.getRegionWidth(), r.w);
            EXPECT_EQ(region.getRegionHeight(), r.h);
        }
    }
}

TEST_F(RegionTest, NullTexturesAndRegionsAreRefused) {
    qkTexture2DRegion region;
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_FALSE(region.getRegion(x, y, w, h));
    EXPECT_FALSE(region.setTexture(nullptr));
    EXPECT_FALSE(region.setRegion(0, 0, 4, 4, false));
    EXPECT_FALSE(region.setTextureRegion(nullptr));
    EXPECT_FALSE(region.setTextureRegion(&region));  // no texture of its own
    EXPECT_EQ(qkTexture2DRegion::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(qkTexture2DRegion::createWithFile("no/such.png"), nullptr);
    // Even with no texture the outputs are written: the original region reads as the full 0..1
    // range, not as the -1 seeds.
    float ox = -1, oy = -1, ow = -1, oh = -1;
    region.getOriRegion(ox, oy, ow, oh);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    EXPECT_EQ(ow, 1);
    EXPECT_EQ(oh, 1);
}

TEST_F(RegionTest, ClassNameAndInstanceOf) {
    qkTexture2DRegion* region = qkTexture2DRegion::createWithTexture(wide());
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->getClassName(), "qkTexture2DRegion");
    // instanceOf hands back the object's own pointer for its class name or an ancestor's, and null
    // for a class it does not belong to.
    EXPECT_EQ(region->instanceOf("qkTexture2DRegion"), region);
    EXPECT_EQ(region->instanceOf("qkObject"), region);
    EXPECT_EQ(region->instanceOf("qkSprite2D"), nullptr);
}

TEST_F(RegionTest, SubRegionsCountFromTheOtherRegionAndFollowItsFlip) {
    engine::Texture2D* texture = wide();
    qkTexture2DRegion* outer = qkTexture2DRegion::createWithTexture(texture, 16, 32, 64, 64);
    // The offset is added to the outer region's corner, not to the texture's: 16 + 8 = 24 and 32 +
    // 4 = 36.
    qkTexture2DRegion* inner = qkTexture2DRegion::createWithTextureRegion(outer, 8, 4, 16, 8);
    ASSERT_NE(inner, nullptr);
    int x, y, w, h;
    inner->getRegion(x, y, w, h);
    EXPECT_EQ(x, 24);
    EXPECT_EQ(y, 36);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    // Without a rectangle the new region takes over the whole of the other one and points at the
    // same texture.
    qkTexture2DRegion* copy = qkTexture2DRegion::createWithTextureRegion(outer);
    EXPECT_FLOAT_EQ(copy->getU2(), outer->getU2());
    EXPECT_EQ(copy->getTexture(), texture);
}

TEST_F(RegionTest, SplitCoversWholeTilesFromTheTopLeft) {
    qkTexture2DRegion* region = qkTexture2DRegion::createWithTexture(wide(), 0, 0, 100, 64);
    int rows = -1, columns = -1;
    // Partial tiles are dropped: 100 / 32 gives 3 columns with 4 pixels left over, and 64 / 32
    // gives 2 rows.
    auto* tiles = region->split(32, 32, rows, columns);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
    ASSERT_EQ(tiles->size(), 6u);
    // Tiles come row by row, so the tile at row r and column c has index r * columns + c.
    const int expect[6][2] = {{0, 0}, {32, 0}, {64, 0}, {0, 32}, {32, 32}, {64, 32}};
    for (size_t i = 0; i < 6; ++i) {
        int x, y, w, h;
        tiles->at(i)->getRegion(x, y, w, h);
        EXPECT_EQ(x, expect[i][0]) << i;
        EXPECT_EQ(y, expect[i][1]) << i;
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 32);
        EXPECT_EQ(tiles->at(i)->retainCount(), 1u);  // the array holds the only reference
    }
    // Flipped regions split over the same pixels.
    region->flip(true, true);
    // After the flip U runs from high to low, yet the counts stay positive and match those of the
    // unflipped region.
    tiles = region->split(32, 32, rows, columns);
    EXPECT_EQ(tiles->size(), 6u);
    EXPECT_EQ(rows, 2);
    // A tile side of zero or less yields an empty array, not null, with both counts reset to 0, so
    // callers can loop over the result without a special case.
    for (int side : {0, -5}) {
        tiles = region->split(side, 32, rows, columns);
        EXPECT_EQ(tiles->size(), 0u);
        EXPECT_EQ(rows, 0);
        EXPECT_EQ(columns, 0);
        tiles = region->split(32, side, rows, columns);
        EXPECT_EQ(tiles->size(), 0u);
    }
    // The static form splits the whole texture: 256 / 128 = 2 columns by 128 / 64 = 2 rows.
    tiles = qkTexture2DRegion::split(wide(), 128, 64, rows, columns);
    EXPECT_EQ(tiles->size(), 4u);
}

TEST_F(RegionTest, ScrollKeepsTheWidthAndTheDividendsSign) {
    struct Row {
        float u, u2, d, expectU, expectU2;
    };
    // The start coordinate wraps as fmod does and the end is start plus the old width. 0.9 + 0.25
    // = 1.15 wraps to 0.15 and ends at 0.25; 0.1 - 0.25 stays at -0.15 because fmod keeps the
    // sign. In the last row 2.5 wraps to 0.5 and the end is 1.0; wrapping the end by itself would
    // turn 0.5 + 2.5 = 3.0 into 0 and lose the width.
    const Row rows[] = {
        {0.9f, 1.0f, 0.25f, 0.15f, 0.25f}, {0.1f, 0.3f, -0.25f, -0.15f, 0.05f}, {0.0f, 0.5f, 2.5f, 0.5f, 1.0f}};
    for (const Row& r : rows) {
        qkTexture2DRegion region;
        region.setTexture(wide(), r.u, 0.2f, r.u2, 0.4f);
        region.scroll(r.d, 0);
        EXPECT_NEAR(region.getU(), r.expectU, 1e-6) << r.u << " by " << r.d;
        EXPECT_NEAR(region.getU2(), r.expectU2, 1e-6);
        EXPECT_FLOAT_EQ(region.getV(), 0.2f);  // dy 0 leaves V alone
        // V follows the same rule on its own axis, here from 0.2 with a height of 0.2.
        region.scroll(0, r.d);
        EXPECT_NEAR(region.getV(), std::fmod(0.2f + r.d, 1.0f), 1e-6);
        EXPECT_NEAR(region.getV2() - region.getV(), 0.2f, 1e-6);
    }
}

// ---- the 2D sprite ----

TEST_F(RegionTest, FreshSpriteIsWhiteWithTheDefaultBlend) {
    qkSprite2D sprite;
    const qk::qkColor c = sprite.getColor();
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 1);
    EXPECT_FLOAT_EQ(c.b, 1);
    // The alpha read back through getColor is one step below full, although the corner byte
    // checked below is 255. Code that compares a colour with what it set has to allow for this.
    EXPECT_FLOAT_EQ(c.a, 254 / 255.0f);
    EXPECT_EQ(sprite.getBlendSrc(), 1);
    EXPECT_EQ(sprite.getBlendDst(), 0x0303);
    EXPECT_EQ(sprite.getScaleX(), 1);
    EXPECT_FALSE(sprite.isDirty());
    EXPECT_EQ(sprite.getQuad().tl.colors.a, 255);
}

TEST_F(RegionTest, CornersCarryTheRegionsCoordinatesUnrotatedAndRotated) {
    engine::Texture2D* texture = wide();
    qkSprite2D sprite;
    ASSERT_TRUE(sprite.setTexture(texture, 16, 32, 64, 64));
    const float u = 0.0625f, v = 0.25f, u2 = 0.3125f, v2 = 0.75f;
    // Each corner takes five floats, with x and y at offsets 0 and 1 and U and V at 3 and 4.
    // peekVertices shows the array as it stands, without the rebuild that getVertices does.
    const float* c = sprite.peekVertices();
    // Corners run lower left, upper left, upper right, lower right. V grows downwards in the
    // texture while y grows upwards, so the lower corners carry v2.
    const float unrotated[8] = {u, v2, u, v, u2, v, u2, v2};
    for (int n = 0; n < 4; ++n) {
        EXPECT_FLOAT_EQ(c[n * 5 + 3], unrotated[n * 2]) << "corner " << n + 1;
        EXPECT_FLOAT_EQ(c[n * 5 + 4], unrotated[n * 2 + 1]) << "corner " << n + 1;
    }
    // Setting a texture also sizes the sprite to its region and puts the origin in the middle, 64
    // / 2 = 32.
    EXPECT_EQ(sprite.getOriginX(), 32);
    EXPECT_EQ(sprite.getWidth(), 64);

    qkTexture2DRegion rotated;
    rotated.setTexture(texture, 16, 32, 32, 64, true);
    qkSprite2D turned;
    turned.setTextureRegion(&rotated);
    c = turned.peekVertices();
    const float ru2 = rotated.getU2(), rv2 = rotated.getV2();
    // A rotated region shifts the coordinates by one corner: each corner holds what the next one
    // holds in the unrotated layout, so corner 1 gets (u, v) where it had (u, v2).
    const float expect[8] = {u, v, ru2, v, ru2, rv2, u, rv2};
    for (int n = 0; n < 4; ++n) {
        EXPECT_FLOAT_EQ(c[n * 5 + 3], expect[n * 2]) << "corner " << n + 1;
        EXPECT_FLOAT_EQ(c[n * 5 + 4], expect[n * 2 + 1]) << "corner " << n + 1;
    }
    turned.setSize(10, 20);  // a rotated region stores the size swapped
    EXPECT_EQ(turned.getWidth(), 20);
    EXPECT_EQ(turned.getHeight(), 10);
}

TEST_F(RegionTest, CornersFollowWithoutTheDirtyFlagUntilTurnedOrScaled) {
    qkSprite2D sprite;
    sprite.setTexture(wide(), 0, 0, 10, 20);
    EXPECT_TRUE(sprite.isDirty());  // the origin moved to the centre
    // getVertices rebuilds the corners and clears the flag, which gives the next checks a known
    // start.
    sprite.getVertices();
    // With no rotation and a scale of 1, moving or resizing writes the four corners directly, so
    // nothing is left to rebuild.
    sprite.setBounds(5, 6, 10, 20);
    EXPECT_FALSE(sprite.isDirty());
    sprite.translate(1, 2);
    sprite.setSize(4, 8);
    sprite.setPosition(10, 10);
    EXPECT_FALSE(sprite.isDirty());
    // Position (10, 10) and size 4 x 8 put the far corner at (14, 18). peekVertices reads it
    // below, which proves the corners were current without a rebuild.
    const float boxed[8] = {10, 10, 10, 18, 14, 18, 14, 10};
    for (int n = 0; n < 4; ++n) {
        EXPECT_FLOAT_EQ(sprite.peekVertices()[n * 5], boxed[n * 2]) << n;
        EXPECT_FLOAT_EQ(sprite.peekVertices()[n * 5 + 1], boxed[n * 2 + 1]) << n;
    }
    engine::Rect box;
    sprite.getBoundingRectangle(&box);
    EXPECT_EQ(box.origin.x, 10);
    EXPECT_EQ(box.size.height, 8);
    // A null output is accepted; the call just has to return.
    sprite.getBoundingRectangle(nullptr);

    sprite.setOrigin(2, 4);  // the origin alone marks dirty (it moves a turn)
    EXPECT_TRUE(sprite.isDirty());
    sprite.getVertices();
    EXPECT_FALSE(sprite.isDirty());
    sprite.setRotation(90);
    EXPECT_TRUE(sprite.isDirty());
    sprite.getVertices();
    sprite.setBounds(10, 10, 4, 8);  // turned: the box stays dirty
    EXPECT_TRUE(sprite.isDirty());
    // The corners are pending here, so they must be read with getVertices; peekVertices would show
    // the old ones. The lower-left corner lies (-2, -4) from the pivot, and a quarter turn makes
    // that (4, -2).
    const float* c = sprite.getVertices();
    // A quarter turn about (12, 14): lower-left (10, 10) goes to (16, 12).
    EXPECT_NEAR(c[S::X1], 16, 1e-4);
    EXPECT_NEAR(c[S::Y1], 12, 1e-4);
    sprite.setRotation(0);
    sprite.setScale(2, 1);
    // Clears the flag raised by the rotation and scale, so the check below sees the effect of
    // setSize alone. The size is unchanged, but a scale other than 1 still marks the sprite dirty.
    sprite.getVertices();
    sprite.setSize(4, 8);
    EXPECT_TRUE(sprite.isDirty());
}

TEST_F(RegionTest, Rotate90MovesCoordinatesOneCornerOnAndFourTimesBack) {
    qkSprite2D sprite;
    sprite.setTexture(wide(), 16, 32, 64, 64);
    // A copy is needed because peekVertices returns a pointer into the sprite's live array, which
    // the turns below change in place.
    std::vector<float> before(sprite.peekVertices(), sprite.peekVertices() + S::kVertexFloats);
    sprite.rotate90(true);
    const float* c = sprite.peekVertices();
    EXPECT_EQ(c[S::U1], before[S::U4]);
    EXPECT_EQ(c[S::V1], before[S::V4]);
    EXPECT_EQ(c[S::U2], before[S::U1]);
    EXPECT_EQ(c[S::V3], before[S::V2]);
    sprite.rotate90(false);
    // Turning moves the floats between corners without computing on them, so exact equality holds,
    // and c keeps showing the current values.
    EXPECT_EQ(std::vector<float>(c, c + S::kVertexFloats), before);
    for (bool clockwise : {true, false}) {
        for (int i = 0; i < 4; ++i) sprite.rotate90(clockwise);
        EXPECT_EQ(std::vector<float>(c, c + S::kVertexFloats), before) << clockwise;
    }
    sprite.rotate90(false);
    EXPECT_EQ(c[S::U1], before[S::U2]);
    EXPECT_EQ(c[S::V4], before[S::V1]);
}

TEST_F(RegionTest, FlipAndScrollMoveTheCornersCoordinates) {
    qkSprite2D sprite;
    sprite.setTexture(wide(), 16, 32, 64, 64);
    sprite.flip(true, false);
    const float* c = sprite.peekVertices();
    EXPECT_FLOAT_EQ(c[S::U1], 0.3125f);
    EXPECT_FLOAT_EQ(c[S::U3], 0.0625f);
    // The flip swaps the region's own U and U2 as well as the corners, so getU now returns the
    // former right edge.
    EXPECT_FLOAT_EQ(sprite.getU(), 0.3125f);
    sprite.flip(true, true);
    EXPECT_FLOAT_EQ(c[S::U1], 0.0625f);
    EXPECT_FLOAT_EQ(c[S::V1], 0.25f);
    EXPECT_FLOAT_EQ(c[S::V2], 0.75f);
    sprite.flip(false, true);

    qkSprite2D scrolled;
    // Float arguments select the overload that takes texture coordinates instead of pixels.
    scrolled.setTexture(wide(), 0.9f, 0.5f, 1.0f, 0.75f);
    scrolled.scroll(0.25f, 0);
    c = scrolled.peekVertices();
    EXPECT_NEAR(c[S::U1], 0.15f, 1e-6);
    EXPECT_NEAR(c[S::U2], 0.15f, 1e-6);
    EXPECT_NEAR(c[S::U3], 0.25f, 1e-6);
    EXPECT_NEAR(c[S::U4], 0.25f, 1e-6);
    // V goes from 0.5 to 1.0 and wraps to 0; V2 is that plus the old height, 0.25.
    scrolled.scroll(0, 0.5f);
    EXPECT_NEAR(c[S::V1], 0.25f, 1e-6);  // V2 at the lower corners
    EXPECT_NEAR(c[S::V2], 0.0f, 1e-6);
}

TEST_F(RegionTest, ColourOpacityAndTheAlphaFactorOfADraw) {
    qkSprite2D sprite;
    sprite.setTexture(wide());
    sprite.setColor(1.0f, 0.5f, 0.25f, 1.0f);
    // Channels are truncated to bytes, not rounded: 0.5 x 255 = 127.5 gives 127 and 0.25 x 255 =
    // 63.75 gives 63.
    EXPECT_EQ(sprite.getQuad().tr.colors.g, 127);
    EXPECT_EQ(sprite.getQuad().bl.colors.b, 63);
    // Opacity replaces the alpha byte and leaves red, green and blue as they were; they are not
    // multiplied by it.
    sprite.setOpacity(0.5f);
    EXPECT_EQ(sprite.getQuad().tr.colors.r, 255);
    EXPECT_EQ(sprite.getQuad().tr.colors.g, 127);
    EXPECT_EQ(sprite.getQuad().tr.colors.a, 127);
    sprite.setColor(qk::qkColor(1, 1, 1, 1));
    qkSprite2DBatch* batch = qkSprite2DBatch::create(4);
    batch->begin();
    // The factor applies to this draw alone. Restoring the colour through getColor would bring the
    // alpha byte back as 254, so the check on 255 below catches that.
    sprite.draw(batch, 0.5f);
    EXPECT_NEAR(batch->getCurrentBuffer()->getQuads()[0].tl.colors.a, 127, 1);  // 254/255 x 0.5
    EXPECT_EQ(sprite.getQuad().tl.colors.a, 255);                               // restored byte for byte
    EXPECT_FLOAT_EQ(sprite.getColor().a, 254 / 255.0f);
    batch->end();
}

TEST_F(RegionTest, CopiesShareTheTextureAndTheProgram) {
    engine::Texture2D* texture = wide();
    const unsigned before = texture->retainCount();
    qkSprite2D sprite;
    sprite.setTexture(texture, 0, 0, 8, 8);
    sprite.setProgram(engine::ShaderCache::getInstance()->programForKey("ShaderPositionTextureColor"));
    sprite.setPosition(3, 4);
    {
        qkSprite2D copy(sprite);
        // Each sprite holds its own reference to the texture: one for the original and one for the
        // copy.
        EXPECT_EQ(texture->retainCount(), before + 2);
        EXPECT_EQ(copy.getX(), 3);
        EXPECT_EQ(copy.getProgram(), sprite.getProgram());
        qkSprite2D other;
        EXPECT_TRUE(other.setSprite(&copy));
        EXPECT_EQ(other.getY(), 4);
        EXPECT_FALSE(other.setSprite(nullptr));
    }
    // Both sprites of the inner block are destroyed by now and have given back their references,
    // leaving the first sprite's.
    EXPECT_EQ(texture->retainCount(), before + 1);
    qkSprite2D changed;
    changed.setTexture(texture, 0, 0, 8, 8);
    changed.setPosition(5, 5);
    // The position survives the change while the size comes from the new region. getColor and
    // getQuad can disagree afterwards: the first reads the cleared corners, the second still has
    // its bytes.
    changed.changeTextureRegion(qkTexture2DRegion::createWithTexture(texture, 0, 0, 16, 4));
    EXPECT_EQ(changed.getX(), 5);
    EXPECT_EQ(changed.getWidth(), 16);
    EXPECT_FLOAT_EQ(changed.getColor().a, 0);  // the corners were cleared
    EXPECT_EQ(changed.getQuad().tl.colors.a, 255);
}

// ---- pixels ----

TEST_F(RegionTest, RegionOfTheTopLeftQuadrantDrawsItsColour) {
    engine::Texture2D* quadrants = drawtest::makeTexture(2, 2, gltest::quadrantPixels());
    qkTexture2DRegion* topLeft = qkTexture2DRegion::createWithTexture(quadrants, 0, 0, 1, 1);
    qkTexture2DRegion* bottomRight = qkTexture2DRegion::createWithTexture(quadrants, 1, 1, 1, 1);
    qkSprite2DBatch* batch = qkSprite2DBatch::create(8);
    batch->begin();
    batch->draw(topLeft, 0, 0, 16, 16);
    batch->draw(bottomRight, 16, 0, 0, 0, 16, 16, 1, 1, 0);
    // The cast picks the region overload, as a bare nullptr would fit the sprite overload too. A
    // null region draws nothing, so its square stays clear in the last check.
    batch->draw(static_cast<qkTexture2DRegion*>(nullptr), 0, 16, 16, 16);
    batch->end();
    // Samples near the edges as well as in the middle show any colour bleeding in from a
    // neighbouring texel.
    for (int x : {1, 8, 14})
        for (int y : {1, 8, 14}) {
            EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(x, y))) << x << "," << y;
            EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(x + 16, y))) << x << "," << y;
        }
    EXPECT_TRUE(gltest::near(0x00000000, pixel(8, 24)));
}

TEST_F(RegionTest, SpritesDrawUprightAndTurned) {
    engine::Texture2D* quadrants = drawtest::makeTexture(2, 2, gltest::quadrantPixels());
    qkSprite2D sprite;
    sprite.setTexture(quadrants);
    sprite.setSize(32, 32);
    sprite.setOrigin(16, 16);
    qkSprite2DBatch* batch = qkSprite2DBatch::create(8);
    batch->begin();
    batch->draw(&sprite);
    batch->draw(static_cast<qkSprite2D*>(nullptr));
    batch->end();
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(8, 24)));  // red top-left
    EXPECT_TRUE(gltest::near(0x00FF00FF, pixel(24, 24)));
    EXPECT_TRUE(gltest::near(0x0000FFFF, pixel(8, 8)));
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(24, 8)));

    // Wipes the first drawing, so the checks below cannot pass on leftover pixels.
    clearToMarker();
    // Red at (8, 24) lies (-8, 8) from the centre (16, 16); the turn makes that (-8, -8), which is
    // pixel (8, 8).
    sprite.setRotation(90);  // a quarter turn counter-clockwise about the centre
    batch->begin();
    sprite.draw(batch);
    batch->end();
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(8, 8)));   // red now bottom-left
    EXPECT_TRUE(gltest::near(0x00FF00FF, pixel(8, 24)));  // green top-left
    EXPECT_TRUE(gltest::near(0x0000FFFF, pixel(24, 8)));
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(24, 24)));
}

TEST_F(RegionTest, CreateWithSizeReadsBackZeroAlsoWithPowerOfTwoSides) {
    for (bool powerOfTwo : {false, true}) {
        engine::Texture2D::setNonPowerOfTwoDisabledForTests(powerOfTwo);
        qkTexture2DRegion* region = qkTexture2DRegion::createWithSize(10, 12);
        // Reset before the first ASSERT, which returns from the test on failure and would leave
        // this global switch on for later tests.
        engine::Texture2D::setNonPowerOfTwoDisabledForTests(false);
        ASSERT_NE(region, nullptr);
        ASSERT_NE(region->getTexture(), nullptr);
        // With the switch on, 10 and 12 both grow to 16, while the region keeps the requested 10 x
        // 12.
        EXPECT_EQ(region->getTexture()->getPixelsWide(), powerOfTwo ? 16u : 10u);
        EXPECT_EQ(region->getTexture()->getPixelsHigh(), powerOfTwo ? 16u : 12u);
        int x, y, w, h;
        region->getRegion(x, y, w, h);
        EXPECT_EQ(w, 10);
        EXPECT_EQ(h, 12);
        // An opaque yellow background cannot be mistaken for the zero pixels expected from the new
        // texture.
        glClearColor(1, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        qkSprite2D sprite;
        sprite.setTextureRegion(region);
        sprite.setBounds(0, 0, 32, 32);
        // ONE, ZERO overwrites the target with the source. A blend that keeps part of the target
        // would let yellow show through transparent pixels and hide what the texture holds.
        sprite.setBlendFunc(GL_ONE, GL_ZERO);
        qkSprite2DBatch* batch = qkSprite2DBatch::create(4);
        batch->begin();
        batch->draw(&sprite);
        batch->end();
        for (int p : {1, 16, 30}) EXPECT_TRUE(gltest::near(0x00000000, pixel(p, p))) << powerOfTwo << " " << p;
    }
    EXPECT_EQ(qkTexture2DRegion::createWithSize(0, 10), nullptr);
    EXPECT_EQ(qkTexture2DRegion::createWithSize(10, -1), nullptr);
}

TEST_F(RegionTest, CreateWithSizeCoversThePixelsWhateverTheScale) {
    engine::Director::getInstance()->setContentScaleFactor(2);
    qkTexture2DRegion* region = qkTexture2DRegion::createWithSize(10, 5);
    // The scale belongs to a shared singleton, so it is put back before an ASSERT can leave the
    // test.
    engine::Director::getInstance()->setContentScaleFactor(1);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->getTexture()->getPixelsWide(), 20u);
    // At scale 2 a width of 10 becomes 20 pixels. Treating the 10 as pixels would end the region
    // at 10/20 = 0.5 instead of 1.
    EXPECT_FLOAT_EQ(region->getU2(), 1);
    EXPECT_FLOAT_EQ(region->getV2(), 1);
}

}  // namespace
