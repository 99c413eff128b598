// The headless GL context: an EGL display, an OpenGL ES 2.0 context and an
// offscreen pbuffer whose pixels can be read back and written as a PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct GLContextConfig {
    int width = 64;
    int height = 64;
    bool stencil = true;  // 8 stencil bits; false picks a configuration without any
};

class GLContext {
public:
    // Creates a context (RGBA8, depth 24, stencil 8 or none), makes it current and
    // answers it; null with a log line when EGL offers no such context. Like
    // recovering from a lost context, it forgets the GL state cache.
    static std::unique_ptr<GLContext> create(const GLContextConfig& config = GLContextConfig());
    // The context made current last, or null.
    static GLContext* current();
    // Why the last create failed (empty after a success).
    static const std::string& lastError();

    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Switching from another context forgets the GL state cache.
    bool makeCurrent();
    int width() const { return m_width; }
    int height() const { return m_height; }
    int stencilBits() const;
    int depthBits() const;
    // Presents the frame (a no-op for a pbuffer beyond finishing GL work).
    void swapBuffers();

    // The whole framebuffer as RGBA8, top row first.
    std::vector<uint8_t> readPixels() const;
    // One pixel in GL window coordinates (origin bottom-left), as 0xRRGGBBAA.
    uint32_t pixelAt(int x, int y) const;
    // Writes the frame as an RGBA PNG; false with a log line on failure.
    bool savePNG(const std::string& path) const;

private:
    GLContext() = default;
    void* m_display = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// The bound framebuffer's box (0, 0, width, height) as RGBA8, top row first.
std::vector<uint8_t> readFramebufferTopDown(int width, int height);

struct Rect;
// Whether any GL context is current on this thread (ours or the platform's).
bool hasCurrentGLContext();

// Starts drawing a frame when a context is current: viewport, then clear of
// colour, depth and stencil. Nothing without a context (headless logic tests).
void beginFrameDrawing(const Rect& viewport);

}  // namespace engine
