// An offscreen target: nodes visited between begin() and end() draw into a
// texture (RGBA, premultiplied; texture row 0 is the bottom of what was
// rendered). Its sprite shows the texture the right way up (flipped in y).
// After a lost context the framebuffer is rebuilt empty. Main thread only.
#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "engine/scene/Node.h"
#include "engine/sprites/Texture2D.h"

namespace engine {

class Image;
class Sprite;

enum class ImageFormat { JPEG, PNG };

class RenderTexture : public Node {
public:
    RenderTexture();
    ~RenderTexture() override;
    // Autoreleased; width and height in points. Null (one log line) when a side
    // is not positive or passes Image::kMaxSide, or the framebuffer cannot be made.
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                 GLenum depthStencilFormat = 0);
    // depthStencilFormat: 0, GL_DEPTH_COMPONENT16 or GL_DEPTH24_STENCIL8_OES.
    virtual bool initWithWidthAndHeight(int width, int height, PixelFormat format, GLenum depthStencilFormat = 0);

    // Redirects drawing into the texture, with a projection of its size in points.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    // Back to the framebuffer, viewport and matrices of before begin().
    void end();
    // Clears the texture (begin, clear, end).
    void clear(float r, float g, float b, float a);
    void clearDepth(float depth);
    void clearStencil(int stencil);

    Sprite* getSprite() const { return m_pSprite; }
    Texture2D* getTexture() const { return m_pTexture; }
    void visit() override;

    // The pixels, top row first (a new image, count 1 owned by the caller); null
    // when there is no texture.
    Image* newImage();
    // Writes a PNG or a JPEG; false with a log line on failure.
    bool saveToFile(const std::string& path, ImageFormat format);
    // Rebuilds the framebuffer in a new context (the texture was reloaded).
    void reloadFramebuffer();
    // Every live render texture rebuilds its framebuffer.
    static void reloadAll();

protected:
    bool makeFramebuffer();

    GLuint m_uFBO = 0;
    GLuint m_uDepthRenderBuffer = 0;
    GLint m_nOldFBO = 0;
    GLint m_oldViewport[4] = {0, 0, 0, 0};
    GLenum m_depthStencilFormat = 0;
    Texture2D* m_pTexture = nullptr;  // retained
    Sprite* m_pSprite = nullptr;      // retained
    bool m_began = false;
};

}  // namespace engine
