/*
 * Maps names to animations and fills that map from property lists. A file becomes a dictionary,
 * its sprite sheets are loaded into the SpriteFrameCache, and one of two parsers, chosen by the
 * format number, builds the animations from frames looked up there. Both parsers end in
 * addAnimation, which takes the map's reference, and that reference is given back on replacement,
 * removal or destruction of the cache.
 */
#include "engine/sprites/AnimationCache.h"

#include "engine/actions/Animation.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Macros.h"
#include "engine/services/PlistReader.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/base/String.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

// ---- private helpers ----

namespace {
// Made by getInstance and dropped by purge; the next getInstance after a purge starts with an
// empty cache.
AnimationCache* g_cache = nullptr;

// Answers null after logging when the frame is unknown, so callers must test the result. The
// animation name serves the log line.
SpriteFrame* frameNamed(const std::string& name, const std::string& animation) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame)
        ENGINE_LOG(
            "AnimationCache: Animation '%s' refers to frame '%s' which is not currently in the SpriteFrameCache. "
            "This frame will not be added to the animation.",
            animation.c_str(), name.c_str());
    return frame;
}
}  // namespace

// ---- API ----

AnimationCache* AnimationCache::getInstance() {
    if (!g_cache) g_cache = new AnimationCache();
    return g_cache;
}

void AnimationCache::purge() {
    if (g_cache) g_cache->release();
    g_cache = nullptr;
}

AnimationCache::~AnimationCache() {
    // Entries are never null here, since addAnimation turns null away before touching the map.
    for (auto& entry : m_animations) entry.second->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    ENGINE_ASSERT(animation, "AnimationCache: animation must not be null");
    if (!animation) return;
    // Retaining before the old entry is released matters when the same animation is added again
    // under its name: the other order could destroy it in between.
    animation->retain();
    // A new name gets a null slot from operator[], which the test below tells apart from a
    // replacement.
    Animation*& slot = m_animations[name];
    if (slot) slot->release();
    slot = animation;
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    auto it = m_animations.find(name);
    if (it == m_animations.end()) return;
    // The pointer is saved because erase invalidates the iterator. Releasing last means the map
    // never holds an animation that may already be gone.
    Animation* animation = it->second;
    m_animations.erase(it);
    animation->release();
}

// The result is borrowed: a caller that keeps it past a removal, replacement or purge must retain
// it.
Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second;
}

void AnimationCache::addAnimationsWithFile(const std::string& plist) {
    Dictionary* dictionary = PlistReader::dictionaryWithContentsOfFile(TextureCache::fullPath(plist));
    if (!dictionary) {
        ENGINE_LOG("AnimationCache: cannot read \"%s\"", plist.c_str());
        return;
    }
    addAnimationsWithDictionary(dictionary);
}

void AnimationCache::addAnimationsWithDictionary(Dictionary* dictionary) {
    // The casts give null for a missing key and for a value of the wrong type alike, so both count
    // as absent. The dictionary itself must not be null.
    auto* animations = dynamic_cast<Dictionary*>(dictionary->objectForKey("animations"));
    if (!animations) {
        ENGINE_LOG("AnimationCache: no animations found");
        return;
    }
    auto* properties = dynamic_cast<Dictionary*>(dictionary->objectForKey("properties"));
    // Format 1 is the fallback. A fraction is cut off, so 2.7 would select format 2.
    const int version = static_cast<int>(plistFloat(properties, "format", 1));
    if (properties)
        if (auto* sheets = dynamic_cast<Array*>(properties->objectForKey("spritesheets")))
            for (unsigned i = 0; i < sheets->count(); ++i)
                if (auto* sheet = dynamic_cast<String*>(sheets->objectAtIndex(i)))
                    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet->getString());
    // Parsing has to follow the sheet loading above, because the parsers drop frames that the
    // frame cache does not know yet. Sheets are loaded whatever the format number says.
    if (version == 1)
        parseVersion1(animations);
    else if (version == 2)
        parseVersion2(animations);
    else
        ENGINE_LOG("AnimationCache: unsupported animation format %d", version);
}

// Each entry holds a list of frame names and one delay for the whole animation. With three names
// of which one is unknown, the animation is made from the other two.
void AnimationCache::parseVersion1(Dictionary* animations) {
    for (const Dictionary::Key& key : animations->allKeys()) {
        auto* entry = dynamic_cast<Dictionary*>(animations->objectForKey(key.text));
        auto* names = entry ? dynamic_cast<Array*>(entry->objectForKey("frames")) : nullptr;
        if (!names) continue;
        Array* frames = Array::create();
        for (unsigned i = 0; i < names->count(); ++i)
            if (auto* name = dynamic_cast<String*>(names->objectAtIndex(i)))
                if (SpriteFrame* frame = frameNamed(name->getString(), key.text)) frames->addObject(frame);
        // Skipping here also leaves an animation already cached under this name in place.
        if (frames->count() == 0) {
            ENGINE_LOG("AnimationCache: None of the frames for animation '%s' were found", key.text.c_str());
            continue;
        }
        addAnimation(Animation::createWithFrames(frames, plistFloat(entry, "delay", 0)), key.text);
    }
}

// Each frame is a dictionary of its own, with a sprite frame name, a delay in units (1 by default)
// and an optional notification dictionary.
void AnimationCache::parseVersion2(Dictionary* animations) {
    for (const Dictionary::Key& key : animations->allKeys()) {
        auto* entry = dynamic_cast<Dictionary*>(animations->objectForKey(key.text));
        auto* frames = entry ? dynamic_cast<Array*>(entry->objectForKey("frames")) : nullptr;
        if (!frames) continue;
        Animation* animation = Animation::create();
        for (unsigned i = 0; i < frames->count(); ++i) {
            auto* f = dynamic_cast<Dictionary*>(frames->objectAtIndex(i));
            String* name = plistString(f, "spriteframe");
            SpriteFrame* frame = name ? frameNamed(name->getString(), key.text) : nullptr;
            // Passing this test means a name was found in f, so f can be used directly below.
            if (!frame) continue;
            AnimationFrame* animationFrame = new AnimationFrame();
            animationFrame->init(frame, plistFloat(f, "delayUnits", 1),
                                 dynamic_cast<Dictionary*>(f->objectForKey("notification")));
            animation->addAnimationFrame(animationFrame);
            // Gives up the reference from new once the animation has been handed the frame.
            animationFrame->release();
        }
        if (animation->getFrames()->count() == 0) {
            ENGINE_LOG("AnimationCache: None of the frames for animation '%s' were found", key.text.c_str());
            continue;
        }
        animation->setDelayPerUnit(plistFloat(entry, "delayPerUnit", 0));
        animation->setLoops(static_cast<unsigned>(plistFloat(entry, "loops", 1)));
        // The flag is set when the key is present; otherwise the animation keeps the value it was
        // created with.
        if (String* restore = plistString(entry, "restoreOriginalFrame"))
            animation->setRestoreOriginalFrame(restore->boolValue());
        addAnimation(animation, key.text);
    }
}

}  // namespace engine
