/*
 * Loads actor libraries from document files, checks them and shares them by path. Reading turns a
 * tree of tagged records into tables of sprite infos, bodies and actions that refer to one another
 * by index. Validation then checks those indices and the graph of what places what, which the
 * sprite count relies on. A sheet is loaded after its library, which retains the sheet's frames
 * until it is destroyed or drops them. The cache keeps one retain per library and hands out
 * pointers the caller does not own.
 */
#include "actor/qkFlashActorLib.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/base/Dictionary.h"
#include "engine/base/Macros.h"
#include "engine/services/FileUtils.h"
#include "engine/services/PlistReader.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "io/qkDocument.h"

namespace qk {

namespace {

// Null until first asked for, and null again after purage.
qkFlashActorLibCache* g_cache = nullptr;

// Sprites an actor's tree may hold at most.
constexpr size_t kMaxSprites = 65536;

// A count read from the file; negative counts read as none.
int countOf(const qkDocTrunk* t, int tag) { return std::max(0, int(t->getShort(tag, 0, 0))); }

// Base "hero" and number 3 give "hero_3.png".
std::string pictureName(const std::string& base, int number) {
    char text[32];
    std::snprintf(text, sizeof text, "_%d.png", number);
    return base + text;
}

bool inRange(int index, size_t size) { return index >= 0 && size_t(index) < size; }

}  // namespace

// An empty folder adds no slash, since "/hero" would name a file at the root of the file system.
std::string qkActorJoin(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// ---- library ----

qkFlashActorLib::qkFlashActorLib() = default;

qkFlashActorLib::~qkFlashActorLib() { removeSpriteFrames(); }

// The result is autoreleased, so a caller that keeps it must retain it.
qkFlashActorLib* qkFlashActorLib::create(const char* path, const char* sheetName) {
    auto* lib = new qkFlashActorLib();
    if (!lib->initWithFile(path, sheetName)) {
        lib->release();
        return nullptr;
    }
    lib->autorelease();
    return lib;
}

// "actors/hero.act" gives folder "actors" and actor name "hero". The extension is looked for after
// the folder is split off, so a dot in a folder name cuts nothing. A document that did not load
// completely is refused before any record is read.
bool qkFlashActorLib::initWithFile(const char* path, const char* sheetName) {
    if (!path) return false;
    qkDocument* document = qkDocument::createLoadFile(path, "QActor", false);
    if (!document || !document->wasComplete()) return false;
    const std::string p = path;
    const size_t slash = p.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : p.substr(0, slash);
    std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    if (dot != std::string::npos) file = file.substr(0, dot);
    return readFlashData(document->getRoot(), file, folder, sheetName);
}

// Fills a local library first: a failure while reading leaves the present one as it was, whereas a
// failed validation leaves an empty one. Indices are stored as read and are checked only by
// validate.
bool qkFlashActorLib::readFlashData(qkDocTrunk* root, const std::string& actorName, const std::string& folder,
                                    const char* sheetName) {
    qkActLib lib;
    lib.folder = folder;
    lib.actorName = actorName;
    if (!root) return false;
    // A non-empty sheet name replaces the actor name in the picture names. The folder is not part
    // of them.
    const std::string base = sheetName && *sheetName ? std::string(sheetName) : actorName;

    const int infoCount = countOf(root, 1);
    lib.spriteInfos.resize(size_t(infoCount));
    for (int i = 0; i < infoCount; ++i) {
        const qkDocTrunk* t = root->getTrunk(2, i);
        if (!t) return false;
        qkActSpriteInfo& info = lib.spriteInfos[size_t(i)];
        const int kind = t->getByte(3, 0, 0);
        info.anchorX = t->getFloat(4, 0, 0);
        info.anchorY = t->getFloat(5, 0, 0);
        if (kind == 1) {
            info.pictureName = pictureName(base, t->getShort(37, 0, 0)).c_str();
        } else if (kind == 2) {
            info.isSymbol = true;
            info.pictureName = pictureName(base, 1).c_str();
            const int named = t->getByte(6, 0, 0);
            for (int k = 0; k < named; ++k) {
                qkActorNodeForActionNode entry;
                entry.actionIndex = t->getShort(7, k, 0);
                entry.name = t->getString(12, k, "");
                // Taken before the push, the size is the index this entry is about to get, so the
                // first name maps to 0.
                info.actionByName.emplace(entry.name.c_str(), info.actions.size());
                info.actions.push_back(entry);
            }
            const int children = countOf(t, 28);
            // These are body indices, not sprite info indices; validate checks them against the
            // bodies.
            for (int c = 0; c < children; ++c) info.children.push_back(t->getShort(29, c, 0));
        } else {
            return false;
        }
    }

    const int bodyCount = countOf(root, 8);
    lib.bodies.resize(size_t(bodyCount));
    for (int p = 0; p < bodyCount; ++p) {
        lib.bodies[size_t(p)].spriteInfo = root->getShort(9, p, 0);
        lib.bodies[size_t(p)].name = root->getString(34, p, "");
    }
    lib.rootBody = root->getShort(31, 0, 0);
    lib.spriteCount = countOf(root, 44);

    const int actionCount = countOf(root, 10);
    lib.actions.resize(size_t(actionCount));
    for (int a = 0; a < actionCount; ++a) {
        const qkDocTrunk* at = root->getTrunk(11, a);
        if (!at) continue;  // an action without key frames
        const int frames = countOf(at, 13);
        for (int f = 0; f < frames; ++f) {
            const qkDocTrunk* ft = at->getTrunk(14, f);
            qkActFrame frame;
            // A missing frame record reads as frame 0 without controls. Validation accepts that as
            // the first key frame but not as a later one, because the numbers must rise.
            frame.frameNumber = ft ? ft->getShort(15, 0, 0) : 0;
            const int controls = ft ? countOf(ft, 16) : 0;
            for (int c = 0; c < controls; ++c) {
                const qkDocTrunk* ct = ft->getTrunk(17, c);
                // A missing control record still adds a default control, so the frame keeps as
                // many controls as its count says.
                qkActControl control;
                if (ct) {
                    control.bodyIndex = ct->getShort(19, 0, 0);
                    control.visible = ct->getByte(33, 0, 0) != 0;
                    // Elements are pushed in a fixed order: move, scale, rotate, skew, color. A
                    // part whose flag is zero adds no element.
                    qkActControlElement e;
                    if (ct->getByte(32, 0, 0)) {
                        e = qkActControlElement{qkActMove, {ct->getFloat(21, 0, 0), ct->getFloat(22, 0, 0)}, {}};
                        control.elements.push_back(e);
                    }
                    if (ct->getByte(23, 0, 0)) {
                        e = qkActControlElement{qkActScale, {ct->getFloat(24, 0, 0), ct->getFloat(25, 0, 0)}, {}};
                        control.elements.push_back(e);
                    }
                    // Both forms push a rotate and a skew. Form 1 puts its angle in the rotate
                    // with a zero skew; form 2 leaves the rotate at zero and puts two angles in
                    // the skew. Any other value adds neither.
                    const int rotate = ct->getByte(26, 0, 0);
                    if (rotate == 1) {
                        control.elements.push_back(qkActControlElement{qkActRotate, {ct->getFloat(27, 0, 0), 0}, {}});
                        control.elements.push_back(qkActControlElement{qkActSkew, {0, 0}, {}});
                    } else if (rotate == 2) {
                        control.elements.push_back(qkActControlElement{qkActRotate, {0, 0}, {}});
                        control.elements.push_back(
                            qkActControlElement{qkActSkew, {ct->getFloat(27, 0, 0), ct->getFloat(38, 0, 0)}, {}});
                    }
                    if (ct->getByte(39, 0, 0)) {
                        e = qkActControlElement{qkActColor,
                                                {0, 0},
                                                {ct->getShort(40, 0, 0), ct->getShort(41, 0, 0), ct->getShort(42, 0, 0),
                                                 ct->getShort(43, 0, 0)}};
                        control.elements.push_back(e);
                    }
                }
                frame.controls.push_back(control);
            }
            lib.actions[size_t(a)].frames.push_back(frame);
        }
    }
    // Swapped in before the check because validate reads m_lib.
    std::swap(m_lib, lib);
    if (!validate()) {
        m_lib = qkActLib();
        return false;
    }
    return true;
}

// The order matters: the range checks come first, and the graph walk below then indexes bodies,
// actions and infos without checking again.
bool qkFlashActorLib::validate() const {
    const qkActLib& l = m_lib;
    if (!inRange(l.rootBody, l.bodies.size())) return false;
    for (const qkActRealBody& body : l.bodies)
        if (!inRange(body.spriteInfo, l.spriteInfos.size())) return false;
    for (const qkActSpriteInfo& info : l.spriteInfos) {
        for (int child : info.children)
            if (!inRange(child, l.bodies.size())) return false;
        for (const qkActorNodeForActionNode& named : info.actions)
            if (!inRange(named.actionIndex, l.actions.size())) return false;
    }
    for (const qkActAction& action : l.actions)
        for (size_t f = 0; f < action.frames.size(); ++f) {
            const int number = action.frames[f].frameNumber;
            // Key frames start at 0 and rise strictly: 0, 5, 9 passes, while 0, 5, 5 and 1, 5
            // fail. An action without key frames passes.
            if (f == 0 ? number != 0 : number <= action.frames[f - 1].frameNumber) return false;
            for (const qkActControl& control : action.frames[f].controls)
                if (!inRange(control.bodyIndex, l.bodies.size())) return false;
        }
    // No symbol may place itself: the infos a symbol places form no cycle.
    // Edges go to the infos of the distinct bodies a symbol places.
    std::vector<std::vector<int>> placed(l.spriteInfos.size());
    // Key frames can place bodies that the child list lacks, so both sources count. Duplicates go
    // by body, not by info: bodies 3, 3 and 7 that all use info 2 leave two edges to info 2, one
    // for each sprite.
    for (size_t i = 0; i < l.spriteInfos.size(); ++i) {
        const qkActSpriteInfo& info = l.spriteInfos[i];
        std::vector<int> bodies(info.children.begin(), info.children.end());
        for (const qkActorNodeForActionNode& named : info.actions)
            for (const qkActFrame& frame : l.actions[size_t(named.actionIndex)].frames)
                for (const qkActControl& control : frame.controls) bodies.push_back(control.bodyIndex);
        std::sort(bodies.begin(), bodies.end());
        bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
        for (int body : bodies) placed[i].push_back(l.bodies[size_t(body)].spriteInfo);
    }
    // Sprites of each info's full subtree, saturating at the bound.
    std::vector<size_t> treeSize(l.spriteInfos.size(), 1);
    std::vector<int> state(l.spriteInfos.size(), 0);  // 0 new, 1 on the path, 2 done
    std::vector<std::pair<size_t, size_t>> stack;     // info, next edge
    // Depth-first walk with its own stack, so deep nesting cannot exhaust the call stack. Starting
    // from each info also finds cycles that the root body never reaches.
    for (size_t start = 0; start < placed.size(); ++start) {
        if (state[start]) continue;
        stack.push_back({start, 0});
        state[start] = 1;
        while (!stack.empty()) {
            auto& top = stack.back();
            if (top.second == placed[top.first].size()) {
                state[top.first] = 2;
                // The placed infos are finished by now, so their sizes are final. Capping each sum
                // keeps it from overflowing: if each symbol places the next through two bodies,
                // sizes run 1, 3, 7 and so on. Fifteen such levels give 65535 and pass as the
                // root; a sixteenth stops at 65537 and fails.
                for (int next : placed[top.first])
                    treeSize[top.first] = std::min(kMaxSprites + 1, treeSize[top.first] + treeSize[size_t(next)]);
                stack.pop_back();
                continue;
            }
            // The edge index advances before the push below, which may move the stack's storage
            // and leave top dangling.
            const size_t next = size_t(placed[top.first][top.second++]);
            // Reaching an info that is still on the path closes a cycle; a symbol that places
            // itself is the shortest case.
            if (state[next] == 1) return false;
            if (state[next] == 0) {
                state[next] = 1;
                stack.push_back({next, 0});
            }
        }
    }
    // A few nested symbols placing each other many times would make millions.
    return treeSize[size_t(l.bodies[size_t(l.rootBody)].spriteInfo)] <= kMaxSprites;
}

// Counts the sprites under a body by child lists alone, the body itself included. Bodies placed
// only by key frames are left out, so the result can be smaller than the tree size validate works
// out. An index out of range gives 0, and large counts stop at 65537.
int qkFlashActorLib::calcNumber(int bodyIndex) const {
    if (!inRange(bodyIndex, m_lib.bodies.size())) return 0;
    // Once per info, children first, without recursion: a file may nest
    // thousands of symbols, each listing its children hundreds of times.
    const auto infoOf = [this](int body) { return size_t(m_lib.bodies[size_t(body)].spriteInfo); };
    std::vector<size_t> count(m_lib.spriteInfos.size(), 0);
    std::vector<int> state(m_lib.spriteInfos.size(), 0);                     // 0 new, 1 open, 2 counted
    std::vector<std::pair<size_t, bool>> stack{{infoOf(bodyIndex), false}};  // info, closing
    while (!stack.empty()) {
        // A copy, not a reference: the pop on the next line destroys the entry.
        const auto [info, closing] = stack.back();
        stack.pop_back();
        const std::vector<int>& children = m_lib.spriteInfos[info].children;
        if (!closing) {
            // Several parents can push the same info before it is first opened. Only the first of
            // those entries opens it.
            if (state[info] != 0) continue;
            state[info] = 1;
            // Pushed below the children, so it comes up again once they have been counted.
            stack.push_back({info, true});
            for (int child : children)
                if (state[infoOf(child)] == 0) stack.push_back({infoOf(child), false});
            continue;
        }
        // One for the info itself. A child listed twice counts twice: a symbol listing one picture
        // body two times gives 1 + 1 + 1 = 3.
        size_t n = 1;
        for (int child : children)  // a child still open places its ancestor: cut
            if (state[infoOf(child)] == 2) n = std::min(kMaxSprites + 1, n + count[infoOf(child)]);
        count[info] = n;
        state[info] = 2;
    }
    return int(count[infoOf(bodyIndex)]);
}

// Retains the sheet's frames that the sprite frame cache already holds, so the sheet must be in
// that cache before this call. Names the cache lacks are skipped.
void qkFlashActorLib::addSpriteFrames(const char* plist) {
    if (!plist) return;
    m_sheetPath = plist;
    engine::Dictionary* sheet =
        engine::PlistReader::dictionaryWithContentsOfFile(engine::FileUtils::shared().fullPathForFilename(plist));
    auto* frames = sheet ? dynamic_cast<engine::Dictionary*>(sheet->objectForKey("frames")) : nullptr;
    if (!frames) {
        ENGINE_ASSERT(false, "not found this plist,check your path.");
        return;
    }
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const engine::Dictionary::Key& key : frames->allKeys()) {
        if (!cache->hasSpriteFrame(key.text)) continue;
        engine::SpriteFrame* frame = cache->spriteFrameByName(key.text);
        // Each frame is retained once, even when the sheet is added again or two names lead to the
        // same frame. A second retain would upset the count that removeSpriteFrames tests.
        const bool held =
            std::any_of(m_frames.begin(), m_frames.end(), [&](const auto& entry) { return entry.second == frame; });
        if (held) continue;
        frame->retain();
        m_frames.emplace_back(key.text, frame);
    }
}

// Gives up the library's frames and drops from the sprite frame cache those that nothing else
// retains. The list is emptied first, so a second call finds nothing to release.
void qkFlashActorLib::removeSpriteFrames() {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<std::pair<std::string, engine::SpriteFrame*>> frames;
    frames.swap(m_frames);
    for (auto& entry : frames) {
        // The name may by now belong to another frame in the cache; that one is left alone.
        const bool cachedHere =
            cache->hasSpriteFrame(entry.first) && cache->spriteFrameByName(entry.first) == entry.second;
        // Two retains are the cache's and this library's. With three, something else still uses
        // the frame, and it stays cached. The count is read before the release, which may destroy
        // a frame the cache no longer holds.
        const bool onlyCacheLeft = cachedHere && entry.second->retainCount() == 2;
        entry.second->release();
        if (onlyCacheLeft) cache->removeSpriteFrameByName(entry.first);
    }
}

// ---- cache ----

qkFlashActorLibCache::qkFlashActorLibCache() : qkObject(true) { m_stack.reserve(256); }

qkFlashActorLibCache::~qkFlashActorLibCache() { removeAllActorLibs(); }

qkFlashActorLibCache* qkFlashActorLibCache::shareFlashActorLib() {
    if (!g_cache) g_cache = new qkFlashActorLibCache();
    return g_cache;
}

// The next shareFlashActorLib call makes a new, empty cache, so pointers to the old one must not
// be kept. Libraries retained elsewhere outlive it.
void qkFlashActorLibCache::purage() {
    delete g_cache;
    g_cache = nullptr;
}

// Folder "actors" and actor "hero" give "actors/hero.plist" and "actors/hero.png"; a sheet name
// takes the place of "hero". The cache is filled first because addSpriteFrames takes its frames
// from there.
void qkFlashActorLibCache::loadSheet(qkFlashActorLib* lib, const char* sheetName) {
    const std::string base = qkActorJoin(lib->lib().folder, sheetName && *sheetName ? sheetName : lib->lib().actorName);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(base + ".plist", base + ".png");
    lib->addSpriteFrames((base + ".plist").c_str());
}

// Matches the path text exactly, so two spellings of one file are two entries. The result is not
// retained for the caller.
qkFlashActorLib* qkFlashActorLibCache::getActorLib(const char* path) const {
    if (!path) return nullptr;
    auto it = m_libs.find(path);
    return it == m_libs.end() ? nullptr : it->second;
}

// A library already cached is returned as it is: the sheet flag and the sheet name count only on
// the first load.
qkFlashActorLib* qkFlashActorLibCache::addActorLib(const char* path, bool loadSheetToo, const char* sheetName) {
    if (!path) return nullptr;
    if (qkFlashActorLib* cached = getActorLib(path)) return cached;
    qkFlashActorLib* lib = qkFlashActorLib::create(path, sheetName);
    if (!lib) return nullptr;
    // The cache's own retain; the one from create goes when the autorelease pool drains.
    lib->retain();
    m_libs[path] = lib;
    if (loadSheetToo) loadSheet(lib, sheetName);
    return lib;
}

// Unlike addActorLib, loads the sheet on each call, even for a cached library. The sheet name
// picks only the sheet files: a library created here builds its picture names from the actor name.
qkFlashActorLib* qkFlashActorLibCache::addActorLibExtPlist(const char* path, const char* sheetName) {
    if (!path) return nullptr;
    qkFlashActorLib* lib = getActorLib(path);
    if (!lib) {
        lib = qkFlashActorLib::create(path, nullptr);
        if (!lib) return nullptr;
        lib->retain();
        m_libs[path] = lib;
    }
    loadSheet(lib, sheetName);
    return lib;
}

// The entry goes before the release, so the map never holds a library that may be destroyed.
// Actors that retain the library keep it alive.
void qkFlashActorLibCache::removeActorLib(const char* path) {
    if (!path) return;
    auto it = m_libs.find(path);
    if (it == m_libs.end()) return;
    qkFlashActorLib* lib = it->second;
    m_libs.erase(it);
    lib->release();
}

void qkFlashActorLibCache::removeAllActorLibs() {
    std::map<std::string, qkFlashActorLib*> all;
    all.swap(m_libs);
    for (auto& entry : all) entry.second->release();
}

// A retain count of 1 is the cache's own. A library created moments ago still has its autorelease
// pending, so it counts 2 and stays until a later call.
void qkFlashActorLibCache::removeUnusedActorLibs() {
    for (auto it = m_libs.begin(); it != m_libs.end();) {
        if (it->second->retainCount() == 1) {
            qkFlashActorLib* lib = it->second;
            // The pointer is saved first because erase destroys the entry; erase returns the next
            // one, which keeps the loop valid.
            it = m_libs.erase(it);
            lib->release();
        } else {
            ++it;
        }
    }
}

}  // namespace qk
