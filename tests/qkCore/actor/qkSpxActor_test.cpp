// Animated-sprite files: small SPX3, SPRX and GRM files written here (one
// writer per format) and read back field by field; playback timing; the data
// cache; engine-space rectangles; what a frame draws; and damaged files,
// which must fail cleanly.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "actor/qkSpxActor.h"
#include "draw/qkSprite2DBatch.h"
#include "draw/qkTexture2DRegion.h"
#include "engine/sprites/Image.h"
#include "engine/sprites/TextureCache.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "support/TestSupport.h"

using qk::qkAnimatedSprite2D;
using qk::qkAnimatedSprite2DData;
using qk::qkAnimatedSprite2DDataCache;
using qk::qkASTileElement;

namespace {

// Bytes in one byte order.
struct Bytes {
    // Applies to s16 and s32 only; single bytes and the length prefix of str() are the same in
    // both orders.
    bool big = false;
    std::string s;
    // Keeps the low 8 bits, so negative values may be passed. Returning the object lets a whole
    // record be written as one chain.
    Bytes& u8(int v) {
        s.push_back(char(v & 0xFF));
        return *this;
    }
    // Negative numbers go out in two's complement: -3 becomes FF FD in big order and FD FF in
    // little.
    Bytes& s16(int v) { return big ? u8(v >> 8).u8(v) : u8(v).u8(v >> 8); }
    // The wide parameter accepts signed and unsigned 32-bit values alike; only the low 32 bits are
    // written.
    Bytes& s32(int64_t v) {
        return big ? u8(int(v >> 24)).u8(int(v >> 16)).u8(int(v >> 8)).u8(int(v))
                   : u8(int(v)).u8(int(v >> 8)).u8(int(v >> 16)).u8(int(v >> 24));
    }
    Bytes& raw(const std::string& text) {
        s += text;
        return *this;
    }
    // The length comes first, 7 bits per byte with the lowest group first, and the high bit says
    // that another byte follows: 200 is written as C8 01. The loop tests at its end so that an
    // empty string still gets its one length byte, 0.
    Bytes& str(const std::string& text) {
        size_t n = text.size();
        do {
            u8(int((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            n >>= 7;
        } while (n);
        return raw(text);
    }
    // Takes corners, not a size. Readers that count both corners as inside get a width of x2 - x1
    // + 1.
    Bytes& rect(int x1, int y1, int x2, int y2) { return s16(x1).s16(y1).s16(x2).s16(y2); }
};

// SPX3: two bitmaps (ids 0 and 2), a list tile set on bitmap 2 and a grid
// tile set on bitmap 0, two frames, a timed and an untimed action.
std::string spx3(int version = 12, int kind = 1, int tileSetOfElement = 0, int tileOfElement = 1, int frameOfItem = 1) {
    // Each parameter replaces a single field, so a test can put one value out of range and keep
    // the rest of the file valid. SPX3 is written in big order throughout.
    Bytes b{true, {}};
    b.raw("SPX3").u8(version);
    // The bitmap count, then three numbers per bitmap: the id and two extras. The ids 0 and 2
    // differ from the indices 0 and 1, which shows whether a reader mixes them up.
    b.s16(2).s16(0).s16(7).s16(8).s16(2).s16(0).s16(0);
    b.s16(2);
    // A set of type 2 lists its tiles as rectangles. It refers to its bitmap by id, so 2 here
    // means the bitmap at index 1.
    b.u8(2).s16(2).s16(2).rect(0, 0, 15, 7).rect(16, 0, 23, 3);
    // A set of type 1 has four grid numbers in place of a tile list.
    b.u8(1).s16(0).s16(1).s16(2).s16(3).s16(4);
    b.s16(2);
    // frame 0: id 70000 (stored whole), bounds, two elements, one collide rectangle
    b.s32(70000).rect(-8, -16, 7, -1).s16(2);
    // Kind, id, tile set, tile, transform, x and y. The id 65541 is 65536 + 5 and so does not fit
    // 16 bits.
    b.u8(kind).s32(65541).s16(tileSetOfElement).s16(tileOfElement).u8(5).s16(-3).s16(4);
    b.u8(1).s32(2).s16(0).s16(0).u8(0).s16(0).s16(0);
    b.s16(1).rect(1, 2, 3, 4);
    // frame 1: nothing in it
    b.s32(1).rect(0, 0, 0, 0).s16(0).s16(0);
    b.s16(2);
    // The byte after the name says whether the items are timed. Here it is 1, so the three items
    // are pairs of frame and duration, the second with a negative duration.
    b.str("walk").u8(1).rect(0, 0, 9, 9).s16(3).s16(0).s16(100).s16(frameOfItem).s16(-5).s16(0).s16(30);
    // With the byte at 0 the items are frame numbers alone; a reader expecting pairs would run
    // past the end.
    b.str("idle").u8(0).rect(0, 0, 0, 0).s16(2).s16(1).s16(0);
    return b.s;
}

// SPRX: three tiles, one frame of two elements, one timed action.
std::string sprx(bool bigEndian, int version = 34, int tileOfElement = 2) {
    Bytes b{bigEndian, {}};
    // The last header byte tells the byte order, 1 for big, so the reader has to know it before it
    // reads any wider number.
    b.raw("SPRX").u8(version).u8(bigEndian ? 1 : 0);
    // The count and then x, y, width and height of each tile. These are sizes and not corners,
    // unlike the rectangles of the other two formats.
    b.s32(3).s16(0).s16(0).s16(8).s16(8).s16(8).s16(0).s16(8).s16(8).s16(0).s16(8).s16(16).s16(4);
    b.s32(1);
    // Counts of what follows the bounds: two elements, one rectangle and one pair of numbers.
    b.s32(2).s32(1).s32(1);
    b.s16(-10).s16(6).s16(-4).s16(12);  // top, bottom, left, right
    // Tile, x, y and a 16-bit transform. 0x107 has a bit above the low eight, which must not reach
    // the stored value.
    b.s16(tileOfElement).s16(-4).s16(-10).s16(0x107);
    b.s16(0).s16(0).s16(0).s16(0);
    b.s16(1).s16(2).s16(3).s16(4);
    b.s16(9).s16(9);
    b.s32(1);
    // Two timed items, each a frame and a duration; both show frame 0, so only the durations
    // differ.
    b.s32(2).u8(1).s32(77).s16(0).s16(40).s16(0).s16(60);
    return b.s;
}

// GRM: one bitmap of two tiles, two actions of 3 and 1 frames.
std::string grm(const std::string& picture = "hero_pic.png", int keyOfSecond = 2, int tileSetOfElement = 0) {
    // The default order is little, which is what GRM uses here.
    Bytes b;
    // The picture is named in the file itself, and its tiles follow as inclusive corners: 16 x 8
    // and 4 x 12.
    b.s16(1).str(picture).s16(2).rect(0, 0, 15, 7).rect(16, 0, 19, 11);
    b.s16(2);
    b.str("run").s16(3);
    // key 0: an attack and a collide rectangle, a point, two elements
    b.s16(0).s16(1).rect(0, 0, 9, 9).s16(1).rect(2, 2, 5, 5).s16(1).s32(7).s32(8).s16(2);
    // Tile set, tile, x, y and a 32-bit flag word. The low three bits of 0x45 are 5, those of
    // 0x811 are 1, so the two elements test different transforms.
    b.s16(tileSetOfElement).s16(0).s16(1).s16(2).s32(0x45).u8(0);
    b.s16(0).s16(1).s16(3).s16(4).s32(0x811).u8(0);
    // A key starts with its time, then the counts of attack rectangles, collide rectangles, points
    // and elements. The time is a parameter so that a test can make it run backwards.
    b.s16(keyOfSecond).s16(0).s16(0).s16(0).s16(1);
    b.s16(0).s16(1).s16(0).s16(0).s32(0).u8(0);
    b.s16(3).s16(0).s16(0).s16(0).s16(0);
    b.str("fall").s16(1);
    b.s16(5).s16(0).s16(0).s16(0).s16(0);
    return b.s;
}

// The data cache is shared by the whole process, so it is emptied on both sides of a test;
// otherwise data loaded under the same path would be found again.
class SpxTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (!m_context) return;
        qkAnimatedSprite2DDataCache::purage();
    }
    void TearDown() override {
        qkAnimatedSprite2DDataCache::purage();
        DrawTest::TearDown();
    }
    // A picture cached under name, as if it were a file: the left half red,
    // the right half green.
    static void picture(const std::string& name, int w = 24, int h = 12) {
        // The default of 24 x 12 covers the tiles the writers above place on a picture: x reaches
        // 23 and y reaches 11.
        std::vector<uint8_t> rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                rgba.insert(rgba.end(), {uint8_t(x < w / 2 ? 255 : 0), uint8_t(x < w / 2 ? 0 : 255), 0, 255});
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), w, h, true));
        ASSERT_NE(engine::TextureCache::getInstance()->addUIImage(&image, name), nullptr);
    }
    static qkAnimatedSprite2DData* parse(const std::string& path, const std::string& bytes, int type) {
        auto* data = new qkAnimatedSprite2DData();
        // Handed to the pool before parsing, so a failed parse needs no clean-up of its own. The
        // result lives until the pool drains unless something retains it.
        data->autorelease();
        return data->initWithBytes(path.c_str(), bytes.data(), unsigned(bytes.size()), type) ? data : nullptr;
    }
    static const qkASTileElement* element(const qkAnimatedSprite2DData* data, int frame, int index) {
        // Gives null when the element is of another type. The indices are not checked, so the
        // frame and the element must exist.
        return dynamic_cast<const qkASTileElement*>(data->getFrames()[size_t(frame)]->m_elements[size_t(index)]);
    }
};

TEST_F(SpxTest, Spx3ReadsBackFieldByField) {
    picture("anim/hero.png");
    picture("anim/hero2.png");
    // The three accepted versions must read the same bytes to the same values; the version byte is
    // the only difference.
    for (int version : {10, 11, 12}) {
        qkAnimatedSprite2DData* data = parse("anim/hero.spx", spx3(version), qkAnimatedSprite2DData::kSPX3);
        ASSERT_NE(data, nullptr) << version;
        ASSERT_EQ(data->getBitmaps().size(), 2u);
        EXPECT_EQ(data->getBitmaps()[1]->m_id, 2);
        EXPECT_EQ(data->getBitmaps()[0]->m_extra1, 7);
        // Pictures: the path without extension, then the id (none for 0).
        EXPECT_EQ(data->getBitmaps()[0]->m_region->getTexture(),
                  engine::TextureCache::getInstance()->textureForKey("anim/hero.png"));
        EXPECT_EQ(data->getBitmaps()[1]->m_region->getTexture(),
                  engine::TextureCache::getInstance()->textureForKey("anim/hero2.png"));
        ASSERT_EQ(data->getTileSets().size(), 2u);
        const qk::qkASTileSet* list = data->getTileSets()[0];
        EXPECT_EQ(list->m_type, 2);
        // The file says bitmap id 2; the data holds the index of that bitmap.
        EXPECT_EQ(list->m_bitmapIndex, 1);
        ASSERT_EQ(list->m_tiles.size(), 2u);
        EXPECT_EQ(list->m_tiles[1].x, 16);
        EXPECT_EQ(list->m_tiles[1].width, 8);  // inclusive corners
        EXPECT_EQ(list->m_tiles[1].height, 4);
        const qk::qkASTileSet* grid = data->getTileSets()[1];
        EXPECT_EQ(grid->m_type, 1);
        EXPECT_EQ(grid->m_bitmapIndex, 0);
        EXPECT_EQ(grid->m_grid[3], 4);
        ASSERT_EQ(data->getFrames().size(), 2u);
        const qk::qkASFrame* frame = data->getFrames()[0];
        EXPECT_EQ(frame->m_id, 70000);
        EXPECT_EQ(frame->m_rect.x, -8);
        // From -16 to -1 with both ends counted: -1 + 16 + 1 = 16.
        EXPECT_EQ(frame->m_rect.height, 16);
        const qkASTileElement* e = element(data, 0, 0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_id, 5);  // 65541 kept in 16 bits
        EXPECT_EQ(e->m_tileIndex, 1);
        EXPECT_EQ(e->m_transform, 5);
        EXPECT_EQ(e->m_x, -3);
        EXPECT_EQ(e->m_y, 4);
        EXPECT_EQ(e->m_alpha, 1);
        ASSERT_EQ(frame->m_collideRects.size(), 1u);
        EXPECT_EQ(frame->m_collideRects[0].width, 3);
        EXPECT_TRUE(frame->m_attackRects.empty());
        ASSERT_EQ(data->getActions().size(), 2u);
        const qk::qkASAction* walk = data->getActions()[0];
        EXPECT_EQ(walk->m_name, "walk");
        EXPECT_EQ(walk->m_rect.width, 10);
        ASSERT_EQ(walk->m_sequence.size(), 3u);
        EXPECT_EQ(walk->m_sequence[0].m_duration, 100);
        EXPECT_EQ(walk->m_sequence[1].m_frameIndex, 1);
        EXPECT_EQ(walk->m_sequence[1].m_duration, 0);  // -5 counts 0
        EXPECT_EQ(walk->m_sequence[2].m_duration, 30);
        EXPECT_EQ(data->getActions()[1]->m_sequence[0].m_duration, 0);  // untimed
        EXPECT_EQ(data->getActionIndex("idle"), 1);
        // Names are compared with regard to case.
        EXPECT_EQ(data->getActionIndex("Idle"), -1);
        data->setActionName("rest", 1);
        // There are two actions, so index 5 names none and the call must change nothing.
        data->setActionName("never", 5);
        EXPECT_EQ(data->getActionIndex("rest"), 1);
    }
}

TEST_F(SpxTest, MissingPicturesKeepTheParseAndAreSkippedWhenDrawing) {
    qkAnimatedSprite2DData* data = parse("anim/ghost.spx", spx3(), qkAnimatedSprite2DData::kSPX3);
    ASSERT_NE(data, nullptr);
    // In SPX3 a picture that cannot be loaded leaves an empty region instead of failing the parse.
    EXPECT_EQ(data->getBitmaps()[0]->m_region, nullptr);
    qkAnimatedSprite2D* sprite = qkAnimatedSprite2D::createWithData(data);
    qk::qkSprite2DBatch* batch = qk::qkSprite2DBatch::create(8);
    batch->begin();
    sprite->draw(10, 10, batch);
    // The quad count is read before end(), while quads of this batch would still be waiting.
    EXPECT_EQ(batch->getPendingQuads(), 0);
    batch->end();
}

TEST_F(SpxTest, SprxReadsBackInBothByteOrders) {
    picture("fx/spark.png");
    for (bool big : {false, true}) {
        // The file names no picture; it is found from the path, with the extension changed.
        qkAnimatedSprite2DData* data = parse("fx/spark.sprx", sprx(big), qkAnimatedSprite2DData::kSPRX);
        ASSERT_NE(data, nullptr) << big;
        ASSERT_EQ(data->getBitmaps().size(), 1u);
        EXPECT_NE(data->getBitmaps()[0]->m_region, nullptr);
        ASSERT_EQ(data->getTileSets().size(), 1u);
        const auto& tiles = data->getTileSets()[0]->m_tiles;
        ASSERT_EQ(tiles.size(), 3u);
        EXPECT_EQ(tiles[2].width, 16);  // taken as they are
        EXPECT_EQ(tiles[2].height, 4);
        const qk::qkASFrame* frame = data->getFrames()[0];
        // The file stores top -10, bottom 6, left -4 and right 12, so x and y come from the third
        // and first numbers.
        EXPECT_EQ(frame->m_rect.x, -4);
        EXPECT_EQ(frame->m_rect.y, -10);
        // 12 - (-4) = 16: here the far edge is not counted as a pixel of its own.
        EXPECT_EQ(frame->m_rect.width, 16);  // no + 1
        EXPECT_EQ(frame->m_rect.height, 16);
        ASSERT_EQ(frame->m_elements.size(), 2u);
        EXPECT_EQ(element(data, 0, 0)->m_tileIndex, 2);
        // This format has a single tile list, so its elements all refer to set 0.
        EXPECT_EQ(element(data, 0, 0)->m_tileSetIndex, 0);
        EXPECT_EQ(element(data, 0, 0)->m_transform, 7);  // 8 bits of 0x107
        EXPECT_EQ(element(data, 0, 0)->m_x, -4);
        ASSERT_EQ(frame->m_collideRects.size(), 1u);
        EXPECT_EQ(frame->m_collideRects[0].height, 4);
        const qk::qkASAction* action = data->getActions()[0];
        EXPECT_EQ(action->m_name, "");
        ASSERT_EQ(action->m_sequence.size(), 2u);
        EXPECT_EQ(action->m_sequence[0].m_duration, 40);
        EXPECT_EQ(action->m_sequence[1].m_duration, 60);
    }
}

TEST_F(SpxTest, GrmReadsBackWithItsOwnTransformsAlphaAndDurations) {
    picture("anim/hero_pic.png");
    qkAnimatedSprite2DData* data = parse("anim/hero.grm", grm(), qkAnimatedSprite2DData::kGRM);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->getBitmaps().size(), 1u);
    // The name in the file is looked up in the folder of the GRM file.
    EXPECT_EQ(data->getBitmaps()[0]->m_region->getTexture(),
              engine::TextureCache::getInstance()->textureForKey("anim/hero_pic.png"));
    EXPECT_EQ(data->getTileSets()[0]->m_tiles[1].height, 12);
    ASSERT_EQ(data->getActions().size(), 2u);
    const qk::qkASAction* run = data->getActions()[0];
    ASSERT_EQ(run->m_sequence.size(), 3u);
    // A duration is the distance from the previous key time times 42, counted from -1 at the start
    // of an action. Keys 0, 2 and 3 give 1, 2 and 1 steps, that is 42, 84 and 42.
    const int durations[] = {42, 84, 42};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(run->m_sequence[size_t(i)].m_duration, durations[i]) << i;
        EXPECT_EQ(run->m_sequence[size_t(i)].m_frameIndex, i);
    }
    EXPECT_EQ(run->m_frames.size(), 3u);
    EXPECT_EQ(data->getActions()[1]->m_sequence[0].m_frameIndex, 3);  // numbered across actions
    // The single key at time 5 is 6 steps after -1.
    EXPECT_EQ(data->getActions()[1]->m_sequence[0].m_duration, 6 * 42);
    ASSERT_EQ(data->getFrames().size(), 4u);
    const qkASTileElement* plain = element(data, 0, 0);
    EXPECT_EQ(plain->m_transform, 5);  // 0x45
    EXPECT_EQ(plain->m_alpha, 1);
    const qkASTileElement* faded = element(data, 0, 1);
    EXPECT_EQ(faded->m_transform, 2);  // GRM 1 is the horizontal flip
    EXPECT_FLOAT_EQ(faded->m_alpha, 0.5f);
    const qk::qkASFrame* first = data->getFrames()[0];
    EXPECT_EQ(first->m_attackRects.size(), 1u);
    EXPECT_EQ(first->m_collideRects[0].width, 4);
    // Bounds from the frame's own tiles: tiles 0 and 1 of the bitmap.
    EXPECT_EQ(first->m_rect.x, 0);
    // The union of tile 0, x 0 to 15 and y 0 to 7, and tile 1, x 16 to 19 and y 0 to 11, is 20 x
    // 12. The element positions (1, 2) and (3, 4) do not enter.
    EXPECT_EQ(first->m_rect.width, 20);
    EXPECT_EQ(first->m_rect.height, 12);
    const qk::qkASFrame* second = data->getFrames()[1];
    EXPECT_EQ(second->m_rect.x, 16);
    EXPECT_EQ(second->m_rect.width, 4);
    EXPECT_EQ(data->getFrames()[2]->m_rect.width, 0);  // no tiles, no bounds

    // Key times going back count 0.
    data = parse("anim/hero.grm", grm("hero_pic.png", -4), qkAnimatedSprite2DData::kGRM);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getActions()[0]->m_sequence[1].m_duration, 0);
    // The key before is at -4, so the distance to key 3 is 7 steps: a backward key still moves the
    // starting point of the next one.
    EXPECT_EQ(data->getActions()[0]->m_sequence[2].m_duration, 7 * 42);
}

TEST_F(SpxTest, GrmPicturesMustLoadAndStayInTheirFolders) {
    picture("anim/hero_pic.png");
    picture("secret.png");
    // Unlike the other two formats, GRM fails when its picture is missing.
    EXPECT_EQ(parse("anim/hero.grm", grm("missing.png"), qkAnimatedSprite2DData::kGRM), nullptr);
    // secret.png is cached, so a name that reached it would have a picture to load. Names that
    // climb out of the folder, start at the root or are empty must still give null.
    for (const char* name : {"../secret.png", "/secret.png", "x/../../secret.png", "..", ""})
        EXPECT_EQ(parse("anim/hero.grm", grm(name), qkAnimatedSprite2DData::kGRM), nullptr) << name;
    picture("hero_pic.png");
    EXPECT_NE(parse("hero.grm", grm(), qkAnimatedSprite2DData::kGRM), nullptr);  // no folder
}

TEST_F(SpxTest, DamagedFilesFailCleanly) {
    struct Case {
        const char* what;
        std::string bytes;
        int type;
    };
    std::string badMagic = spx3();
    badMagic[3] = '4';
    std::string sprxFlags = sprx(false);
    // Byte 5 is the flag byte, after four bytes of magic and one of version. Bit 0 is the byte
    // order, and a file with another bit set is refused.
    sprxFlags[5] = 2;
    std::string sprxCount = sprx(false);
    // Bytes 6 to 9 hold the tile count in little order, so this is 0x7FFFFFFF, the largest
    // positive 32-bit number. It has to be checked against the data left before memory is reserved
    // for it.
    sprxCount[6] = char(0xFF), sprxCount[7] = char(0xFF), sprxCount[8] = char(0xFF), sprxCount[9] = 0x7F;
    std::string sprxNegative = sprx(false);
    // Sets the top bit of the same count, which turns 3 into a negative number.
    sprxNegative[9] = char(0x80);
    std::string spxCount = spx3();
    spxCount[5] = char(0xFF);  // 65,280 bitmaps in a file of a hundred bytes
    std::string spxTileSetType = spx3();
    // 5 header bytes, 2 of bitmap count, 12 for two bitmaps and 2 of tile-set count lead to the
    // type byte of the first tile set.
    spxTileSetType[5 + 2 + 12 + 2] = 3;
    std::string grmCount = grm();
    grmCount[0] = char(0xFF), grmCount[1] = char(0xFF);
    std::string grmName = grm();
    grmName[2] = char(0x7F);  // a name longer than the file
    // The index cases go one past the end: tile set 2 of two, tile 2 of two, frame 2 of two, and
    // for SPRX tile 3 of three. The grid case points an element at the set that has no tile list.
    const Case cases[] = {
        {"spx3 magic", badMagic, 1},
        {"spx3 version 9", spx3(9), 1},
        {"spx3 version 13", spx3(13), 1},
        {"spx3 element kind 2", spx3(12, 2), 1},
        {"spx3 tile set index", spx3(12, 1, 2), 1},
        {"spx3 tile index", spx3(12, 1, 0, 2), 1},
        {"spx3 tile of a grid set", spx3(12, 1, 1, 0), 1},
        {"spx3 frame index", spx3(12, 1, 0, 1, 2), 1},
        {"spx3 count beyond the data", spxCount, 1},
        {"spx3 tile-set type", spxTileSetType, 1},
        {"sprx version", sprx(false, 33), 2},
        {"sprx flag bit 1", sprxFlags, 2},
        {"sprx count beyond the data", sprxCount, 2},
        {"sprx negative count", sprxNegative, 2},
        {"sprx tile index", sprx(true, 34, 3), 2},
        {"sprx header only", std::string("SPRX\x22\x00", 6), 2},
        {"grm count beyond the data", grmCount, 3},
        {"grm name beyond the data", grmName, 3},
        {"grm tile-set index", grm("hero_pic.png", 2, 1), 3},
        {"unknown type", spx3(), 4},
    };
    // Without this picture the GRM cases would fail for the lack of it and prove nothing about the
    // damage.
    picture("anim/hero_pic.png");
    for (const Case& c : cases) EXPECT_EQ(parse("anim/hero.x", c.bytes, c.type), nullptr) << c.what;
    // A failed parse leaves the data empty.
    qkAnimatedSprite2DData data;
    // Entry 3 is the wrong element kind, which comes after the bitmaps and tile sets have been
    // read, so there is something to clear. A new case put in front of it would change which file
    // is tested here.
    EXPECT_FALSE(data.initWithBytes("anim/hero.spx", cases[3].bytes.data(), unsigned(cases[3].bytes.size()), 1));
    EXPECT_TRUE(data.getFrames().empty());
    EXPECT_TRUE(data.getTileSets().empty());
}

TEST_F(SpxTest, EveryCutOfAValidFileFails) {
    picture("anim/hero_pic.png");
    const std::pair<std::string, int> files[] = {{spx3(), 1}, {sprx(false), 2}, {sprx(true), 2}, {grm(), 3}};
    for (const auto& file : files) {
        // The whole file must parse first, so that a failure below can only come from the cut.
        ASSERT_NE(parse("anim/hero.x", file.first, file.second), nullptr);
        // Runs from the empty file to one byte short. The writers put nothing optional at the end,
        // so even the last byte must be missed.
        for (size_t n = 0; n < file.first.size(); ++n)
            EXPECT_EQ(parse("anim/hero.x", file.first.substr(0, n), file.second), nullptr)
                << "type " << file.second << " cut at " << n;
    }
}

TEST_F(SpxTest, SeededMutationsNeverCrash) {
    testsupport::LogRecorder quiet;  // damaged names look for pictures that are not there
    picture("anim/hero_pic.png");
    picture("anim/hero.png");
    const std::pair<std::string, int> files[] = {{spx3(), 1}, {sprx(false), 2}, {sprx(true), 2}, {grm(), 3}};
    // A fixed start value makes every run try the same files, so a failure can be repeated.
    unsigned seed = 12345;
    auto next = [&seed] {
        // The unsigned product wraps at 32 bits by definition. The upper bits are returned, giving
        // 0 to 32767.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    qk::qkSprite2DBatch* batch = qk::qkSprite2DBatch::create(16);
    batch->retain();  // the loop drains the pool
    int parsed = 0;
    for (const auto& file : files)
        for (int round = 0; round < 1500; ++round) {
            std::string bytes = file.first;
            const int changes = 1 + int(next() % 4);
            // One to four bytes change per round. A position may be hit twice or get its old value
            // back, so a file can also stay valid.
            for (int c = 0; c < changes; ++c) bytes[next() % bytes.size()] = char(next() & 0xFF);
            qkAnimatedSprite2DData* data = parse("anim/hero.x", bytes, file.second);
            if (!data) continue;
            ++parsed;
            // Whatever parsed plays and draws within bounds.
            qkAnimatedSprite2D* sprite = qkAnimatedSprite2D::createWithData(data);
            batch->begin();
            for (int a = 0; a < int(data->getActions().size()); ++a) {
                sprite->setAction(a);
                // Several steps per action, so that items after the first are reached as well and
                // their frame and tile indices get used.
                for (int step = 0; step < 4; ++step) {
                    sprite->update(50);
                    sprite->draw(0, 0, batch);
                    sprite->getFrameRect();
                    // Asked for with index 0 whether or not the frame has such a rectangle.
                    sprite->getCollideRect(0);
                    sprite->getAttackRect(0);
                }
            }
            batch->end();
            // Drops the data and the sprite of this round; without it up to 6000 of each would
            // pile up.
            engine::AutoreleasePool::current().drain();
        }
    batch->release();
    // If no mutation parsed, the playing and drawing above would never have run and the test would
    // pass empty.
    EXPECT_GT(parsed, 0);  // some mutations land in values, not structure
}

TEST_F(SpxTest, UpdateKeepsTheRemainderAndLoops) {
    picture("anim/hero.png");
    qkAnimatedSprite2DData* data = parse("anim/hero.spx", spx3(), 1);
    qkAnimatedSprite2D* sprite = qkAnimatedSprite2D::createWithData(data);
    // The first action lasts 100, 0 and 30, and the steps below go through it once.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getSequenceCount(), 3);
    EXPECT_EQ(sprite->getSequenceFrameDelay(), 100u);
    EXPECT_TRUE(sprite->update(250));  // one item, not two
    EXPECT_EQ(sprite->getSequenceIndex(), 1);
    // 250 modulo the item's 100: the part kept is always less than the item that was left, so it
    // is 50 and not 150.
    EXPECT_EQ(sprite->getElapsed(), 50u);
    EXPECT_TRUE(sprite->update(0));  // duration 0: every call advances
    EXPECT_EQ(sprite->getSequenceIndex(), 2);
    EXPECT_EQ(sprite->getElapsed(), 0u);  // nothing is kept over an item of 0
    // 25 is short of the 30 this item lasts; the next 5 reach it exactly, and reaching it is
    // enough to advance.
    EXPECT_FALSE(sprite->update(25));
    EXPECT_TRUE(sprite->update(5));
    EXPECT_EQ(sprite->getSequenceIndex(), 0);  // actions loop
    sprite->setDelay(10);
    // The delay is added to the item's own duration, 100 + 10.
    EXPECT_EQ(sprite->getSequenceFrameDelay(), 110u);

    testsupport::AssertRecorder asserts;
    sprite->gotoKeyFrame(2);
    EXPECT_EQ(sprite->getSequenceIndex(), 2);
    // The items are 0 to 2. A wrong index raises one assertion and leaves the position alone.
    sprite->gotoKeyFrame(3);
    EXPECT_EQ(sprite->getSequenceIndex(), 2);
    EXPECT_EQ(asserts.messages().size(), 1u);
    sprite->setActionWithName("idle");
    EXPECT_EQ(sprite->getActionIndex(), 1);
    // Changing the action starts its sequence from the beginning; it stood on item 2 before.
    EXPECT_EQ(sprite->getSequenceIndex(), 0);
    EXPECT_EQ(sprite->getActionName(), "idle");
    EXPECT_EQ(sprite->getActionName(0), "walk");
    sprite->setAction(7);
    // A number or a name that matches no action keeps the current one.
    EXPECT_EQ(sprite->getActionIndex(), 1);
    sprite->setActionWithName("nothing");
    EXPECT_EQ(sprite->getActionIndex(), 1);
    EXPECT_EQ(qkAnimatedSprite2D::createWithData(nullptr), nullptr);
}

TEST_F(SpxTest, ActionsWithoutItemsAndDataWithoutActionsNeverAdvance) {
    Bytes b{true, {}};
    // No bitmaps, tile sets or frames, and one action without items: the smallest file that still
    // has an action.
    b.raw("SPX3").u8(10).s16(0).s16(0).s16(0).s16(1).str("empty").u8(1).rect(0, 0, 0, 0).s16(0);
    qkAnimatedSprite2DData* empty = parse("e.spx", b.s, 1);
    ASSERT_NE(empty, nullptr);
    Bytes none{true, {}};
    none.raw("SPX3").u8(10).s16(0).s16(0).s16(0).s16(0);
    qkAnimatedSprite2DData* nothing = parse("n.spx", none.s, 1);
    ASSERT_NE(nothing, nullptr);
    qk::qkSprite2DBatch* batch = qk::qkSprite2DBatch::create(4);
    for (qkAnimatedSprite2DData* data : {empty, nothing}) {
        qkAnimatedSprite2D* sprite = qkAnimatedSprite2D::createWithData(data);
        EXPECT_FALSE(sprite->update(1000));
        // With a sequence of length 0 there is no next item to go to, so the index has to stay 0.
        sprite->nextFrame();
        EXPECT_EQ(sprite->getSequenceIndex(), 0);
        batch->begin();
        sprite->draw(0, 0, batch);
        // The sprite is drawn both through itself and through the batch, since either path must
        // cope with having no current frame.
        batch->draw(sprite);
        EXPECT_EQ(batch->getPendingQuads(), 0);
        batch->end();
        EXPECT_EQ(sprite->getFrameRect().size.width, 0);
    }
}

TEST_F(SpxTest, CacheReadsEachPathOnceAndDropsUnusedData) {
    testsupport::ScopedFileFolders folders;
    testsupport::writeFile(folders.resources() + "hero.spx", spx3());
    testsupport::writeFile(folders.resources() + "bad.spx", spx3(13));
    qkAnimatedSprite2DDataCache* cache = qkAnimatedSprite2DDataCache::shareAnimatedSprite2DDataCache();
    EXPECT_EQ(cache, qkAnimatedSprite2DDataCache::shareAnimatedSprite2DDataCache());
    qkAnimatedSprite2DData* first = cache->addAnimatedSprite2DData("hero.spx", 1);
    ASSERT_NE(first, nullptr);
    std::remove((folders.resources() + "hero.spx").c_str());  // a second read would fail
    EXPECT_EQ(cache->addAnimatedSprite2DData("hero.spx", 1), first);
    EXPECT_EQ(cache->addAnimatedSprite2DData("bad.spx", 1), nullptr);
    // Type 9 is unknown, but the cached path is found before the type matters. The next line uses
    // it with a new path and gets null.
    EXPECT_EQ(cache->addAnimatedSprite2DData("hero.spx", 9), first);  // the path wins
    EXPECT_EQ(cache->addAnimatedSprite2DData("other.spx", 9), nullptr);
    EXPECT_EQ(cache->addAnimatedSprite2DData("missing.spx", 1), nullptr);
    // Neither the damaged nor the missing file leaves an entry behind.
    EXPECT_EQ(cache->count(), 1u);

    qkAnimatedSprite2D* sprite = qkAnimatedSprite2D::createWithData(first);
    // The drain below would otherwise destroy the sprite. Once the pool has let go, only the cache
    // and the sprite hold the data, which is what the removal goes by.
    sprite->retain();
    engine::AutoreleasePool::current().drain();
    cache->removeUnusedAnimatedSprite2DDatas();
    EXPECT_EQ(cache->count(), 1u);  // the sprite still holds it
    // The last reference to the sprite, which gives up the data with it.
    sprite->release();
    cache->removeUnusedAnimatedSprite2DDatas();
    EXPECT_EQ(cache->count(), 0u);
    qkAnimatedSprite2DDataCache::purage();
    EXPECT_EQ(qkAnimatedSprite2DDataCache::shareAnimatedSprite2DDataCache()->count(), 0u);
}

TEST_F(SpxTest, FileCreatorsReadTheirFormat) {
    testsupport::ScopedFileFolders folders;
    testsupport::writeFile(folders.resources() + "a.spx", spx3());
    testsupport::writeFile(folders.resources() + "a.sprx", sprx(true));
    EXPECT_NE(qkAnimatedSprite2DData::createWithSPX3File("a.spx"), nullptr);
    EXPECT_NE(qkAnimatedSprite2DData::createWithSPRXFile("a.sprx"), nullptr);
    // The file itself is valid, but each creator accepts only its own format.
    EXPECT_EQ(qkAnimatedSprite2DData::createWithSPRXFile("a.spx"), nullptr);
    EXPECT_EQ(qkAnimatedSprite2DData::createWithGRMFile("none.grm"), nullptr);
    EXPECT_EQ(qkAnimatedSprite2DData::createWithSPX3File(nullptr), nullptr);
}

TEST_F(SpxTest, EngineSpaceRectanglesWithScalesAndFlips) {
    Bytes b{true, {}};
    b.raw("SPX3").u8(12).s16(0).s16(0).s16(1);
    // Bounds from (-10, -20) to (9, -1), so 20 x 20 with both corners counted, and a collide
    // rectangle of 4 x 2. The file has y pointing down.
    b.s32(0).rect(-10, -20, 9, -1).s16(0).s16(1).rect(0, 0, 3, 1);
    b.s16(1).str("a").u8(0).rect(0, 0, 0, 0).s16(1).s16(0);
    qkAnimatedSprite2D* sprite = qkAnimatedSprite2D::createWithData(parse("r.spx", b.s, 1));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100, 50);
    struct Row {
        bool flipX, flipY;
        float sx, sy;
        engine::Rect expect;
    };
    // Results have y pointing up. Plain, the left edge is 100 - 10 = 90 and the lower one 50 + 1 =
    // 51. Flipping x mirrors the edges -10 and 9 to -9 and 10, hence 91; flipping y puts the lower
    // edge at 50 - 20 = 30. Width at scale 2 is 18 - (-20) + 1 = 39, height at 0.5 is -0.5 + 10 +
    // 1 = 10.5.
    const Row rows[] = {
        {false, false, 1, 1, {90, 51, 20, 20}},          {true, false, 1, 1, {91, 51, 20, 20}},
        {false, true, 1, 1, {90, 30, 20, 20}},           {true, true, 1, 1, {91, 30, 20, 20}},
        {false, false, 2, 1, {80, 51, 39, 20}},  // right edge (x + w - 1) x 2, scaled once
        {false, false, 1, 0.5f, {90, 50.5f, 20, 10.5f}},
    };
    for (const Row& r : rows) {
        sprite->setFlipXY(r.flipX, r.flipY);
        sprite->setScaleXY(r.sx, r.sy);
        const engine::Rect got = sprite->getFrameRect();
        EXPECT_FLOAT_EQ(got.origin.x, r.expect.origin.x) << r.flipX << r.flipY << r.sx << r.sy;
        EXPECT_FLOAT_EQ(got.origin.y, r.expect.origin.y) << r.flipX << r.flipY << r.sx << r.sy;
        EXPECT_FLOAT_EQ(got.size.width, r.expect.size.width) << r.flipX << r.flipY << r.sx << r.sy;
        EXPECT_FLOAT_EQ(got.size.height, r.expect.size.height) << r.flipX << r.flipY << r.sx << r.sy;
    }
    sprite->setFlipXY(false, false);
    sprite->setScaleXY(1, 1);
    const engine::Rect collide = sprite->getCollideRect(0);
    EXPECT_FLOAT_EQ(collide.origin.x, 100);
    // The rectangle reaches from y 0 to 1 downwards, so its lower edge is 50 - 1 = 49.
    EXPECT_FLOAT_EQ(collide.origin.y, 49);
    EXPECT_FLOAT_EQ(collide.size.width, 4);
    // An index without a rectangle gives an empty one.
    EXPECT_EQ(sprite->getCollideRect(1).size.width, 0);
    EXPECT_EQ(sprite->getAttackRect(0).size.width, 0);
    float c[8];
    sprite->getFrameRect(c);
    // Four x, y pairs in the order lower left, lower right, upper right, upper left.
    const float plain[8] = {90, 51, 110, 51, 110, 71, 90, 71};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(c[i], plain[i]) << i;
    sprite->setRotateAngle(90);
    sprite->getFrameRect(c);
    // A 20 x 20 box centred on (100, 60), a quarter turn: lower-left goes to (110, 50).
    EXPECT_NEAR(c[0], 110, 1e-3);
    EXPECT_NEAR(c[1], 50, 1e-3);
}

TEST_F(SpxTest, TransformTwoDrawsLeftAndRightSwapped) {
    // A 16 x 8 tile of a picture whose left half is red and right half green.
    picture("px/tile.png", 16, 8);
    // 0 is the plain case to compare with; 2 and 7 must both show the halves swapped.
    for (int transform : {0, 2, 7}) {
        Bytes b{true, {}};
        b.raw("SPX3").u8(12).s16(1).s16(0).s16(0).s16(0);
        b.s16(1).u8(2).s16(0).s16(1).rect(0, 0, 15, 7);
        // One frame with a single element: tile 0 of set 0 at (0, 0), with the transform under
        // test and no collide rectangles.
        b.s16(1).s32(0).rect(0, 0, 15, 7).s16(1).u8(1).s32(0).s16(0).s16(0).u8(transform).s16(0).s16(0).s16(0);
        b.s16(1).str("a").u8(0).rect(0, 0, 0, 0).s16(1).s16(0);
        qkAnimatedSprite2D* sprite = qkAnimatedSprite2D::createWithData(parse("px/tile.spx", b.s, 1));
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(8, 20);
        clearToMarker();
        qk::qkSprite2DBatch* batch = qk::qkSprite2DBatch::create(4);
        batch->begin();
        batch->draw(sprite);
        EXPECT_EQ(batch->getPendingQuads(), 1);
        batch->end();
        // Tile top-left at (8, 20) in y-down terms: it covers x 8..24, y 13..21.
        const bool swapped = transform != 0;
        // x 10 and 22 lie in the left and right half of the tile, y 17 in the middle of its
        // height.
        EXPECT_TRUE(gltest::near(swapped ? 0x00FF00FF : 0xFF0000FF, pixel(10, 17))) << transform;
        EXPECT_TRUE(gltest::near(swapped ? 0xFF0000FF : 0x00FF00FF, pixel(22, 17))) << transform;
        // y 23 is just above the tile and 11 just below, so a wrong direction or offset in y would
        // paint over the marker.
        EXPECT_EQ(pixel(10, 23), kMarker) << transform;
        EXPECT_EQ(pixel(10, 11), kMarker) << transform;
        // The sprite-wide flip mirrors the tile about the sprite's x.
        sprite->setFlipXY(true, false);
        clearToMarker();
        batch->begin();
        batch->draw(sprite);
        batch->end();
        // Mirrored about x = 8, the tile's left half lies at about 1 to 9 and the right half
        // leaves the screen. Both 6 and 1 therefore show the colour that was on the left before.
        EXPECT_TRUE(gltest::near(swapped ? 0x00FF00FF : 0xFF0000FF, pixel(6, 17))) << transform;
        EXPECT_TRUE(gltest::near(swapped ? 0x00FF00FF : 0xFF0000FF, pixel(1, 17))) << transform;
        // The place the tile covered before the flip must now be empty.
        EXPECT_EQ(pixel(10, 17), kMarker) << transform;
    }
}

// Sprites of one picture between one begin and end: one draw call however many,
// the later ones over the earlier, each tile's alpha in its own corners.
TEST_F(SpxTest, SpritesOfOnePictureShareOneDrawCall) {
    picture("px/tile.png", 16, 8);
    Bytes b{true, {}};
    b.raw("SPX3").u8(12).s16(1).s16(0).s16(0).s16(0);
    b.s16(1).u8(2).s16(0).s16(1).rect(0, 0, 15, 7);
    b.s16(1).s32(0).rect(0, 0, 15, 7).s16(1).u8(1).s32(0).s16(0).s16(0).u8(0).s16(0).s16(0).s16(0);
    b.s16(1).str("a").u8(0).rect(0, 0, 0, 0).s16(1).s16(0);
    // One data object serves all three sprites, so they also share its picture, on which a common
    // draw call depends.
    qkAnimatedSprite2DData* data = parse("px/tile.spx", b.s, 1);
    ASSERT_NE(data, nullptr);
    std::vector<qkAnimatedSprite2D*> sprites;
    for (int i = 0; i < 3; ++i) {
        sprites.push_back(qkAnimatedSprite2D::createWithData(data));
        sprites.back()->setPosition(float(i * 8), 20);  // each covers the right half of the one before
    }
    qk::qkSprite2DBatch* batch = qk::qkSprite2DBatch::create(16);
    clearToMarker();
    // Reset right before begin(), so that the count holds only what this batch draws by the time
    // end() returns.
    engine::Director::getInstance()->resetDrawCount();
    batch->begin();
    for (qkAnimatedSprite2D* sprite : sprites) batch->draw(sprite);
    batch->end();
    EXPECT_EQ(engine::Director::getInstance()->getDrawCount(), 1u);
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(2, 17)));
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(10, 17))) << "the second sprite's red over the first's green";
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(18, 17)));
    // The third sprite starts at 16, so its green half covers 24 to 32, where no later sprite lies
    // over it.
    EXPECT_TRUE(gltest::near(0x00FF00FF, pixel(26, 17)));
}

}  // namespace
