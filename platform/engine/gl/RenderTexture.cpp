/*
 * Renders nodes into a texture through its own framebuffer object, then shows the texture with a
 * sprite or reads its pixels back. Initialisation makes a zero-filled texture, attaches it to a
 * framebuffer and wraps it in the sprite. begin() saves the bound framebuffer, the viewport and
 * both matrices before it redirects drawing, and end() puts them back, so the two belong in pairs;
 * the single-step clears are built from the same pair. A list of live objects lets every
 * framebuffer be made again once the GL context has been replaced.
 */
#include "engine/gl/RenderTexture.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <vector>

#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLTypes.h"
#include "engine/sprites/Image.h"
#include "engine/base/Macros.h"
#include "engine/base/Matrix.h"
#include "engine/sprites/Sprite.h"

namespace engine {

namespace {
// A function-local static, so the list exists before the first constructor adds to it.
std::vector<RenderTexture*>& liveRenderTextures() {
    static std::vector<RenderTexture*> all;
    return all;
}
}  // namespace

RenderTexture::RenderTexture() { liveRenderTextures().push_back(this); }

RenderTexture::~RenderTexture() {
    // Without this, reloadAll() would call into a destroyed object.
    auto& all = liveRenderTextures();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (m_pSprite) m_pSprite->release();
    if (m_pTexture) m_pTexture->release();
    if (m_uFBO) glDeleteFramebuffers(1, &m_uFBO);
    if (m_uDepthRenderBuffer) glDeleteRenderbuffers(1, &m_uDepthRenderBuffer);
}

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, GLenum depthStencilFormat) {
    RenderTexture* rt = new RenderTexture();
    return autoreleasedIf(rt, rt->initWithWidthAndHeight(width, height, format, depthStencilFormat));
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format, GLenum depthStencilFormat) {
    if (width <= 0 || height <= 0 || !Node::init()) {
        ENGINE_LOG("RenderTexture: bad size %d x %d", width, height);
        return false;
    }
    // The side pictures may have, before the zeros below are allocated.
    if (width > Image::kMaxSide || height > Image::kMaxSide) {
        ENGINE_LOG("RenderTexture: %d x %d is past the %d side of pictures", width, height, Image::kMaxSide);
        return false;
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Points become pixels, with fractions cut off: 100 x 50 points at scale 2 give 200 x 100
    // pixels, which at 32 bits a pixel take 80000 zero bytes. The texture thus starts with defined
    // contents.
    const unsigned pw = unsigned(width * scale), ph = unsigned(height * scale);
    const std::vector<uint8_t> zeros(size_t(pw) * ph * Texture2D::bitsPerPixelForFormat(format) / 8, 0);
    m_pTexture = new Texture2D();
    // On failure here or below, what was already made is left in the members for the destructor to
    // release.
    if (!m_pTexture->initWithData(zeros.data(), format, pw, ph, float(width), float(height))) return false;
    m_pTexture->setPremultipliedAlpha(true);
    // Stored before makeFramebuffer(), which reads it now and again on each rebuild.
    m_depthStencilFormat = depthStencilFormat;
    if (!makeFramebuffer()) return false;
    m_pSprite = new Sprite();
    m_pSprite->initWithTexture(m_pTexture);
    m_pSprite->setFlipY(true);  // row 0 is the bottom of the rendering
    m_pSprite->setBlendFunc(kBlendFuncAlphaPremultiplied);
    setContentSize(Size(float(width), float(height)));
    return true;
}

bool RenderTexture::makeFramebuffer() {
    // The caller may be drawing to another target, so its binding is restored before returning,
    // whether or not the framebuffer is complete.
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glGenFramebuffers(1, &m_uFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    if (m_depthStencilFormat) {
        glGenRenderbuffers(1, &m_uDepthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, m_depthStencilFormat, GLsizei(m_pTexture->getPixelsWide()),
                              GLsizei(m_pTexture->getPixelsHigh()));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
        // The packed format holds both depth and stencil, so the same renderbuffer is attached at
        // both points.
        if (m_depthStencilFormat == GL_DEPTH24_STENCIL8_OES)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
    }
    // The status is that of the bound framebuffer, so it is asked before the old one is bound
    // again.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(old));
    if (!complete) ENGINE_LOG("RenderTexture: could not attach the texture to a framebuffer");
    return complete;
}

// The texture must have its name in the new context first, because makeFramebuffer() attaches that
// name. Zeroing the old names also keeps the destructor from deleting unrelated objects that reuse
// them.
void RenderTexture::reloadFramebuffer() {
    m_uFBO = m_uDepthRenderBuffer = 0;  // belonged to the lost context
    if (m_pTexture) makeFramebuffer();
}

void RenderTexture::reloadAll() {
    const std::vector<RenderTexture*> all = liveRenderTextures();
    for (RenderTexture* rt : all) rt->reloadFramebuffer();
}

// ---- drawing into it ----

void RenderTexture::begin() {
    // A second begin() must not save again: it would record this framebuffer as the old one, and
    // end() would never get back to the caller's.
    if (m_began) return;
    m_began = true;
    MatrixStack& stack = MatrixStack::instance();
    stack.setMode(MatrixMode::Projection);
    stack.push();
    const Size size = m_pTexture->getContentSize();
    // The projection is in points while the viewport below is in pixels, so nodes keep their usual
    // coordinates: at scale 2, x = 100 lands on pixel 200.
    stack.load(Mat4::orthographic(0, size.width, 0, size.height, -1024, 1024));
    stack.setMode(MatrixMode::ModelView);
    stack.push();
    // Nodes are placed from the texture's corner, whatever transform was current.
    stack.loadIdentity();
    glGetIntegerv(GL_VIEWPORT, m_oldViewport);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glViewport(0, 0, GLsizei(m_pTexture->getPixelsWide()), GLsizei(m_pTexture->getPixelsHigh()));
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // The clear colour is global GL state, so it is put back for the caller's own clears.
    GLfloat old[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, old);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(old[0], old[1], old[2], old[3]);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    beginWithClear(r, g, b, a);
    glClearDepthf(depth);
    glClearStencil(stencil);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::end() {
    if (!m_began) return;
    m_began = false;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_nOldFBO));
    glViewport(m_oldViewport[0], m_oldViewport[1], m_oldViewport[2], m_oldViewport[3]);
    MatrixStack& stack = MatrixStack::instance();
    stack.setMode(MatrixMode::Projection);
    stack.pop();
    stack.setMode(MatrixMode::ModelView);
    stack.pop();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depth) {
    begin();
    glClearDepthf(depth);
    glClear(GL_DEPTH_BUFFER_BIT);
    end();
}

void RenderTexture::clearStencil(int stencil) {
    begin();
    glClearStencil(stencil);
    glClear(GL_STENCIL_BUFFER_BIT);
    end();
}

// The sprite is not added as a child; it is visited directly under this node's transform, and this
// function visits no children.
void RenderTexture::visit() {
    if (!m_bVisible) return;
    MatrixStack& stack = MatrixStack::instance();
    stack.setMode(MatrixMode::ModelView);
    stack.push();
    transform();
    m_pSprite->visit();
    draw();
    stack.setMode(MatrixMode::ModelView);
    stack.pop();
    m_uOrderOfArrival = 0;
}

// ---- reading back ----

Image* RenderTexture::newImage() {
    if (!m_pTexture) return nullptr;
    const int w = int(m_pTexture->getPixelsWide()), h = int(m_pTexture->getPixelsHigh());
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    // Bound for the read, so this works outside begin() and end() as well as between them.
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    const std::vector<uint8_t> topDown = readFramebufferTopDown(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(old));
    Image* image = new Image();
    image->initWithRawData(topDown.data(), w, h, true);
    return image;
}

bool RenderTexture::saveToFile(const std::string& path, ImageFormat format) {
    Image* image = newImage();
    if (!image) return false;
    const bool ok = format == ImageFormat::PNG
                        ? Image::writePNG(path, image->getData(), image->getWidth(), image->getHeight(), true)
                        : Image::writeJPEG(path, image->getData(), image->getWidth(), image->getHeight());
    image->release();
    return ok;
}

}  // namespace engine
