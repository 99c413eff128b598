/*
 * Cuts one sheet texture into equal cells and shows them one at a time, as regions kept in
 * m_frames. Both init functions check the grid, load the texture and pass control to makeCells,
 * which builds the regions and shows the first. m_action holds the index of the action's first
 * cell and m_frame the column inside the action, so m_action + m_frame finds the shown region. The
 * step and jump functions change these numbers and then call showFrame. An init must succeed
 * before stepping has an effect.
 */
#include "actor/qkRpgMakerSprite.h"

#include "engine/base/Create.h"
#include "engine/base/Macros.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureCache.h"

namespace qk {

qkRpgMakerSprite::qkRpgMakerSprite()
    : m_action(0), m_frame(0), m_loop(kLoopForever), m_finished(false), m_actionCount(0), m_frameCount(0) {}

qkRpgMakerSprite::~qkRpgMakerSprite() { clearFrames(); }

void qkRpgMakerSprite::clearFrames() {
    for (qkTexture2DRegion* region : m_frames) region->release();
    m_frames.clear();
}

qkRpgMakerSprite* qkRpgMakerSprite::createWithFile(const char* path, int actions, int frames) {
    auto* sprite = new qkRpgMakerSprite();
    return engine::autoreleasedIf(sprite, sprite->initWithFile(path, actions, frames));
}

qkRpgMakerSprite* qkRpgMakerSprite::createWithFileEx(const char* path, int columns, int rows, int first, int last) {
    auto* sprite = new qkRpgMakerSprite();
    return engine::autoreleasedIf(sprite, sprite->initWithFileEx(path, columns, rows, first, last));
}

namespace {
engine::Texture2D* loadSheet(const char* path) {
    if (!path || !*path) return nullptr;
    return engine::TextureCache::getInstance()->addImage(path);
}
}  // namespace

// Cells are numbered row by row from the top-left: with 4 columns of 32 x 48 cells, cell 7 starts
// at 3 x 32 = 96, 1 x 48 = 48. The count must be at least 1, because m_frames[0] is read at the
// end; both callers ensure that.
bool qkRpgMakerSprite::makeCells(engine::Texture2D* texture, int columns, int cellWidth, int cellHeight, int first,
                                 int count) {
    if (cellWidth < 1 || cellHeight < 1) return false;
    clearFrames();
    for (int n = 0; n < count; ++n) {
        const int cell = first + n;
        auto* region = new qkTexture2DRegion();
        region->setTexture(texture, (cell % columns) * cellWidth, (cell / columns) * cellHeight, cellWidth, cellHeight,
                           false);
        m_frames.push_back(region);
    }
    m_action = m_frame = 0;
    m_finished = false;
    setTextureRegion(m_frames[0]);
    return true;
}

// With 32 frames, 8 actions pass, as the last starts at cell 224; a ninth would start at 256,
// which m_action cannot hold.
bool qkRpgMakerSprite::initWithFile(const char* path, int actions, int frames) {
    // Cell indexes are 8-bit: the first cell of the last action must fit.
    if (actions < 1 || actions > 255 || frames < 1 || frames > 255 || (actions - 1) * frames > 255) return false;
    engine::Texture2D* texture = loadSheet(path);
    if (!texture) return false;
    const int cellWidth = int(texture->getPixelsWide() / unsigned(frames));
    const int cellHeight = int(texture->getPixelsHigh() / unsigned(actions));
    if (cellWidth < 1 || cellHeight < 1) return false;
    m_actionCount = uint8_t(actions);
    m_frameCount = uint8_t(frames);
    // Action a, frame f: cell a x frames + f of a frames-wide grid.
    return makeCells(texture, frames, cellWidth, cellHeight, 0, actions * frames);
}

bool qkRpgMakerSprite::initWithFileEx(const char* path, int columns, int rows, int first, int last) {
    if (columns < 1 || rows < 1 || first < 0 || first > last) return false;
    // The product is taken in 64 bits, since columns x rows can exceed an int.
    if (static_cast<long long>(last) >= static_cast<long long>(columns) * rows) return false;
    const int frames = last - first + 1;
    if (frames > 255) return false;
    engine::Texture2D* texture = loadSheet(path);
    if (!texture) return false;
    const int cellWidth = int(texture->getPixelsWide() / unsigned(columns));
    const int cellHeight = int(texture->getPixelsHigh() / unsigned(rows));
    if (cellWidth < 1 || cellHeight < 1) return false;
    // m_frames holds just the chosen cells, so the single action starts at index 0 even when first
    // is not 0.
    m_actionCount = 1;
    m_frameCount = uint8_t(frames);
    return makeCells(texture, columns, cellWidth, cellHeight, first, frames);
}

qkTexture2DRegion* qkRpgMakerSprite::getFrameRegion(int index) const {
    return index >= 0 && size_t(index) < m_frames.size() ? m_frames[size_t(index)] : nullptr;
}

void qkRpgMakerSprite::showFrame() {
    qkTexture2DRegion* region = getFrameRegion(m_action + m_frame);
    if (!region) return;
    // Stepping keeps the colour the owner gave the sprite.
    float packed[4] = {m_vertices[C1], m_vertices[C2], m_vertices[C3], m_vertices[C4]};
    changeTextureRegion(region);
    m_vertices[C1] = packed[0], m_vertices[C2] = packed[1], m_vertices[C3] = packed[2], m_vertices[C4] = packed[3];
}

void qkRpgMakerSprite::changeAction(int action) {
    ENGINE_ASSERT(action >= 0 && action < m_actionCount, "qkRpgMakerSprite::changeAction: action out of range");
    if (action < 0 || action >= m_actionCount) return;
    const int first = action * m_frameCount;
    // Asking for the action already playing leaves its frame and finished flag alone, so an owner
    // may call this on each tick without restarting it.
    if (first == m_action) return;
    m_action = uint8_t(first);
    m_frame = 0;
    m_finished = false;
    showFrame();
}

void qkRpgMakerSprite::gotoFrame(int frame) {
    if (m_frameCount == 0) return;
    if (frame < 0) frame = 0;
    m_frame = uint8_t(frame < m_frameCount - 1 ? frame : m_frameCount - 1);
    showFrame();
    m_finished = false;
}

// With m_loop above 0 a wrap uses up one pass; at 0 the last frame stays. Three frames and m_loop
// 1 show 0 1 2 0 1 2, and the call after that sets m_finished.
void qkRpgMakerSprite::updateFrame() {
    if (m_frameCount == 0) return;
    const int next = m_frame + 1;
    if (m_loop == kLoopForever) {
        m_frame = uint8_t(next >= m_frameCount ? 0 : next);
    } else if (m_loop == 0) {
        if (next >= m_frameCount) {
            m_frame = uint8_t(m_frameCount - 1);
            m_finished = true;
        } else {
            m_frame = uint8_t(next);
        }
    } else if (next >= m_frameCount) {
        m_frame = 0;
        --m_loop;
    } else {
        m_frame = uint8_t(next);
    }
    showFrame();
}

// The end of a pass is frame 0. After changeAction the frame is 0 already, so with m_loop 0 the
// first call finishes at once; gotoFrame can start a pass at the last frame.
void qkRpgMakerSprite::updateFrameReverse() {
    if (m_frameCount == 0) return;
    if (m_loop == kLoopForever) {
        m_frame = uint8_t(m_frame == 0 ? m_frameCount - 1 : m_frame - 1);
    } else if (m_loop != 0) {
        if (m_frame == 0) {
            m_frame = uint8_t(m_frameCount - 1);
            --m_loop;
        } else {
            --m_frame;
        }
    } else if (m_frame == 0) {
        m_finished = true;
    } else {
        --m_frame;
    }
    showFrame();
}

void qkRpgMakerSprite::setLoop(unsigned int passes) {
    // kLoopForever given as unsigned becomes -2 again through this cast.
    m_loop = int32_t(passes);
    m_finished = false;
}

float qkRpgMakerSprite::getFrameWidth() const {
    const qkTexture2DRegion* region = getFrameRegion(m_action + m_frame);
    return region ? float(region->getRegionWidth()) : 0.0f;
}

float qkRpgMakerSprite::getFrameHeight() const {
    const qkTexture2DRegion* region = getFrameRegion(m_action + m_frame);
    return region ? float(region->getRegionHeight()) : 0.0f;
}

// getX and setPosition are inverse while the frame size, anchor and offset stay the same: m_x 100,
// anchor 0.5, width 32 and offset 4 give 112, and setting 112 stores 112 - 16 + 4 = 100.
float qkRpgMakerSprite::getX() const { return m_x + m_anchor.x * getFrameWidth() - m_offset.x; }
float qkRpgMakerSprite::getY() const { return m_y + m_anchor.y * getFrameHeight() - m_offset.y; }

void qkRpgMakerSprite::setPosition(float x, float y) {
    qkSprite2D::setPosition(x - m_anchor.x * getFrameWidth() + m_offset.x,
                            y - m_anchor.y * getFrameHeight() + m_offset.y);
}

}  // namespace qk
