#include "GLRecovery.h"

#include "DrawPrimitives.h"
#include "GLStateCache.h"
#include "NotificationCenter.h"
#include "RenderTexture.h"
#include "ShaderCache.h"
#include "TextureAtlas.h"
#include "TextureCache.h"

namespace engine {

const char* const kEventComeToForeground = "event_come_to_foreground";


void reloadGLAfterContextLoss() {
    GLStateCache::invalidate();
    ShaderCache::getInstance()->reloadDefaultShaders();
    resetDrawPrimitives();
    TextureCache::reloadAllTextures();
    TextureAtlas::reloadAll();
    RenderTexture::reloadAll();
    NotificationCenter::getInstance()->postNotification(kEventComeToForeground);
}

} // namespace engine
