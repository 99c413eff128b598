// Sprite frames by name, filled by hand or from sprite-sheet property lists
// (frame formats 0 to 3). Holds one reference to each frame. Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

class Dictionary;
class SpriteFrame;
class Texture2D;

class SpriteFrameCache : public Object {
public:
    static SpriteFrameCache* getInstance();
    // Releases the cache and its references.
    static void purge();

    // Reads the frames of a sheet; its texture is "metadata.textureFileName"
    // beside the plist, else the plist's name with ".png". Failures (missing or
    // malformed plist, unknown format, missing texture) add nothing and log.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Frames of an already read sheet dictionary on texture. Answers the frames added.
    unsigned addSpriteFramesWithDictionary(Dictionary* sheet, Texture2D* texture);

    // Retains frame; replaces a frame of the same name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (with a log line) when the name is neither a frame nor an alias.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    // Whether the name is a frame or an alias; quiet (loaders ask for
    // thousands of names).
    bool hasSpriteFrame(const std::string& name) const;

    // The geometry of one sheet entry of format 0 to 3, in points (pixels
    // through the content scale factor), as this cache's reader builds its
    // frames. False for another format.
    struct FrameGeometry {
        Rect rect;
        bool rotated = false;
        Point offset;
        Size originalSize;
    };
    static bool readFrameGeometry(Dictionary* entry, int format, FrameGeometry* out);
    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames the plist defines.
    void removeSpriteFramesFromFile(const std::string& plist);
    // Also the frames made from the file name the texture was cached under;
    // loads no texture.
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Drops every frame nobody else holds (reference count 1).
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    unsigned count() const { return static_cast<unsigned>(m_frames.size()); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache() override;

    std::map<std::string, SpriteFrame*> m_frames;
    std::map<std::string, std::string> m_aliases;
    std::set<std::string> m_loadedFiles;
};

}  // namespace engine
