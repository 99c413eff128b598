/*
 * Holds a texture rectangle with its trim data, in points, and converts to pixels on request. A
 * frame starts either with a texture or with a file name; in the second case getTexture loads the
 * picture through the texture cache when first asked. All changes of texture go through
 * setTexture, which keeps the reference counts balanced.
 */
#include "engine/sprites/SpriteFrame.h"

#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

namespace {
// Pixels per point. It is read from the director at each call, so pixel values follow a later
// change of the factor.
float scale() { return Director::getInstance()->getContentScaleFactor(); }
}  // namespace

SpriteFrame::~SpriteFrame() {
    if (m_texture) m_texture->release();
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // Without trim data the picture counts as untrimmed: no offset, and an original size equal to
    // the rectangle's.
    return createWithTexture(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                            const Size& originalSize) {
    SpriteFrame* frame = new SpriteFrame();
    return autoreleasedIf(frame, frame->initWithTexture(texture, rect, rotated, offset, originalSize));
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    return create(textureFile, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    SpriteFrame* frame = new SpriteFrame();
    return autoreleasedIf(frame, frame->initWithTextureFilename(textureFile, rect, rotated, offset, originalSize));
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                  const Size& originalSize) {
    if (!texture) return false;
    setTexture(texture);
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& textureFile, const Rect& rect, bool rotated,
                                          const Point& offset, const Size& originalSize) {
    if (textureFile.empty()) return false;
    // Drops a texture left from an earlier init; otherwise getTexture would keep returning it and
    // never load the new file.
    setTexture(nullptr);
    m_textureFilename = textureFile;
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

Rect SpriteFrame::getRectInPixels() const {
    const float s = scale();
    // With a factor of 2, a rectangle at (10, 5) sized 20 x 30 becomes (20, 10) sized 40 x 60.
    return Rect(m_rect.origin * s, m_rect.size * s);
}
Point SpriteFrame::getOffsetInPixels() const { return m_offset * scale(); }
Size SpriteFrame::getOriginalSizeInPixels() const { return m_originalSize * scale(); }

Texture2D* SpriteFrame::getTexture() {
    if (!m_texture && !m_textureFilename.empty()) {
        Texture2D* loaded = TextureCache::getInstance()->addImage(m_textureFilename);
        // A failed load stores nothing, so the next call tries the file again.
        if (loaded) setTexture(loaded);
    }
    return m_texture;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    // Retaining first matters when the same texture is set again: releasing first could free it.
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
}

Object* SpriteFrame::copyWithZone(Zone*) {
    SpriteFrame* copy = new SpriteFrame();
    copy->m_textureFilename = m_textureFilename;
    // Passes the member rather than calling getTexture, so copying never triggers a load; a copy
    // of an unloaded frame loads from its own file name later. The caller owns the returned copy,
    // which is not autoreleased.
    copy->setTexture(m_texture);
    copy->m_rect = m_rect;
    copy->m_rotated = m_rotated;
    copy->m_offset = m_offset;
    copy->m_originalSize = m_originalSize;
    return copy;
}

}  // namespace engine
