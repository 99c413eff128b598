/*
 * Opens an off-screen OpenGL ES 2.0 context through EGL, with a pbuffer as its surface, and reads
 * the drawn pixels back. GLContext::create goes from display to configuration, context, surface
 * and makeCurrent in that order; a failing step leaves through fail, which stores the message for
 * lastError and gives null. g_current remembers the context made current last, and makeCurrent
 * drops the cached GL state when that changes. The drawing and read-back functions act on
 * whichever context is current, so with several contexts makeCurrent has to come first.
 */
#include "engine/gl/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>

#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLTypes.h"
#include "engine/base/Geometry.h"
#include "engine/sprites/Image.h"
#include "engine/base/Macros.h"

namespace engine {

// ---- private helpers ----

namespace {
// Not an owner: the unique_ptr from create holds the context, and the destructor clears this
// pointer if it is the one going away.
GLContext* g_current = nullptr;
std::string g_lastError;

// The display when it exists and initialises, else EGL_NO_DISPLAY.
EGLDisplay initialized(EGLDisplay d) {
    EGLint major = 0, minor = 0;
    return d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor) ? d : EGL_NO_DISPLAY;
}

// Surfaceless Mesa first (no window system needed), then the device platform,
// then whatever the default display is.
EGLDisplay openDisplay() {
    // An extension function has to be looked up at run time. A non-null address does not prove
    // support, so the extension string is checked as well.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Asking without a display gives the client extensions, or null where EGL lacks that query.
    // The text is then empty and just the default display is tried.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    std::string ext = clientExt ? clientExt : "";
    if (getPlatformDisplay && ext.find("EGL_MESA_platform_surfaceless") != std::string::npos) {
        EGLDisplay d = initialized(getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr));
        if (d != EGL_NO_DISPLAY) return d;
    }
    if (getPlatformDisplay && ext.find("EGL_EXT_platform_device") != std::string::npos) {
        auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        EGLDeviceEXT devices[4];
        EGLint count = 0;
        if (queryDevices && queryDevices(4, devices, &count) && count > 0) {
            EGLDisplay d = initialized(getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[0], nullptr));
            if (d != EGL_NO_DISPLAY) return d;
        }
    }
    return initialized(eglGetDisplay(EGL_DEFAULT_DISPLAY));
}

// The result is null in every case, so create can report and leave in one statement. Messages
// longer than 159 characters are cut.
std::unique_ptr<GLContext> fail(const char* what) {
    char text[160];
    std::snprintf(text, sizeof text, "%s (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
    g_lastError = text;
    ENGINE_LOG("GLContext: %s", text);
    return nullptr;
}
}  // namespace

bool checkGLError(const char* file, const char* function, int line) {
    bool any = false;
    // GL can hold several error flags and each call returns and clears one, so this repeats until
    // none is left.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        any = true;
        engine::log("OpenGL error 0x%04X in %s %s %d\n", static_cast<unsigned>(error), file, function, line);
    }
    return any;
}

std::vector<uint8_t> readFramebufferTopDown(int width, int height) {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * height);
    // Alignment 1 rules out padding between rows, which the offsets below rely on: at alignment 8,
    // a row of 3 pixels (12 bytes) would take up 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    // GL delivers the bottom row first. With height 3, y = 0 copies source row 2, y = 1 row 1 and
    // y = 2 row 0.
    for (int y = 0; y < height; ++y) std::copy_n(&bottomUp[row * (height - 1 - y)], row, &topDown[row * y]);
    return topDown;
}

bool hasCurrentGLContext() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

void beginFrameDrawing(const Rect& viewport) {
    if (!hasCurrentGLContext()) return;
    glViewport(GLint(viewport.origin.x), GLint(viewport.origin.y), GLsizei(viewport.size.width),
               GLsizei(viewport.size.height));
    // glClear obeys the depth mask, so if an earlier draw had left it off, the old depth values
    // would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// ---- API ----

std::unique_ptr<GLContext> GLContext::create(const GLContextConfig& config) {
    g_lastError.clear();
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) return fail("no EGL display");
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 24,
                                 EGL_STENCIL_SIZE,
                                 config.stencil ? 8 : 0,
                                 EGL_NONE};
    EGLConfig configs[64];
    EGLint count = 0;
    // The call can succeed and still find nothing, hence the separate test of count.
    if (!eglChooseConfig(display, attributes, configs, 64, &count) || count == 0)
        return fail("no RGBA8 / depth 24 configuration");
    // eglChooseConfig treats sizes as minimums: without stencil, pick one that has none.
    EGLConfig chosen = configs[0];
    // With stencil wanted, exactly 8 bits is preferred to more. If no configuration matches, the
    // first one stays chosen.
    for (EGLint i = 0; i < count; ++i) {
        EGLint stencil = 0;
        eglGetConfigAttrib(display, configs[i], EGL_STENCIL_SIZE, &stencil);
        if ((config.stencil && stencil == 8) || (!config.stencil && stencil == 0)) {
            chosen = configs[i];
            break;
        }
    }
    // eglCreateContext builds for the API bound to this thread, so the binding has to come before
    // it.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, chosen, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return fail("no OpenGL ES 2.0 context");
    const EGLint surfaceAttributes[] = {EGL_WIDTH, config.width, EGL_HEIGHT, config.height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, chosen, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        // No GLContext owns the context yet, so it is destroyed by hand. Once result holds the
        // handles its destructor frees them, as happens when makeCurrent fails below.
        eglDestroyContext(display, context);
        return fail("no pbuffer surface");
    }
    std::unique_ptr<GLContext> result(new GLContext());
    result->m_display = display;
    result->m_context = context;
    result->m_surface = surface;
    result->m_width = config.width;
    result->m_height = config.height;
    if (!result->makeCurrent()) return fail("cannot make the context current");
    // Contexts share nothing: names from an earlier one are not ours to delete
    // here, and the state cache knows nothing of this one (a new context may
    // hand out the same names, so a stale cache would skip the binds it needs).
    GLStateCache::invalidate();
    GLProgram::markContextLost();
    glViewport(0, 0, config.width, config.height);
    return result;
}

GLContext* GLContext::current() { return g_current; }
const std::string& GLContext::lastError() { return g_lastError; }

GLContext::~GLContext() {
    // EGL puts off destroying a context or surface that is still current, so it is unbound first.
    // Deleting a context that is not current leaves the current one bound.
    if (g_current == this) {
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        g_current = nullptr;
    }
    if (m_surface) eglDestroySurface(m_display, m_surface);
    // The display stays initialised: EGL hands out the same one for the same platform, so
    // terminating it would hit other contexts too.
    if (m_context) eglDestroyContext(m_display, m_context);
}

bool GLContext::makeCurrent() {
    // On failure g_current and the state cache stay as they were.
    if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context)) return false;
    // The cached state was another context's.
    if (g_current != this) GLStateCache::invalidate();
    g_current = this;
    return true;
}

// The answer comes from the context that is current, which need not be this one.
int GLContext::stencilBits() const {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits;
}

int GLContext::depthBits() const {
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    return bits;
}

void GLContext::swapBuffers() {
    // Swapping has no effect on a pbuffer, so this is what makes the call wait until the drawing
    // is done.
    glFinish();
    eglSwapBuffers(m_display, m_surface);
}

std::vector<uint8_t> GLContext::readPixels() const { return readFramebufferTopDown(m_width, m_height); }

// Here y counts from the bottom, unlike in readPixels: row y is row height - 1 - y there. Red goes
// in the top byte and alpha in the lowest, so opaque red gives 0xFF0000FF.
uint32_t GLContext::pixelAt(int x, int y) const {
    uint8_t p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool GLContext::savePNG(const std::string& path) const {
    // PNG stores the top row first, the order readPixels already gives.
    std::vector<uint8_t> pixels = readPixels();
    return Image::writePNG(path, pixels.data(), m_width, m_height, true);
}

}  // namespace engine
