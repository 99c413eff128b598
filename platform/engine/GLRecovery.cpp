#include "GLRecovery.h"

#include "DrawPrimitives.h"
#include "GLProgram.h"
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
    GLProgram::markContextLost();
    ShaderCache::getInstance()->reloadDefaultShaders();
    // Programs of effects and nodes outside the cache: rebuilt from their sources,
    // and never made to delete names that now belong to the new context.
    GLProgram::rebuildStalePrograms();
    resetDrawPrimitives();
    TextureCache::reloadAllTextures();
    TextureAtlas::reloadAll();
    RenderTexture::reloadAll();
    NotificationCenter::getInstance()->postNotification(kEventComeToForeground);
}

} // namespace engine
