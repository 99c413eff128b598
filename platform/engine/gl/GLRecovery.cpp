#include "engine/gl/GLRecovery.h"

#include "engine/gl/DrawPrimitives.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/services/NotificationCenter.h"
#include "engine/gl/RenderTexture.h"
#include "engine/gl/ShaderCache.h"
#include "engine/sprites/TextureAtlas.h"
#include "engine/sprites/TextureCache.h"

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

}  // namespace engine
