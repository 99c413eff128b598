// Animations by name, added by hand or read from an animation property list
// (format 1: delay and frame names; format 2: frames with delay units, loops,
// restore flag, and the sprite sheets to load first). Frames are looked up in
// the sprite-frame cache. Holds one reference per animation. Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/base/Object.h"

namespace engine {

class Animation;
class Dictionary;

class AnimationCache : public Object {
public:
    static AnimationCache* getInstance();
    static void purge();

    // Retains animation; replaces one of the same name.
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimationByName(const std::string& name);
    // Null when absent.
    Animation* animationByName(const std::string& name) const;
    // Reads the animations of a plist; a frame name missing from the frame cache
    // is logged and skipped, an animation left without frames is not added.
    void addAnimationsWithFile(const std::string& plist);
    void addAnimationsWithDictionary(Dictionary* dictionary);
    unsigned count() const { return static_cast<unsigned>(m_animations.size()); }

private:
    AnimationCache() = default;
    ~AnimationCache() override;
    void parseVersion1(Dictionary* animations);
    void parseVersion2(Dictionary* animations);

    std::map<std::string, Animation*> m_animations;
};

}  // namespace engine
