// Tile-composed animations in three binary formats (SPX3, SPRX, GRM): bitmaps,
// tile sets cutting rectangles out of them, frames placing tiles (flipped or
// turned) at offsets, and actions playing frames with per-item durations.
// qkAnimatedSprite2DData holds one parsed file, shared through the
// process-wide qkAnimatedSprite2DDataCache; qkAnimatedSprite2D plays one data
// object and draws the current frame through a quad batch, one 2D sprite per
// tile. Coordinates in the files are pixels with y downwards; the sprite
// turns them into the engine's y-up space when it draws.
//
// The files come from outside: every count is checked against the bytes left
// before anything is allocated, every index read must be in range, and a
// failing parse answers null and caches nothing. Rendering thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/qkObject.h"
#include "draw/qkSprite2D.h"
#include "engine/base/Geometry.h"

namespace qk {

class qkSprite2DBatch;
class qkTexture2DRegion;

struct qkASRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct qkASBitmap {
    uint16_t m_id = 0;  // picks the picture file
    uint16_t m_extra1 = 0, m_extra2 = 0;
    qkTexture2DRegion* m_region = nullptr;  // retained; null when the picture could not be loaded
};

struct qkASTile {
    float x = 0, y = 0, width = 0, height = 0;  // within the bitmap
};

struct qkASTileSet {
    int32_t m_type = 2;  // 1 grid, 2 list
    uint16_t m_bitmapId = 0;
    int16_t m_bitmapIndex = -1;  // into the bitmaps; -1 unresolved
    int16_t m_grid[4] = {0, 0, 0, 0};
    std::vector<qkASTile> m_tiles;
};

struct qkASElement {
    virtual ~qkASElement() = default;
    uint16_t m_id = 0;
    uint8_t m_transform = 0;   // 0 to 7
    int16_t m_x = 0, m_y = 0;  // the tile's top-left, y downwards
    float m_alpha = 1;
};

struct qkASTileElement : qkASElement {
    uint16_t m_tileSetIndex = 0;
    uint16_t m_tileIndex = 0;
};

struct qkASFrame {
    qkASFrame() = default;
    qkASFrame(const qkASFrame&) = delete;
    qkASFrame& operator=(const qkASFrame&) = delete;
    ~qkASFrame();
    int32_t m_id = 0;
    qkASRect m_rect;
    std::vector<qkASElement*> m_elements;  // owned
    std::vector<qkASRect> m_collideRects;
    std::vector<qkASRect> m_attackRects;
};

struct qkASSequenceItem {
    uint16_t m_frameIndex = 0;
    int32_t m_duration = 0;  // time units; never negative
};

struct qkASAction {
    std::string m_name;
    qkASRect m_rect;
    std::vector<qkASSequenceItem> m_sequence;
    std::vector<qkASFrame*> m_frames;  // GRM: the frames read with it, not owned
};

class qkAnimatedSprite2DData : public qkObject {
public:
    enum Type { kSPX3 = 1, kSPRX = 2, kGRM = 3 };

    qkAnimatedSprite2DData() = default;
    ~qkAnimatedSprite2DData() override;

    // Autoreleased; null when the file is missing or the parse fails.
    static qkAnimatedSprite2DData* createWithSPX3File(const char* path);
    static qkAnimatedSprite2DData* createWithSPRXFile(const char* path);
    static qkAnimatedSprite2DData* createWithGRMFile(const char* path);
    // The file along the resource search order; false when it cannot be read
    // or parsed (the data is then left empty).
    bool initWithFile(const char* path, int type);
    // Parses bytes already in memory (path names the pictures).
    bool initWithBytes(const char* path, const void* bytes, unsigned int size, int type);
    // Each bitmap of an SPX3 or SPRX file loads "<base><id>.png" ("<base>.png"
    // for id 0); a picture that cannot be loaded leaves the bitmap without a region.
    void loadBitmap(const std::string& base);

    // The first action of exactly that name, or -1.
    int getActionIndex(const char* name) const;
    // Nothing for an index out of range.
    void setActionName(const char* name, int index);

    const std::string& getPath() const { return m_path; }
    const std::vector<qkASBitmap*>& getBitmaps() const { return m_bitmaps; }
    const std::vector<qkASTileSet*>& getTileSets() const { return m_tileSets; }
    const std::vector<qkASFrame*>& getFrames() const { return m_frames; }
    const std::vector<qkASAction*>& getActions() const { return m_actions; }

private:
    void clear();
    std::string m_path;
    std::vector<qkASBitmap*> m_bitmaps;
    std::vector<qkASTileSet*> m_tileSets;
    std::vector<qkASFrame*> m_frames;
    std::vector<qkASAction*> m_actions;
};

class qkAnimatedSprite2DDataCache : public qkObject {
public:
    static qkAnimatedSprite2DDataCache* shareAnimatedSprite2DDataCache();
    // Destroys the process-wide cache; the next share makes a new one.
    static void purage();

    // The cached data of the path, else loaded by type (1 SPX3, 2 SPRX, 3 GRM)
    // and cached; null for a failed load or an unknown type. Borrowed.
    qkAnimatedSprite2DData* addAnimatedSprite2DData(const char* path, int type);
    void removeAnimatedSprite2DData(const char* path);
    // Drops the data that only the cache still references.
    void removeUnusedAnimatedSprite2DDatas();
    void removeAllAnimatedSprite2DDatas();
    size_t count() const { return m_datas.size(); }

private:
    qkAnimatedSprite2DDataCache();
    ~qkAnimatedSprite2DDataCache() override;
    std::map<std::string, qkAnimatedSprite2DData*> m_datas;  // retained
};

class qkAnimatedSprite2D : public qkObject {
public:
    qkAnimatedSprite2D();
    ~qkAnimatedSprite2D() override;

    // Autoreleased; null without data.
    static qkAnimatedSprite2D* createWithData(qkAnimatedSprite2DData* data);
    // Needs data and no data yet (engine assertion otherwise).
    bool initWithData(qkAnimatedSprite2DData* data);
    // Retains the new data (assertion for null), releases the old.
    void setData(qkAnimatedSprite2DData* data);
    qkAnimatedSprite2DData* getData() const { return m_data; }

    void setPosition(float x, float y) { m_x = x, m_y = y; }
    void move(float dx, float dy) { m_x += dx, m_y += dy; }
    float getX() const { return m_x; }
    float getY() const { return m_y; }
    void setScaleXY(float sx, float sy) { m_scaleX = sx, m_scaleY = sy; }
    void scaleBy(float dx, float dy) { m_scaleX += dx, m_scaleY += dy; }
    void scaleBy2(float fx, float fy) { m_scaleX *= fx, m_scaleY *= fy; }
    void setRotateAngle(float degrees) { m_rotation = degrees; }
    void rotate(float degrees) { m_rotation += degrees; }
    void setFlipXY(bool x, bool y) { m_flipX = x, m_flipY = y; }
    // Added to every item's duration.
    void setDelay(uint32_t units) { m_delay = units; }

    // Nothing for the current index or one at or above the action count.
    void setAction(int index);
    void setActionWithName(const char* name);
    int getActionIndex() const { return m_actionIndex; }
    // Empty (with an assertion) when out of range.
    std::string getActionName() const;
    std::string getActionName(int index) const;
    // An index beyond the current action's items is refused with an assertion.
    void gotoKeyFrame(int index);
    int getSequenceIndex() const { return m_sequenceIndex; }
    int getSequenceCount() const;
    uint32_t getSequenceFrameDelay() const;
    // The next item, back to the first after the last.
    void nextFrame();
    // Adds the time; when a whole item's delay has passed, moves on one item
    // and keeps the remainder. True when the frame advanced.
    bool update(uint32_t elapsed);
    uint32_t getElapsed() const { return m_elapsed; }

    // The current frame's tiles at (x, y); elements whose picture is missing
    // are skipped. Nothing for an action without items.
    void draw(float x, float y, qkSprite2DBatch* batch);

    // Rectangles of the current frame placed in the engine's space; empty
    // when there is no such rectangle.
    engine::Rect getFrameRect();
    engine::Rect getCollideRect(int index);
    engine::Rect getAttackRect(int index);
    // The four corners: without rotation (x, y), (x + w, y), (x + w, y + h),
    // (x, y + h); with one the corners of getVertices.
    void getFrameRect(float corners[8]);
    void getCollideRect(int index, float corners[8]);
    void getAttackRect(int index, float corners[8]);
    // A box of the rectangle's size centred on (x, y + height / 2), turned by
    // the rotation: lower-left, upper-left, upper-right, lower-right.
    void getVertices(const engine::Rect& rect, float corners[8]);
    // The rectangle of a file turned into engine space.
    engine::Rect toEngineRect(const qkASRect& rect) const;

private:
    const qkASFrame* currentFrame() const;
    const qkASAction* currentAction() const;
    void corners(const engine::Rect& rect, float out[8]);

    qkAnimatedSprite2DData* m_data;
    float m_x, m_y;
    float m_scaleX, m_scaleY;
    float m_rotation;
    bool m_flipX, m_flipY;
    uint32_t m_elapsed;
    uint32_t m_delay;
    uint16_t m_actionIndex;
    uint16_t m_sequenceIndex;
    qkSprite2D m_work;
};

}  // namespace qk
