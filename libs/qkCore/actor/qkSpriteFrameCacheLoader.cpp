/*
 * Reads sheet descriptions and registers their frames in the engine's frame cache with a texture
 * path in place of a loaded texture. The file entry splits a description into atlases, the next
 * step works out each atlas's texture path, and the last one creates the frames. A process-wide
 * set of paths, as passed, keeps a description from being read twice; it is filled after the
 * atlases are handled and emptied by clear.
 */
#include "actor/qkSpriteFrameCacheLoader.h"

#include <set>

#include "engine/base/Dictionary.h"
#include "engine/base/Macros.h"
#include "engine/services/FileUtils.h"
#include "engine/services/PlistReader.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace qk {

namespace {
std::set<std::string>& loaded() {
    static std::set<std::string> paths;
    return paths;
}

std::string bareName(const std::string& key) {
    // Only the part up to the first slash goes: "hero/walk/1.png" becomes "walk/1.png", so equal
    // names under different prefixes share one cache entry and the first one registered stays.
    const size_t slash = key.find('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}
}  // namespace

void qkSpriteFrameCacheLoader::addSpriteFramesWithFileUnloadTexture(const char* plist) {
    ENGINE_ASSERT(plist, "plist filename should not be NULL");
    if (!plist || loaded().count(plist)) return;
    const std::string full = engine::FileUtils::shared().fullPathForFilename(plist);
    engine::Dictionary* description = engine::PlistReader::dictionaryWithContentsOfFile(full);
    if (!description) {
        ENGINE_LOG("qkSpriteFrameCacheLoader: cannot read \"%s\"", plist);
        return;
    }
    if (auto* pack = dynamic_cast<engine::Dictionary*>(description->objectForKey("pack"))) {
        // Each atlas has its own metadata, so each gets its own texture path; entries that are not
        // dictionaries are skipped.
        for (const engine::Dictionary::Key& key : pack->allKeys())
            if (auto* atlas = dynamic_cast<engine::Dictionary*>(pack->objectForKey(key.text)))
                addSpriteFramesWithFullDictionaryUnloadTexture(atlas, plist);
    } else {
        addSpriteFramesWithFullDictionaryUnloadTexture(description, plist);
    }
    // A description whose format is refused is remembered too, since the atlas functions report
    // nothing back.
    loaded().insert(plist);
}

void qkSpriteFrameCacheLoader::addSpriteFramesWithFullDictionaryUnloadTexture(engine::Dictionary* dictionary,
                                                                              const char* plist) {
    if (!dictionary || !plist) return;
    engine::FileUtils& files = engine::FileUtils::shared();
    const std::string full = files.fullPathForFilename(plist);
    auto* metadata = dynamic_cast<engine::Dictionary*>(dictionary->objectForKey("metadata"));
    const std::string named = metadata ? engine::plistText(metadata, "textureFileName") : std::string();
    std::string texture;
    if (!named.empty()) {
        texture = files.fullPathFromRelativeFile(named, full);
    } else {
        // A dot counts as an extension only after the last slash: "v1.2/hero" becomes
        // "v1.2/hero.png" and not "v1.png".
        const size_t dot = full.find_last_of('.');
        const size_t slash = full.find_last_of('/');
        texture =
            (dot == std::string::npos || (slash != std::string::npos && dot < slash) ? full : full.substr(0, dot)) +
            ".png";
        ENGINE_LOG("qkSpriteFrameCacheLoader: trying \"%s\" as texture", texture.c_str());
    }
    addSpriteFramesWithDictionaryUnloadTexture(dictionary, texture.c_str());
}

void qkSpriteFrameCacheLoader::addSpriteFramesWithDictionaryUnloadTexture(engine::Dictionary* dictionary,
                                                                          const char* texturePath) {
    if (!dictionary || !texturePath) return;
    auto* metadata = dynamic_cast<engine::Dictionary*>(dictionary->objectForKey("metadata"));
    auto* frames = dynamic_cast<engine::Dictionary*>(dictionary->objectForKey("frames"));
    // Without metadata the format is 0.
    const int format = metadata ? int(engine::plistFloat(metadata, "format")) : 0;
    if (format < 0 || format > 3) {
        ENGINE_ASSERT(false, "format is not supported for qkSpriteFrameCacheLoader");
        return;
    }
    if (!frames) return;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const engine::Dictionary::Key& key : frames->allKeys()) {
        auto* entry = dynamic_cast<engine::Dictionary*>(frames->objectForKey(key.text));
        const std::string name = bareName(key.text);
        if (!entry || cache->hasSpriteFrame(name)) continue;
        // Format 3 passes the range test above but is turned down here frame by frame, so such an
        // atlas adds nothing.
        if (format == 3) {
            ENGINE_ASSERT(false, "not support this format");
            continue;
        }
        engine::SpriteFrameCache::FrameGeometry g;
        engine::SpriteFrameCache::readFrameGeometry(entry, format, &g);
        if (format == 0 && (g.originalSize.width == 0 || g.originalSize.height == 0))
            ENGINE_LOG("qkSpriteFrameCacheLoader: \"%s\" has no untrimmed size, its anchor points will be off",
                       name.c_str());
        if (engine::SpriteFrame* frame =
                engine::SpriteFrame::create(texturePath, g.rect, g.rotated, g.offset, g.originalSize))
            cache->addSpriteFrame(frame, name);
    }
}

// The frames stay in the frame cache, so reading a description again adds just the names the cache
// lacks.
void qkSpriteFrameCacheLoader::clear() { loaded().clear(); }

bool qkSpriteFrameCacheLoader::isLoaded(const char* plist) { return plist && loaded().count(plist) > 0; }

}  // namespace qk
