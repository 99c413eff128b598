/*
 * Keeps sprite frames by name for the whole program and fills itself from property list sheets.
 * Loading a sheet runs from readSheet through the texture cache to addSpriteFramesWithDictionary,
 * which turns each entry into a frame by way of readFrameGeometry. The frame map owns one
 * reference to each frame, while aliases are plain names pointing at frame names. m_loadedFiles
 * remembers sheets loaded by plist name alone, so that repeated requests cost no reading.
 */
#include "engine/sprites/SpriteFrameCache.h"

#include <cmath>

#include "engine/scene/Director.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/services/FileUtils.h"
#include "engine/base/Geometry.h"
#include "engine/base/Macros.h"
#include "engine/services/PlistReader.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/base/String.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

// ---- private helpers ----

namespace {
SpriteFrameCache* g_cache = nullptr;

// A texture named in the metadata is resolved relative to the plist. Otherwise the plist's own
// name is used with its extension swapped: "ui/hero.plist" gives "ui/hero.png".
std::string textureBesidePlist(const std::string& plist, Dictionary* sheet) {
    auto* metadata = dynamic_cast<Dictionary*>(sheet->objectForKey("metadata"));
    const std::string named = plistText(metadata, "textureFileName");
    if (!named.empty()) return FileUtils::shared().fullPathFromRelativeFile(named, plist);
    const size_t dot = plist.find_last_of('.');
    return (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
}

Dictionary* readSheet(const std::string& plist) {
    Dictionary* sheet = PlistReader::dictionaryWithContentsOfFile(TextureCache::fullPath(plist));
    // Rejecting a sheet without a frames dictionary here lets callers rely on that entry being
    // present and of the right type.
    if (sheet && !dynamic_cast<Dictionary*>(sheet->objectForKey("frames"))) {
        ENGINE_LOG("SpriteFrameCache: \"%s\" has no frames", plist.c_str());
        return nullptr;
    }
    return sheet;
}
}  // namespace

// ---- API ----

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_cache) g_cache = new SpriteFrameCache();
    return g_cache;
}

void SpriteFrameCache::purge() {
    // Dropping the last reference runs the destructor, which releases the frames. The next
    // getInstance call starts with an empty cache.
    if (g_cache) g_cache->release();
    g_cache = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // The key is the plist string as passed in, not its resolved path, so two spellings of one
    // file count as two sheets.
    if (m_loadedFiles.count(plist)) return;
    Dictionary* sheet = readSheet(plist);
    if (!sheet) return;
    const std::string texturePath = textureBesidePlist(TextureCache::fullPath(plist), sheet);
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        ENGINE_LOG("SpriteFrameCache: couldn't load texture \"%s\" of \"%s\"", texturePath.c_str(), plist.c_str());
        return;
    }
    // The sheet is recorded only when it added at least one frame, so a failed load can be tried
    // again.
    if (addSpriteFramesWithDictionary(sheet, texture) > 0) m_loadedFiles.insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        ENGINE_LOG("SpriteFrameCache: couldn't load texture \"%s\"", textureFile.c_str());
        return;
    }
    addSpriteFramesWithFile(plist, texture);
}

// Loads with a caller's texture are not recorded in m_loadedFiles, so each call reads the sheet
// again; frames already cached are still skipped.
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    Dictionary* sheet = readSheet(plist);
    if (sheet && texture) addSpriteFramesWithDictionary(sheet, texture);
}

unsigned SpriteFrameCache::addSpriteFramesWithDictionary(Dictionary* sheet, Texture2D* texture) {
    auto* frames = dynamic_cast<Dictionary*>(sheet->objectForKey("frames"));
    auto* metadata = dynamic_cast<Dictionary*>(sheet->objectForKey("metadata"));
    // A sheet without metadata is read as format 0.
    const int format = metadata ? static_cast<int>(plistFloat(metadata, "format")) : 0;
    if (!frames || !texture || format < 0 || format > 3) {
        ENGINE_LOG("SpriteFrameCache: unsupported sheet format %d", format);
        return 0;
    }
    unsigned added = 0;
    for (const Dictionary::Key& key : frames->allKeys()) {
        auto* f = dynamic_cast<Dictionary*>(frames->objectForKey(key.text));
        // A name already in the cache keeps its present frame, and its entry's aliases are not
        // read either. Such entries do not count towards the result.
        if (!f || m_frames.count(key.text)) continue;
        FrameGeometry g;
        readFrameGeometry(f, format, &g);
        if (format == 3)
            if (auto* aliases = dynamic_cast<Array*>(f->objectForKey("aliases")))
                for (unsigned i = 0; i < aliases->count(); ++i)
                    if (auto* alias = dynamic_cast<String*>(aliases->objectAtIndex(i)))
                        m_aliases[alias->getString()] = key.text;
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, g.rect, g.rotated, g.offset, g.originalSize);
        if (!frame) continue;
        addSpriteFrame(frame, key.text);
        ++added;
    }
    return added;
}

// Translates the four sheet layouts into one geometry in points. On false, out is left untouched.
bool SpriteFrameCache::readFrameGeometry(Dictionary* f, int format, FrameGeometry* out) {
    if (!f || !out || format < 0 || format > 3) return false;
    Rect rect;
    Point offset;
    Size original;
    bool rotated = false;
    if (format == 0) {
        rect = Rect(plistFloat(f, "x"), plistFloat(f, "y"), plistFloat(f, "width"), plistFloat(f, "height"));
        offset = Point(plistFloat(f, "offsetX"), plistFloat(f, "offsetY"));
        // The original size is made whole and positive here: -64.4 becomes 64.
        original = Size(std::fabs(std::round(plistFloat(f, "originalWidth"))),
                        std::fabs(std::round(plistFloat(f, "originalHeight"))));
    } else if (format == 1 || format == 2) {
        rect = rectFromString(plistText(f, "frame"));
        // Format 1 shares this layout but has no rotation, so a "rotated" entry in it is ignored.
        rotated = format == 2 && plistBool(f, "rotated");
        offset = pointFromString(plistText(f, "offset"));
        original = sizeFromString(plistText(f, "sourceSize"));
    } else {
        const Size spriteSize = sizeFromString(plistText(f, "spriteSize"));
        const Rect textureRect = rectFromString(plistText(f, "textureRect"));
        // The position comes from textureRect, but the size is spriteSize when its width is
        // positive; otherwise textureRect supplies both.
        rect = Rect(textureRect.origin, spriteSize.width > 0 ? spriteSize : textureRect.size);
        rotated = plistBool(f, "textureRotated");
        offset = pointFromString(plistText(f, "spriteOffset"));
        original = sizeFromString(plistText(f, "spriteSourceSize"));
    }
    // Sheet values are in pixels and frames are in points: with a factor of 2, a 64 x 32 rectangle
    // becomes 32 x 16.
    const float scale = Director::getInstance()->getContentScaleFactor();
    out->rect = Rect(rect.origin / scale, rect.size / scale);
    out->rotated = rotated;
    out->offset = offset / scale;
    out->originalSize = original / scale;
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    ENGINE_ASSERT(frame, "SpriteFrameCache: frame must not be null");
    if (!frame) return;
    // Retained before the old frame is released, so storing a frame again under its own name
    // cannot free it. For a new name the map creates a null slot, which the check below skips.
    frame->retain();
    SpriteFrame*& slot = m_frames[name];
    if (slot) slot->release();
    slot = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        // Real names win over aliases, and an alias is followed one step only. If its target has
        // been removed, the lookup ends as not found. The returned frame still belongs to the
        // cache, so a caller that keeps it must retain it.
        auto alias = m_aliases.find(name);
        if (alias != m_aliases.end()) it = m_frames.find(alias->second);
    }
    if (it == m_frames.end()) {
        ENGINE_LOG("SpriteFrameCache: Frame '%s' not found", name.c_str());
        return nullptr;
    }
    return it->second;
}

// Same lookup as spriteFrameByName, but a miss writes no log line.
bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    if (m_frames.count(name)) return true;
    auto alias = m_aliases.find(name);
    return alias != m_aliases.end() && m_frames.count(alias->second);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // Only real frame names match here; an alias is not followed, so passing one removes nothing.
    auto it = m_frames.find(name);
    if (it == m_frames.end()) return;
    SpriteFrame* frame = it->second;
    m_frames.erase(it);
    frame->release();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // The cache does not record which sheet a frame came from, so the plist is read again to learn
    // the names. If it can't be read, nothing is removed.
    Dictionary* sheet = readSheet(plist);
    if (!sheet) return;
    auto* frames = static_cast<Dictionary*>(sheet->objectForKey("frames"));
    for (const Dictionary::Key& key : frames->allKeys()) removeSpriteFrameByName(key.text);
    m_loadedFiles.erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    if (!texture) return;
    const std::string key = TextureCache::getInstance()->keyForTexture(texture);
    auto madeFrom = [&](SpriteFrame* frame) {
        // peekTexture avoids loading a picture just to compare it. A frame whose texture isn't
        // loaded yet is matched by its file's full path against the texture cache's key.
        if (frame->peekTexture()) return frame->peekTexture() == texture;
        return !key.empty() && !frame->getTextureFilename().empty() &&
               TextureCache::fullPath(frame->getTextureFilename()) == key;
    };
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if (madeFrom(it->second)) {
            SpriteFrame* frame = it->second;
            it = m_frames.erase(it);
            frame->release();
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 means only the cache holds the frame. A newly created frame also has its
        // pending autorelease reference, so it survives until the pool drains.
        if (it->second->retainCount() == 1) {
            SpriteFrame* frame = it->second;
            // The pointer is saved first because erase invalidates the iterator's entry, and erase
            // returns the next position to continue from.
            it = m_frames.erase(it);
            frame->release();
            removed = true;
        } else {
            ++it;
        }
    }
    // A sheet that lost frames must be read again to get them back.
    if (removed) m_loadedFiles.clear();
}

void SpriteFrameCache::removeSpriteFrames() {
    std::map<std::string, SpriteFrame*> all;
    // Emptying the member map first means that no released frame can still be found in the cache
    // while the loop runs.
    all.swap(m_frames);
    for (auto& entry : all) entry.second->release();
    m_aliases.clear();
    m_loadedFiles.clear();
}

}  // namespace engine
