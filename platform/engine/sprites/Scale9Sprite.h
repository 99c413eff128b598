// A nine-slice sprite: a picture cut into 3 x 3 parts by cap insets; the
// corners keep their size, the edges and the centre stretch to the content
// size. Drawn as nine quads of one batch (one draw call). The cap insets are
// the centre part in the picture's own coordinates (origin top-left, y down);
// empty insets take the middle third. Frames stored rotated in a sheet are
// sliced the same way. Main thread only.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class SpriteBatchNode;
class SpriteFrame;
class Texture2D;

class Scale9Sprite : public NodeRGBA {
public:
    Scale9Sprite();
    ~Scale9Sprite() override;

    // Autoreleased; null when the picture or frame cannot be found. create()
    // gives an empty nine-slice sprite that draws nothing.
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());

    bool init() override;
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    // rect: the picture's part of texture (points); an empty rect takes all of it.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets);

    void setContentSize(const Size& size) override;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return m_obContentSize; }
    const Size& getOriginalSize() const { return m_originalSize; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_capInsets; }

    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;

    // The part in row (0 top .. 2 bottom), column (0 left .. 2 right); null
    // before initialisation.
    Sprite* part(int row, int column) const;

protected:
    void buildParts();
    void layoutParts();
    void forwardColor();

    SpriteBatchNode* m_pBatch = nullptr;  // retained, also a child
    Sprite* m_parts[3][3] = {};           // weak: the batch's children
    Texture2D* m_pTexture = nullptr;      // retained
    Rect m_spriteRect;                    // the picture within the texture
    bool m_rotated = false;
    Rect m_capInsets;
    Size m_originalSize;
};

}  // namespace engine
