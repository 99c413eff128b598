// Actor files and the actor library cache.
//
// An ".actor" file is a record-tree document with the header "QActor": sprite
// infos (pictures and symbols), bodies placing them, and actions of key frames
// whose controls place child bodies with a matrix and a colour. Files come in
// downloaded packs, so every count and index is checked when read: a damaged
// file loads nothing. The cache loads each path once and can load the sprite
// sheet the actors draw from. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/qkCString.h"
#include "base/qkObject.h"

namespace engine {
class SpriteFrame;
}

namespace qk {

class qkDocTrunk;
class qkFlashSprite;

// Element codes of a control.
enum qkActElementCode { qkActScale = 0, qkActMove = 1, qkActRotate = 2, qkActSkew = 3, qkActColor = 4 };

struct qkActControlElement {
    int code = 0;
    float f[2] = {0, 0};          // scale, move, rotate, skew
    int16_t s[4] = {0, 0, 0, 0};  // colour r, g, b, alpha
};

struct qkActControl {
    int bodyIndex = 0;
    bool visible = true;
    std::vector<qkActControlElement> elements;  // move, scale, rotate, skew, colour
};

struct qkActFrame {
    int frameNumber = 0;
    std::vector<qkActControl> controls;
};

struct qkActAction {
    std::vector<qkActFrame> frames;  // ascending from frame 0
};

struct qkActorNodeForActionNode {
    int actionIndex = 0;
    qkCString name;
};

struct qkActSpriteInfo {
    bool isSymbol = false;
    float anchorX = 0, anchorY = 0;
    qkCString pictureName;
    std::vector<int> children;                      // body indices
    std::vector<qkActorNodeForActionNode> actions;  // named actions in file order
    std::map<std::string, size_t> actionByName;     // name to its entry in actions
};

struct qkActRealBody {
    int spriteInfo = 0;
    qkCString name;
};

struct qkActLib {
    std::vector<qkActSpriteInfo> spriteInfos;
    std::vector<qkActRealBody> bodies;
    std::vector<qkActAction> actions;
    int rootBody = 0;
    int spriteCount = 0;
    std::string folder;     // up to the last "/", empty without one
    std::string actorName;  // file name without folder and extension
};

class qkFlashActorLib : public qkObject {
public:
    qkFlashActorLib();
    // Releases the sheet frames it holds (removeSpriteFrames).
    ~qkFlashActorLib() override;
    // Autoreleased; null when the file is missing, has another header, is cut
    // short or is damaged (see readFlashData).
    static qkFlashActorLib* create(const char* path, const char* sheetName);
    bool initWithFile(const char* path, const char* sheetName);
    // Fills the library; false for a sprite info of a kind other than 1 or 2,
    // an index out of range, key frames that do not ascend from 0, a symbol
    // that places itself directly or through its children, or a tree of more
    // than 65536 sprites.
    bool readFlashData(qkDocTrunk* root, const std::string& actorName, const std::string& folder,
                       const char* sheetName);
    // Sprites in the body's subtree (1 + its children's), with cycles cut,
    // saturating at 65537, one past the sprites a tree may hold; 0 for a body
    // out of range.
    int calcNumber(int bodyIndex) const;

    // Takes one reference on every frame of the sheet's "frames" that the
    // frame cache holds (once per frame, however often the sheet loads);
    // "not found this plist,check your path." when it cannot be read.
    void addSpriteFrames(const char* plist);
    // Releases the frames taken; a frame only the frame cache still holds is
    // then removed from the cache.
    void removeSpriteFrames();

    const qkActLib& lib() const { return m_lib; }
    const std::string& getSheetPath() const { return m_sheetPath; }
    size_t heldFrameCount() const { return m_frames.size(); }
    std::string getClassName() const override { return "qkFlashActorLib"; }

private:
    bool validate() const;
    qkActLib m_lib;
    std::string m_sheetPath;
    std::vector<std::pair<std::string, engine::SpriteFrame*>> m_frames;  // retained
};

class qkFlashActorLibCache : public qkObject {
public:
    static qkFlashActorLibCache* shareFlashActorLib();
    // Destroys the cache and releases its libraries.
    static void purage();

    // The cached library of the path (as passed), else a new one, cached; with
    // loadSheet its sheet (folder/<sheet or actor name>.plist and .png) is
    // loaded into the frame cache. Null when the file cannot be read.
    qkFlashActorLib* addActorLib(const char* path, bool loadSheet, const char* sheetName);
    // As addActorLib with the sheet, the library's pictures named after the
    // actor; the sheet is loaded again every time.
    qkFlashActorLib* addActorLibExtPlist(const char* path, const char* sheetName);
    qkFlashActorLib* getActorLib(const char* path) const;
    void removeActorLib(const char* path);
    void removeAllActorLibs();
    // Drops the libraries that only the cache holds.
    void removeUnusedActorLibs();
    size_t count() const { return m_libs.size(); }

    // The walk stack shared by every actor's steps.
    std::vector<qkFlashSprite*>& walkStack() { return m_stack; }

private:
    qkFlashActorLibCache();
    ~qkFlashActorLibCache() override;
    void loadSheet(qkFlashActorLib* lib, const char* sheetName);
    std::map<std::string, qkFlashActorLib*> m_libs;  // retained
    std::vector<qkFlashSprite*> m_stack;
};

// folder + "/" + name, or name alone without a folder.
std::string qkActorJoin(const std::string& folder, const std::string& name);

}  // namespace qk
