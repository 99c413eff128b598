#include "GLRecovery.h"

#include "DrawPrimitives.h"
#include "GLStateCache.h"
#include "RenderTexture.h"
#include "ShaderCache.h"
#include "TextureAtlas.h"
#include "TextureCache.h"

namespace engine {

const char* const kEventComeToForeground = "event_come_to_foreground";

namespace {
std::function<void(const char*)> g_notifier;
}

void setForegroundNotifier(std::function<void(const char* name)> notifier) { g_notifier = std::move(notifier); }

void reloadGLAfterContextLoss() {
    GLStateCache::invalidate();
    ShaderCache::getInstance()->reloadDefaultShaders();
    resetDrawPrimitives();
    TextureCache::reloadAllTextures();
    TextureAtlas::reloadAll();
    RenderTexture::reloadAll();
    if (g_notifier) g_notifier(kEventComeToForeground);
}

} // namespace engine
