// Registers the frames of sprite-sheet descriptions in the engine's frame
// cache without loading their textures: each frame names its texture file,
// which loads when the frame is first used. Each description is read once
// until clear. A description may hold several atlases under "pack". Static
// operations only; main thread only.
#pragma once

#include <string>

namespace engine {
class Dictionary;
}

namespace qk {

class qkSpriteFrameCacheLoader {
public:
    // Once per path as passed; null asserts "plist filename should not be
    // NULL". A description that cannot be read logs, adds nothing and is not
    // remembered (a later call tries again).
    static void addSpriteFramesWithFileUnloadTexture(const char* plist);
    // One atlas: its texture is "metadata"/"textureFileName" beside the
    // description, else the description's name with ".png".
    static void addSpriteFramesWithFullDictionaryUnloadTexture(engine::Dictionary* dictionary, const char* plist);
    // The frames of one atlas (formats 0 to 2), each under the key after its
    // first "/"; names already in the frame cache keep their frames.
    static void addSpriteFramesWithDictionaryUnloadTexture(engine::Dictionary* dictionary, const char* texturePath);
    // Forgets the loaded paths.
    static void clear();
    static bool isLoaded(const char* plist);

    qkSpriteFrameCacheLoader() = delete;
};

}  // namespace qk
