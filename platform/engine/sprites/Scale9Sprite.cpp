/*
 * Cuts a picture into nine sprites under one batch node and stretches them to the content size.
 * The initialisers end in initWithTexture, which stores the picture's rectangle, has buildParts
 * create the sprites and then sets the content size, which makes layoutParts place and scale them.
 * New cap insets repeat the cutting and the layout, while a new size repeats just the layout.
 * Colour and opacity changes go through the base class first and are then copied to the parts.
 */
#include "engine/sprites/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Create.h"
#include "engine/base/Macros.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

Scale9Sprite::Scale9Sprite() = default;

Scale9Sprite::~Scale9Sprite() {
    if (m_pBatch) m_pBatch->release();
    if (m_pTexture) m_pTexture->release();
}

Scale9Sprite* Scale9Sprite::create() {
    Scale9Sprite* s = new Scale9Sprite();
    return autoreleasedIf(s, s->init());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(file, Rect(), Rect()); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Scale9Sprite* s = new Scale9Sprite();
    return autoreleasedIf(s, s->initWithFile(file, rect, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    Scale9Sprite* s = new Scale9Sprite();
    return autoreleasedIf(s, s->initWithSpriteFrame(frame, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    // An unknown name ends here, before a sprite is allocated.
    return frame ? createWithSpriteFrame(frame, capInsets) : nullptr;
}

bool Scale9Sprite::init() {
    if (!NodeRGBA::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    return texture && initWithTexture(texture, rect, false, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    ENGINE_ASSERT(frame != nullptr, "Sprite frame must be not nil");
    if (!frame || !frame->getTexture()) return false;
    return initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets) {
    if (!texture || !init()) return false;
    // Retaining before releasing keeps the texture alive when the same one is passed again.
    texture->retain();
    if (m_pTexture) m_pTexture->release();
    m_pTexture = texture;
    const Size whole = texture->getContentSize();
    m_spriteRect = rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(0, 0, whole.width, whole.height);
    m_rotated = rotated;
    // This is the size of the upright picture, also for a rotated frame; buildParts slices in
    // these coordinates.
    m_originalSize = m_spriteRect.size;
    m_capInsets = capInsets;
    buildParts();
    // Has to follow buildParts: the override runs layoutParts, which does nothing until the batch
    // exists.
    setContentSize(m_originalSize);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    m_capInsets = insets;
    // Rebuilding replaces the nine sprites, so pointers obtained from part() earlier are stale
    // afterwards. The new ones sit unplaced until layoutParts runs. Without a texture the insets
    // are just stored, and a later initWithTexture replaces them with its own argument.
    if (m_pTexture) buildParts();
    layoutParts();
}

Sprite* Scale9Sprite::part(int row, int column) const {
    if (row < 0 || row > 2 || column < 0 || column > 2) return nullptr;
    return m_parts[row][column];
}

// ---- slicing ----

void Scale9Sprite::buildParts() {
    if (m_pBatch) {
        removeChild(m_pBatch, true);
        m_pBatch->release();
    }
    m_pBatch = SpriteBatchNode::createWithTexture(m_pTexture, 9);
    // This reference is separate from the one addChild takes and is given back in the destructor
    // or on the next rebuild.
    m_pBatch->retain();
    addChild(m_pBatch);
    const float w = m_originalSize.width, h = m_originalSize.height;
    Rect insets = m_capInsets;
    // Only the size decides: an origin with an empty size is ignored too. A 90 x 60 picture gets
    // (30, 20, 30, 20).
    if (insets.size.width <= 0 || insets.size.height <= 0) insets = Rect(w / 3, h / 3, w / 3, h / 3);
    // Cut lines, so neighbouring parts share an edge. Width 90 with insets at x 20, width 50 gives
    // 0, 20, 70, 90 and columns of 20, 50 and 20.
    const float xs[4] = {0, insets.origin.x, insets.origin.x + insets.size.width, w};
    const float ys[4] = {0, insets.origin.y, insets.origin.y + insets.size.height, h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Insets reaching past the right or bottom edge would give the last column or row a
            // negative size; it becomes 0 and layoutParts hides the part.
            const Rect cut(xs[col], ys[row], std::max(0.0f, xs[col + 1] - xs[col]),
                           std::max(0.0f, ys[row + 1] - ys[row]));
            // Stored turned 90° clockwise, the picture's point (x, y) lies at (h - y, x)
            // of the stored part: a cut starts at (h - its bottom, its left) there.
            const Point origin = m_rotated ? Point(h - cut.getMaxY(), cut.origin.x) : cut.origin;
            Sprite* sprite = new Sprite();
            // The size is passed upright even for a rotated frame, because
            // Sprite::setTextureCoords swaps the spans itself. With h 40, a cut at (10, 0) of 20 x
            // 15 starts at (25, 10) in the stored picture.
            sprite->initWithTexture(m_pTexture, Rect(m_spriteRect.origin + origin, cut.size), m_rotated);
            // Overrides the centred anchor set by the initialiser, since layoutParts positions
            // parts by their lower-left corner.
            sprite->setAnchorPoint(Point(0, 0));
            m_pBatch->addChild(sprite);
            // The batch's child reference now keeps the sprite alive, and m_parts merely points at
            // it.
            sprite->release();
            m_parts[row][col] = sprite;
        }
    // Fresh sprites do not know the colour and opacity already set on this node.
    forwardColor();
}

void Scale9Sprite::setContentSize(const Size& size) {
    NodeRGBA::setContentSize(size);
    layoutParts();
}

void Scale9Sprite::layoutParts() {
    if (!m_pBatch) return;
    const float left = m_parts[0][0]->getContentSize().width;
    const float right = m_parts[0][2]->getContentSize().width;
    const float top = m_parts[0][0]->getContentSize().height;
    const float bottom = m_parts[2][0]->getContentSize().height;
    // The borders never shrink. If the content is narrower than left + right, the centre gets
    // width 0 and the corners reach beyond the content size.
    const float centreW = std::max(0.0f, m_obContentSize.width - left - right);
    const float centreH = std::max(0.0f, m_obContentSize.height - top - bottom);
    const float widths[3] = {left, centreW, right};
    const float heights[3] = {top, centreH, bottom};
    // With content width 200 and borders of 20, the centre is 160 wide and the columns start at 0,
    // 20 and 180. A centre part cut 50 wide is then scaled by 3.2.
    const float xs[3] = {0, left, left + centreW};
    // Rows count from the top but node y points up, so the order is reversed: bottom 10 and centre
    // 80 give 90, 10, 0.
    const float ys[3] = {bottom + centreH, bottom, 0};  // row 0 is the top
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Sprite* sprite = m_parts[row][col];
            const Size own = sprite->getContentSize();
            // An empty part has nothing to stretch; the scales below fall back to 1 for it instead
            // of dividing by zero.
            sprite->setVisible(own.width > 0 && own.height > 0);
            sprite->setPosition(xs[col], ys[row]);
            sprite->setScaleX(own.width > 0 ? widths[col] / own.width : 1);
            sprite->setScaleY(own.height > 0 ? heights[row] / own.height : 1);
        }
}

// ---- colour ----

void Scale9Sprite::forwardColor() {
    for (auto& row : m_parts)
        for (Sprite* sprite : row) {
            // The parts are null until buildParts has run, and colours may be set on an empty
            // sprite before that.
            if (!sprite) continue;
            // The displayed values are used because they include what the parents pass down.
            sprite->setColor(m_displayedColor);
            sprite->setOpacity(m_displayedOpacity);
        }
}

void Scale9Sprite::setColor(const Color3B& color) {
    // The base call must come first, as forwardColor reads the displayed colour it updates.
    NodeRGBA::setColor(color);
    forwardColor();
}
void Scale9Sprite::setOpacity(uint8_t opacity) {
    NodeRGBA::setOpacity(opacity);
    forwardColor();
}
void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor) {
    NodeRGBA::updateDisplayedColor(parentColor);
    forwardColor();
}
void Scale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    NodeRGBA::updateDisplayedOpacity(parentOpacity);
    forwardColor();
}

}  // namespace engine
