// A rectangle of a texture with the trim data of the picture it came from:
// offset of the trimmed part's centre from the untrimmed centre (y up),
// untrimmed size, and whether the part is stored turned 90° clockwise.
// A frame made from a file name loads its texture on first request.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Object {
public:
    SpriteFrame() = default;
    ~SpriteFrame() override;

    // Autoreleased frames; rects, offsets and sizes are in points. Null for a
    // null texture or an empty file name.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                          const Size& originalSize);
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated, const Point& offset,
                               const Size& originalSize);

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                         const Size& originalSize);
    bool initWithTextureFilename(const std::string& textureFile, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize);

    const Rect& getRect() const { return m_rect; }
    Rect getRectInPixels() const;
    void setRect(const Rect& rect) { m_rect = rect; }
    bool isRotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }
    const Point& getOffset() const { return m_offset; }
    void setOffset(const Point& offset) { m_offset = offset; }
    Point getOffsetInPixels() const;
    const Size& getOriginalSize() const { return m_originalSize; }
    void setOriginalSize(const Size& size) { m_originalSize = size; }
    Size getOriginalSizeInPixels() const;
    // Loads the texture through the texture cache on first call when the frame was
    // made from a file name; null when that fails.
    Texture2D* getTexture();
    // The texture when it is loaded; never loads it.
    Texture2D* peekTexture() const { return m_texture; }
    // Retains the new texture before releasing the old.
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return m_textureFilename; }

    Object* copyWithZone(Zone* zone) override;

private:
    Texture2D* m_texture = nullptr;
    std::string m_textureFilename;
    Rect m_rect;
    bool m_rotated = false;
    Point m_offset;
    Size m_originalSize;
};

}  // namespace engine
