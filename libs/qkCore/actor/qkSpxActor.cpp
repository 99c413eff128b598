/*
 * Turns three binary animation formats into one model of bitmaps, tile sets, frames and actions,
 * and plays and draws it. initWithBytes picks the parser, drops everything when it fails, and for
 * SPX3 and SPRX loads the pictures afterwards; GRM loads them while parsing. The data cache
 * retains one data object per path, and each sprite retains the data it plays, so several sprites
 * can share it. A sprite finds its picture by going from action index to sequence item to frame to
 * tile elements, afresh on each draw.
 */
#include "actor/qkSpxActor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "draw/qkSprite2DBatch.h"
#include "draw/qkTexture2DRegion.h"
#include "engine/base/Create.h"
#include "engine/base/Macros.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureCache.h"
#include "io/qkStream.h"

namespace qk {

// A frame owns its elements, while the lists in qkAnimatedSprite2DData own the frames.
qkASFrame::~qkASFrame() {
    for (qkASElement* element : m_elements) delete element;
}

namespace {

// Reads through the byte stream with every value checked against the bytes
// left: the first short read fails the whole parse (no value is guessed).
class Reader {
public:
    explicit Reader(qkInputStream* stream) : m_stream(stream) {}
    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    unsigned remaining() const { return m_stream->remaining(); }

    // After a failed read these return 0 and keep doing so, as m_ok stays false. A parser can thus
    // read a whole record and test ok() later, but must test it before relying on a value it read.
    uint8_t u8() { return need(1) ? m_stream->readByte() : 0; }
    int16_t s16() { return need(2) ? m_stream->readShort() : 0; }
    uint16_t u16() { return uint16_t(s16()); }
    int32_t s32() { return need(4) ? m_stream->readInt() : 0; }
    // A count of records of at least minBytes each that must fit in what is left.
    bool fits(uint64_t count, uint64_t minBytes) {
        // Testing the count before reserving keeps a damaged file from asking for huge memory:
        // 65535 records of 8 bytes need 524280 bytes left in the stream.
        if (m_ok && count * minBytes > remaining()) m_ok = false;
        return m_ok;
    }
    bool magic(const char* text) {
        for (int i = 0; i < 4; ++i)
            if (u8() != uint8_t(text[i])) m_ok = false;
        return m_ok;
    }
    // A varint length and the bytes; a length past the end fails.
    std::string text() {
        uint64_t length = 0;
        // Seven bits per byte, lowest first, the top bit meaning more follow: 0xAC 0x02 gives 44 +
        // 2 x 128 = 300. Ten bytes reach shift 63; an eleventh fails.
        for (int shift = 0;; shift += 7) {
            if (shift > 63) {
                m_ok = false;
                return {};
            }
            const uint8_t b = u8();
            if (!m_ok) return {};
            length |= uint64_t(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        if (!fits(length, 1)) return {};
        std::string out(size_t(length), '\0');
        for (auto& c : out) c = char(m_stream->readByte());
        return out;
    }
    // Inclusive corners (x1, y1, x2, y2).
    qkASRect corners() {
        // Declarators run left to right, so the four reads follow file order. Both corners belong
        // to the rectangle, hence the + 1: x 2 to 9 is 8 wide.
        const float x1 = s16(), y1 = s16(), x2 = s16(), y2 = s16();
        return {x1, y1, x2 - x1 + 1, y2 - y1 + 1};
    }

private:
    bool need(unsigned n) {
        if (m_ok && remaining() < n) m_ok = false;
        return m_ok;
    }
    qkInputStream* m_stream;
    bool m_ok = true;
};

int32_t duration(int value) { return value < 0 ? 0 : value; }

// The element transforms of GRM files number the two flips the other way round.
uint8_t grmTransform(int flags) {
    // Only the low three bits count; 1 and 2 change places, so that draw needs one numbering for
    // all formats.
    const int t = flags & 7;
    return uint8_t(t == 1 ? 2 : t == 2 ? 1 : t);
}

// A picture name from a GRM file stays inside the animation's folders.
bool safePictureName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // Compares whole folder parts: "a/../b" is refused, "a..b/c" is accepted. The last part has no
    // slash after it, so its end is capped at the name's length, and start then passes that length
    // and ends the loop.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// ---- data ----

qkAnimatedSprite2DData::~qkAnimatedSprite2DData() { clear(); }

void qkAnimatedSprite2DData::clear() {
    // Each region was retained when it was stored, by parseGRM or loadBitmap, and is given back
    // here before its bitmap goes.
    for (qkASBitmap* bitmap : m_bitmaps) {
        if (bitmap->m_region) bitmap->m_region->release();
        delete bitmap;
    }
    for (qkASTileSet* set : m_tileSets) delete set;
    for (qkASFrame* frame : m_frames) delete frame;
    for (qkASAction* action : m_actions) delete action;
    m_bitmaps.clear();
    m_tileSets.clear();
    m_frames.clear();
    m_actions.clear();
}

qkAnimatedSprite2DData* qkAnimatedSprite2DData::createWithSPX3File(const char* path) {
    auto* data = new qkAnimatedSprite2DData();
    return engine::autoreleasedIf(data, data->initWithFile(path, kSPX3));
}

qkAnimatedSprite2DData* qkAnimatedSprite2DData::createWithSPRXFile(const char* path) {
    auto* data = new qkAnimatedSprite2DData();
    return engine::autoreleasedIf(data, data->initWithFile(path, kSPRX));
}

qkAnimatedSprite2DData* qkAnimatedSprite2DData::createWithGRMFile(const char* path) {
    auto* data = new qkAnimatedSprite2DData();
    return engine::autoreleasedIf(data, data->initWithFile(path, kGRM));
}

bool qkAnimatedSprite2DData::initWithFile(const char* path, int type) {
    if (!path || !*path) return false;
    qkInputStream* stream = qkInputStream::createWithFile(path, type == kSPX3);
    if (!stream || stream->getLength() == 0) return false;
    std::vector<uint8_t> bytes(stream->getLength());
    stream->readBuffer(bytes.data(), unsigned(bytes.size()));
    return initWithBytes(path, bytes.data(), unsigned(bytes.size()), type);
}

namespace {

// The sections come in a fixed order, so that each index can be checked against a list already
// read. Each record joins its list before it is filled: on an early return the list still owns it
// and clear deletes it.
bool parseSPX3(Reader& in, std::vector<qkASBitmap*>& bitmaps, std::vector<qkASTileSet*>& tileSets,
               std::vector<qkASFrame*>& frames, std::vector<qkASAction*>& actions) {
    if (!in.magic("SPX3")) return false;
    const uint8_t version = in.u8();
    if (version < 10 || version > 12) return false;

    const uint16_t bitmapCount = in.u16();
    // The smallest record is three 16-bit values, 6 bytes. The sizes in the other fits calls are
    // added up the same way and must change with the record layout.
    if (!in.fits(bitmapCount, 6)) return false;
    for (unsigned i = 0; i < bitmapCount; ++i) {
        auto* bitmap = new qkASBitmap();
        bitmaps.push_back(bitmap);
        bitmap->m_id = in.u16();
        bitmap->m_extra1 = in.u16();
        bitmap->m_extra2 = in.u16();
    }

    const uint16_t setCount = in.u16();
    if (!in.fits(setCount, 5)) return false;
    for (unsigned i = 0; i < setCount && in.ok(); ++i) {
        auto* set = new qkASTileSet();
        tileSets.push_back(set);
        set->m_type = in.u8();
        set->m_bitmapId = in.u16();
        // A set of type 1 holds a grid and no tiles, so a frame element that names it fails the
        // tile index check below.
        if (set->m_type == 1) {
            for (int16_t& g : set->m_grid) g = in.s16();
        } else if (set->m_type == 2) {
            const uint16_t tiles = in.u16();
            if (!in.fits(tiles, 8)) return false;
            set->m_tiles.reserve(tiles);
            for (unsigned t = 0; t < tiles; ++t) {
                const qkASRect r = in.corners();
                set->m_tiles.push_back({r.x, r.y, r.width, r.height});
            }
        } else {
            return false;
        }
    }

    const uint16_t frameCount = in.u16();
    if (!in.fits(frameCount, 16)) return false;
    for (unsigned i = 0; i < frameCount && in.ok(); ++i) {
        auto* frame = new qkASFrame();
        frames.push_back(frame);
        frame->m_id = in.s32();
        frame->m_rect = in.corners();
        const uint16_t elements = in.u16();
        if (!in.fits(elements, 14)) return false;
        for (unsigned e = 0; e < elements; ++e) {
            if (in.u8() != 1) return false;  // only tile elements are understood
            auto* element = new qkASTileElement();
            frame->m_elements.push_back(element);
            element->m_id = uint16_t(in.s32());
            element->m_tileSetIndex = in.u16();
            element->m_tileIndex = in.u16();
            element->m_transform = in.u8();
            element->m_x = in.s16();
            element->m_y = in.s16();
            // The set index is tested first, since the tile test reads through it.
            if (element->m_tileSetIndex >= tileSets.size() ||
                element->m_tileIndex >= tileSets[element->m_tileSetIndex]->m_tiles.size())
                return false;
        }
        const uint16_t collides = in.u16();
        if (!in.fits(collides, 8)) return false;
        for (unsigned c = 0; c < collides; ++c) frame->m_collideRects.push_back(in.corners());
    }

    const uint16_t actionCount = in.u16();
    if (!in.fits(actionCount, 12)) return false;
    for (unsigned i = 0; i < actionCount && in.ok(); ++i) {
        auto* action = new qkASAction();
        actions.push_back(action);
        action->m_name = in.text();
        const bool timed = in.u8() != 0;
        action->m_rect = in.corners();
        const uint16_t items = in.u16();
        // An untimed item is a frame index alone; a timed one adds a 2-byte duration. Untimed
        // items keep the default duration of qkASSequenceItem.
        if (!in.fits(items, timed ? 4 : 2)) return false;
        action->m_sequence.reserve(items);
        for (unsigned n = 0; n < items; ++n) {
            qkASSequenceItem item;
            item.m_frameIndex = in.u16();
            if (timed) item.m_duration = duration(in.s16());
            if (item.m_frameIndex >= frames.size()) return false;
            action->m_sequence.push_back(item);
        }
    }
    if (!in.ok()) return false;

    // Sets name their bitmap by id, while draw wants an index. The first bitmap with the id wins,
    // as the search stops once m_bitmapIndex is no longer negative; an id no bitmap has refuses
    // the file.
    for (qkASTileSet* set : tileSets) {
        for (size_t b = 0; b < bitmaps.size() && set->m_bitmapIndex < 0; ++b)
            if (bitmaps[b]->m_id == set->m_bitmapId) set->m_bitmapIndex = int16_t(b);
        if (set->m_bitmapIndex < 0) return false;
    }
    return true;
}

bool parseSPRX(Reader& in, std::vector<qkASBitmap*>& bitmaps, std::vector<qkASTileSet*>& tileSets,
               std::vector<qkASFrame*>& frames, std::vector<qkASAction*>& actions) {
    // The format lists no bitmaps: one bitmap and one tile set are made up front, and every
    // element's tile index is checked against that set.
    bitmaps.push_back(new qkASBitmap());
    auto* set = new qkASTileSet();
    set->m_bitmapIndex = 0;
    tileSets.push_back(set);

    const int32_t tiles = in.s32();
    if (tiles < 0 || !in.fits(uint64_t(tiles), 8)) return false;
    set->m_tiles.reserve(size_t(tiles));
    for (int32_t t = 0; t < tiles; ++t) {
        qkASTile tile;
        tile.x = in.s16();
        tile.y = in.s16();
        tile.width = in.s16();
        tile.height = in.s16();
        set->m_tiles.push_back(tile);
    }

    const int32_t frameCount = in.s32();
    if (frameCount < 0 || !in.fits(uint64_t(frameCount), 20)) return false;
    for (int32_t i = 0; i < frameCount && in.ok(); ++i) {
        auto* frame = new qkASFrame();
        frames.push_back(frame);
        const int32_t elements = in.s32(), collides = in.s32(), points = in.s32();
        if (elements < 0 || collides < 0 || points < 0) return false;
        // The edges come as top, bottom, left, right, and the size is their plain difference: left
        // 10 and right 42 give 32, without the + 1 that corners adds.
        const float top = in.s16(), bottom = in.s16(), left = in.s16(), right = in.s16();
        frame->m_rect = {left, top, right - left, bottom - top};
        // One test covers the three lists that follow, 8 bytes per element, 8 per rectangle and 4
        // per point; the sum is taken in 64 bits so large counts cannot wrap it.
        if (!in.fits(uint64_t(elements) * 8 + uint64_t(collides) * 8 + uint64_t(points) * 4, 1)) return false;
        for (int32_t e = 0; e < elements; ++e) {
            auto* element = new qkASTileElement();
            frame->m_elements.push_back(element);
            element->m_tileIndex = in.u16();
            element->m_x = in.s16();
            element->m_y = in.s16();
            element->m_transform = uint8_t(in.s16());
            if (element->m_tileIndex >= set->m_tiles.size()) return false;
        }
        for (int32_t c = 0; c < collides; ++c) {
            qkASRect r;
            r.x = in.s16();
            r.y = in.s16();
            r.width = in.s16();
            r.height = in.s16();
            frame->m_collideRects.push_back(r);
        }
        for (int32_t p = 0; p < points; ++p) in.s32();  // two shorts, not used
    }

    const int32_t actionCount = in.s32();
    if (actionCount < 0 || !in.fits(uint64_t(actionCount), 9)) return false;
    for (int32_t i = 0; i < actionCount && in.ok(); ++i) {
        auto* action = new qkASAction();
        actions.push_back(action);
        // No name is read for these actions; setActionName can give them one afterwards.
        const int32_t items = in.s32();
        const bool timed = in.u8() != 0;
        in.s32();  // not used
        if (items < 0 || !in.fits(uint64_t(items), timed ? 4 : 2)) return false;
        action->m_sequence.reserve(size_t(items));
        for (int32_t n = 0; n < items; ++n) {
            qkASSequenceItem item;
            item.m_frameIndex = in.u16();
            if (timed) item.m_duration = duration(in.s16());
            if (item.m_frameIndex >= frames.size()) return false;
            action->m_sequence.push_back(item);
        }
    }
    return in.ok();
}

// Unlike the other parsers this one loads pictures as it goes, so a picture that cannot be loaded
// refuses the whole file. Bitmap i and tile set i belong together, and each frame belongs to one
// action and is also listed there.
bool parseGRM(Reader& in, const std::string& folder, std::vector<qkASBitmap*>& bitmaps,
              std::vector<qkASTileSet*>& tileSets, std::vector<qkASFrame*>& frames, std::vector<qkASAction*>& actions) {
    const uint16_t bitmapCount = in.u16();
    if (!in.fits(bitmapCount, 3)) return false;
    for (unsigned i = 0; i < bitmapCount; ++i) {
        auto* bitmap = new qkASBitmap();
        bitmaps.push_back(bitmap);
        bitmap->m_id = uint16_t(i);
        auto* set = new qkASTileSet();
        tileSets.push_back(set);
        set->m_bitmapId = uint16_t(i);
        set->m_bitmapIndex = int16_t(i);
        const std::string name = in.text();
        if (!in.ok() || !safePictureName(name)) return false;
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(folder + name);
        bitmap->m_region = texture ? qkTexture2DRegion::createWithTexture(texture) : nullptr;
        if (!bitmap->m_region) return false;
        // The reference that clear gives back; without it the region could go while the data still
        // points at it.
        bitmap->m_region->retain();
        const uint16_t tiles = in.u16();
        if (!in.fits(tiles, 8)) return false;
        set->m_tiles.reserve(tiles);
        for (unsigned t = 0; t < tiles; ++t) {
            const qkASRect r = in.corners();
            set->m_tiles.push_back({r.x, r.y, r.width, r.height});
        }
    }

    const uint16_t actionCount = in.u16();
    if (!in.fits(actionCount, 3)) return false;
    for (unsigned i = 0; i < actionCount && in.ok(); ++i) {
        auto* action = new qkASAction();
        actions.push_back(action);
        action->m_name = in.text();
        const uint16_t frameCount = in.u16();
        if (!in.fits(frameCount, 10)) return false;
        int previous = -1;
        for (unsigned f = 0; f < frameCount && in.ok(); ++f) {
            const int key = in.s16();
            qkASSequenceItem item;
            // The time is the distance from the previous key times 42, with -1 before the first:
            // keys 0, 2, 5 give 42, 84, 126. A key that does not rise gives 0 through duration.
            item.m_duration = duration((key - previous) * 42);
            previous = key;
            action->m_sequence.push_back(item);

            auto* frame = new qkASFrame();
            frames.push_back(frame);
            action->m_frames.push_back(frame);
            const uint16_t attacks = in.u16();
            if (!in.fits(attacks, 8)) return false;
            for (unsigned a = 0; a < attacks; ++a) frame->m_attackRects.push_back(in.corners());
            const uint16_t collides = in.u16();
            if (!in.fits(collides, 8)) return false;
            for (unsigned c = 0; c < collides; ++c) frame->m_collideRects.push_back(in.corners());
            const uint16_t points = in.u16();
            if (!in.fits(points, 8)) return false;
            for (unsigned p = 0; p < points; ++p) in.s32(), in.s32();
            const uint16_t elements = in.u16();
            if (!in.fits(elements, 13)) return false;
            // The frame's bounds: the box around its own tiles.
            bool any = false;
            float minX = 0, minY = 0, maxX = 0, maxY = 0;
            for (unsigned e = 0; e < elements; ++e) {
                auto* element = new qkASTileElement();
                frame->m_elements.push_back(element);
                element->m_tileSetIndex = in.u16();
                element->m_tileIndex = in.u16();
                element->m_x = in.s16();
                element->m_y = in.s16();
                const int flags = in.s32();
                in.u8();  // not used
                if (element->m_tileSetIndex >= tileSets.size() ||
                    element->m_tileIndex >= tileSets[element->m_tileSetIndex]->m_tiles.size())
                    return false;
                element->m_transform = grmTransform(flags);
                // Bit 4 says that an alpha follows in bits 5 to 12, read as a signed byte v and
                // turned into (256 - 2v) / 256: 0 gives 1, 64 gives 0.5. Without the bit the
                // element keeps its default alpha.
                if (flags & 0x10) element->m_alpha = (256.0f - 2.0f * float(int8_t((flags >> 5) & 0xFF))) / 256.0f;
                const qkASTile& tile = tileSets[element->m_tileSetIndex]->m_tiles[element->m_tileIndex];
                const float right = tile.x + tile.width - 1, top = tile.y + tile.height - 1;
                // The first tile sets the box, so the zero start values do not count; a frame
                // without tiles keeps its default rectangle.
                minX = any ? std::min(minX, tile.x) : tile.x;
                minY = any ? std::min(minY, tile.y) : tile.y;
                maxX = any ? std::max(maxX, right) : right;
                maxY = any ? std::max(maxY, top) : top;
                any = true;
            }
            if (any) frame->m_rect = {minX, minY, maxX - minX + 1, maxY - minY + 1};
        }
    }
    if (!in.ok()) return false;
    // Frames are numbered in file order across actions.
    uint16_t number = 0;
    // Items and frames were added in pairs, so counting through the items gives each its own
    // frame: after an action of 3 frames, the next starts at 3.
    for (qkASAction* action : actions)
        for (qkASSequenceItem& item : action->m_sequence) item.m_frameIndex = number++;
    // The numbers have 16 bits; past 65536 frames they would wrap to 0 and point at wrong frames.
    return frames.size() <= 0x10000;
}

}  // namespace

bool qkAnimatedSprite2DData::initWithBytes(const char* path, const void* bytes, unsigned int size, int type) {
    // Starts from empty lists, so an object can be filled again. The path is needed even when the
    // bytes are at hand, since the pictures are found from it.
    clear();
    m_path = path ? path : "";
    if (!bytes || size == 0 || type < kSPX3 || type > kGRM) return false;
    const auto* data = static_cast<const uint8_t*>(bytes);
    bool parsed = false;
    if (type == kSPX3) {
        qkInputStream stream(true);
        stream.readFromBuffer(data, size);
        Reader in(&stream);
        parsed = parseSPX3(in, m_bitmaps, m_tileSets, m_frames, m_actions);
    } else if (type == kSPRX) {
        // Magic, version and flags, then every value in the order the flags give.
        if (size >= 6 && std::memcmp(data, "SPRX", 4) == 0 && data[4] == 34 && (data[5] & 2) == 0) {
            if (size == 6) return false;
            qkInputStream stream((data[5] & 1) != 0);
            stream.readFromBuffer(data + 6, size - 6);
            Reader in(&stream);
            parsed = parseSPRX(in, m_bitmaps, m_tileSets, m_frames, m_actions);
        }
    } else {
        // The folder keeps its slash, so that a picture name can be added straight on:
        // "a/hero.grm" gives "a/".
        const size_t slash = m_path.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : m_path.substr(0, slash + 1);
        qkInputStream stream(false);
        stream.readFromBuffer(data, size);
        Reader in(&stream);
        parsed = parseGRM(in, folder, m_bitmaps, m_tileSets, m_frames, m_actions);
    }
    // A failed parse leaves half-filled lists, which draw and the getters must not see.
    if (!parsed) {
        clear();
        return false;
    }
    if (type != kGRM) {
        // The path without its extension (a dot in a folder name is no extension).
        const size_t dot = m_path.rfind('.');
        const size_t slash = m_path.rfind('/');
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        // The result does not depend on the pictures: when one is missing the data still loads,
        // and draw skips the tiles that use it.
        loadBitmap(hasExtension ? m_path.substr(0, dot) : m_path);
    }
    return true;
}

// Picture names come from the base and the bitmap id: for "hero", id 0 gives "hero.png" and id 3
// "hero3.png". An id of at most 65535 needs 10 characters with the closing zero, so the buffer of
// 16 is enough.
void qkAnimatedSprite2DData::loadBitmap(const std::string& base) {
    for (qkASBitmap* bitmap : m_bitmaps) {
        char suffix[16];
        if (bitmap->m_id == 0)
            std::snprintf(suffix, sizeof suffix, ".png");
        else
            std::snprintf(suffix, sizeof suffix, "%d.png", int(bitmap->m_id));
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(base + suffix);
        qkTexture2DRegion* region = texture ? qkTexture2DRegion::createWithTexture(texture) : nullptr;
        engine::assignRetained(bitmap->m_region, region);
    }
}

int qkAnimatedSprite2DData::getActionIndex(const char* name) const {
    if (!name) return -1;
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (m_actions[i]->m_name == name) return int(i);
    return -1;
}

void qkAnimatedSprite2DData::setActionName(const char* name, int index) {
    if (name && index >= 0 && size_t(index) < m_actions.size()) m_actions[size_t(index)]->m_name = name;
}

// ---- cache ----

namespace {
qkAnimatedSprite2DDataCache* g_cache = nullptr;
}

qkAnimatedSprite2DDataCache::qkAnimatedSprite2DDataCache() : qkObject(true) {}

qkAnimatedSprite2DDataCache::~qkAnimatedSprite2DDataCache() { removeAllAnimatedSprite2DDatas(); }

qkAnimatedSprite2DDataCache* qkAnimatedSprite2DDataCache::shareAnimatedSprite2DDataCache() {
    // Made on first use; after purage the next call makes a new, empty one, so a pointer kept from
    // before must not be used.
    if (!g_cache) g_cache = new qkAnimatedSprite2DDataCache();
    return g_cache;
}

void qkAnimatedSprite2DDataCache::purage() {
    delete g_cache;
    g_cache = nullptr;
}

qkAnimatedSprite2DData* qkAnimatedSprite2DDataCache::addAnimatedSprite2DData(const char* path, int type) {
    if (!path) return nullptr;
    auto found = m_datas.find(path);
    // A cached path ignores type: the format matters for the first load alone.
    if (found != m_datas.end()) return found->second;
    qkAnimatedSprite2DData* data = nullptr;
    switch (type) {
    case qkAnimatedSprite2DData::kSPX3: data = qkAnimatedSprite2DData::createWithSPX3File(path); break;
    case qkAnimatedSprite2DData::kSPRX: data = qkAnimatedSprite2DData::createWithSPRXFile(path); break;
    case qkAnimatedSprite2DData::kGRM: data = qkAnimatedSprite2DData::createWithGRMFile(path); break;
    default: return nullptr;
    }
    // Failures are not cached, so a later call tries the file again.
    if (!data) return nullptr;
    // This is the cache's own reference; the caller gets none and must retain the data to keep it
    // past a removal.
    data->retain();
    m_datas[path] = data;
    return data;
}

void qkAnimatedSprite2DDataCache::removeAnimatedSprite2DData(const char* path) {
    if (!path) return;
    auto found = m_datas.find(path);
    if (found == m_datas.end()) return;
    qkAnimatedSprite2DData* data = found->second;
    m_datas.erase(found);
    data->release();
}

void qkAnimatedSprite2DDataCache::removeUnusedAnimatedSprite2DDatas() {
    for (auto it = m_datas.begin(); it != m_datas.end();) {
        // A count of 1 is the map's own reference, so no sprite plays this data.
        if (it->second->retainCount() == 1) {
            it->second->release();
            it = m_datas.erase(it);
        } else {
            ++it;
        }
    }
}

void qkAnimatedSprite2DDataCache::removeAllAnimatedSprite2DDatas() {
    // The map is emptied first, so code run by a release finds no entry that is about to go.
    std::map<std::string, qkAnimatedSprite2DData*> old;
    old.swap(m_datas);
    for (auto& entry : old) entry.second->release();
}

// ---- sprite ----

qkAnimatedSprite2D::qkAnimatedSprite2D()
    : m_data(nullptr),
      m_x(0),
      m_y(0),
      m_scaleX(1),
      m_scaleY(1),
      m_rotation(0),
      m_flipX(false),
      m_flipY(false),
      m_elapsed(0),
      m_delay(0),
      m_actionIndex(0),
      m_sequenceIndex(0) {}

qkAnimatedSprite2D::~qkAnimatedSprite2D() {
    if (m_data) m_data->release();
}

qkAnimatedSprite2D* qkAnimatedSprite2D::createWithData(qkAnimatedSprite2DData* data) {
    auto* sprite = new qkAnimatedSprite2D();
    return engine::autoreleasedIf(sprite, sprite->initWithData(data));
}

bool qkAnimatedSprite2D::initWithData(qkAnimatedSprite2DData* data) {
    ENGINE_ASSERT(data && !m_data, "qkAnimatedSprite2D::initWithData needs data and none yet");
    if (!data || m_data) return false;
    data->retain();
    m_data = data;
    return true;
}

void qkAnimatedSprite2D::setData(qkAnimatedSprite2DData* data) {
    ENGINE_ASSERT(data, "qkAnimatedSprite2D::setData: no data");
    if (!data) return;
    // Retained before the old data is released, as both may be the same object with no other
    // owner.
    data->retain();
    if (m_data) m_data->release();
    m_data = data;
    m_actionIndex = m_sequenceIndex = 0;
    m_elapsed = 0;
}

const qkASAction* qkAnimatedSprite2D::currentAction() const {
    if (!m_data || m_actionIndex >= m_data->getActions().size()) return nullptr;
    return m_data->getActions()[m_actionIndex];
}

const qkASFrame* qkAnimatedSprite2D::currentFrame() const {
    const qkASAction* action = currentAction();
    if (!action || m_sequenceIndex >= action->m_sequence.size()) return nullptr;
    const uint16_t index = action->m_sequence[m_sequenceIndex].m_frameIndex;
    return index < m_data->getFrames().size() ? m_data->getFrames()[index] : nullptr;
}

void qkAnimatedSprite2D::setAction(int index) {
    // The current action is left running. A change starts at item 0 but keeps m_elapsed, whereas
    // setData clears it.
    if (!m_data || index < 0 || index == m_actionIndex || size_t(index) >= m_data->getActions().size()) return;
    m_actionIndex = uint16_t(index);
    m_sequenceIndex = 0;
}

void qkAnimatedSprite2D::setActionWithName(const char* name) {
    ENGINE_ASSERT(name, "qkAnimatedSprite2D::setActionWithName: no name");
    if (!name || !m_data) return;
    const int index = m_data->getActionIndex(name);
    if (index >= 0) setAction(index);
}

std::string qkAnimatedSprite2D::getActionName() const {
    const qkASAction* action = currentAction();
    ENGINE_ASSERT(action, "qkAnimatedSprite2D::getActionName: action out of range");
    return action ? action->m_name : std::string();
}

std::string qkAnimatedSprite2D::getActionName(int index) const {
    if (!m_data || index < 0 || size_t(index) >= m_data->getActions().size()) return {};
    return m_data->getActions()[size_t(index)]->m_name;
}

void qkAnimatedSprite2D::gotoKeyFrame(int index) {
    const bool inRange = index >= 0 && index < getSequenceCount();
    ENGINE_ASSERT(inRange, "qkAnimatedSprite2D::gotoKeyFrame: index beyond the action's items");
    if (inRange) m_sequenceIndex = uint16_t(index);
}

int qkAnimatedSprite2D::getSequenceCount() const {
    const qkASAction* action = currentAction();
    return action ? int(action->m_sequence.size()) : 0;
}

uint32_t qkAnimatedSprite2D::getSequenceFrameDelay() const {
    const qkASAction* action = currentAction();
    if (!action || m_sequenceIndex >= action->m_sequence.size()) return m_delay;
    // m_delay is added to each item's own time, so it slows the whole action by a fixed amount per
    // item.
    return m_delay + uint32_t(action->m_sequence[m_sequenceIndex].m_duration);
}

void qkAnimatedSprite2D::nextFrame() {
    const int count = getSequenceCount();
    if (count == 0) return;
    m_sequenceIndex = uint16_t(m_sequenceIndex + 1 >= count ? 0 : m_sequenceIndex + 1);
}

// Takes at most one step per call. With a delay of 100 and 250 gathered, it moves one item and
// keeps 50; the second whole delay is dropped. A delay of 0 steps on each call, and the test for 0
// avoids dividing by it. Returns true when a step was taken.
bool qkAnimatedSprite2D::update(uint32_t elapsed) {
    if (getSequenceCount() == 0) return false;
    m_elapsed += elapsed;
    const uint32_t d = getSequenceFrameDelay();
    if (m_elapsed < d) return false;
    nextFrame();
    m_elapsed = d == 0 ? 0 : m_elapsed % d;
    return true;
}

void qkAnimatedSprite2D::draw(float x, float y, qkSprite2DBatch* batch) {
    const qkASFrame* frame = currentFrame();
    if (!frame || !batch) return;
    const auto& sets = m_data->getTileSets();
    const auto& bitmaps = m_data->getBitmaps();
    const float sx = m_flipX ? -1.0f : 1.0f, sy = m_flipY ? -1.0f : 1.0f;
    for (const qkASElement* base : frame->m_elements) {
        const auto* element = dynamic_cast<const qkASTileElement*>(base);
        if (!element || element->m_tileSetIndex >= sets.size()) continue;
        const qkASTileSet* set = sets[element->m_tileSetIndex];
        if (element->m_tileIndex >= set->m_tiles.size() || set->m_bitmapIndex < 0 ||
            size_t(set->m_bitmapIndex) >= bitmaps.size())
            continue;
        const qkTexture2DRegion* region = bitmaps[size_t(set->m_bitmapIndex)]->m_region;
        if (!region || !region->getTexture()) continue;  // the picture was not found
        const qkASTile& tile = set->m_tiles[element->m_tileIndex];
        // m_work is one sprite reused for each tile, so its texture, position, origin, rotation,
        // scale and colour are set anew every time round.
        m_work.setTexture(region->getTexture(), int(tile.x), int(tile.y), int(tile.width), int(tile.height));
        const float w = float(int(tile.width)), h = float(int(tile.height));
        // Element y grows downwards and drawing y upwards. At (100, 50), an element at (-8, -31)
        // with a 16 x 32 tile goes to x 92, y 50; with m_flipY it goes to y 18, so that it reaches
        // 50 from below.
        m_work.setPosition(x + sx * element->m_x - (m_flipX ? w : 0),
                           y - sy * (element->m_y + h - 1) - (m_flipY ? h : 0));
        // Turns and flips one tile in place. The order in case 4 matters: turning before flipping
        // would give another picture. 0 and unknown values leave the tile as it is.
        switch (element->m_transform) {
        case 1: m_work.flip(false, true); break;
        case 2: m_work.flip(true, false); break;
        case 3:
            m_work.rotate90(true);
            m_work.rotate90(true);
            break;
        case 4:
            m_work.flip(true, false);
            m_work.rotate90(true);
            break;
        case 5: m_work.rotate90(true); break;
        case 6: m_work.rotate90(false); break;
        case 7: m_work.flip(true, true); break;
        default: break;
        }
        // The flip of the whole sprite comes after the element's own transform; the position above
        // is mirrored already.
        m_work.flip(m_flipX, m_flipY);
        // Without flips this puts the pivot of all tiles on one point, x and y + half the frame
        // height, so the frame turns and scales as a whole. In the example above with a frame 32
        // high, the origin is (8, 16) and the pivot (100, 66).
        m_work.setOrigin(-float(element->m_x), h - 1 + element->m_y + frame->m_rect.height / 2);
        m_work.setRotation(m_rotation);
        m_work.setScale(m_scaleX, m_scaleY);
        m_work.setColor(1, 1, 1, element->m_alpha);
        m_work.draw(batch);
    }
}

// ---- rectangles ----

engine::Rect qkAnimatedSprite2D::toEngineRect(const qkASRect& r) const {
    // Scales the inclusive edges, turns y upwards and adds the + 1 back at the end. Rectangle (-8,
    // -31, 16, 32) on a sprite at (100, 50) with scale 1 has edges -8 to 7 and 0 to 31, giving
    // (92, 50, 16, 32). Rotation is left out; corners deals with it.
    float left = r.x * m_scaleX;
    float right = (r.x + r.width - 1) * m_scaleX;
    const float bottomUnscaled = 1 - r.y - r.height;
    float bottom = bottomUnscaled * m_scaleY;
    float top = (bottomUnscaled + r.height - 1) * m_scaleY;
    // A flip negates both edges and swaps them, so left stays below right: -8 to 7 becomes -7 to
    // 8.
    if (m_flipX) {
        const float l = left;
        left = -right;
        right = -l;
    }
    if (m_flipY) {
        const float b = bottom;
        bottom = -top;
        top = -b;
    }
    return engine::Rect(left + m_x, bottom + m_y, right - left + 1, top - bottom + 1);
}

engine::Rect qkAnimatedSprite2D::getFrameRect() {
    const qkASFrame* frame = currentFrame();
    return frame ? toEngineRect(frame->m_rect) : engine::Rect();
}

engine::Rect qkAnimatedSprite2D::getCollideRect(int index) {
    const qkASFrame* frame = currentFrame();
    if (!frame || index < 0 || size_t(index) >= frame->m_collideRects.size()) return engine::Rect();
    return toEngineRect(frame->m_collideRects[size_t(index)]);
}

engine::Rect qkAnimatedSprite2D::getAttackRect(int index) {
    const qkASFrame* frame = currentFrame();
    // Attack rectangles are filled by parseGRM; the other two parsers add none.
    if (!frame || index < 0 || size_t(index) >= frame->m_attackRects.size()) return engine::Rect();
    return toEngineRect(frame->m_attackRects[size_t(index)]);
}

void qkAnimatedSprite2D::corners(const engine::Rect& r, float out[8]) {
    if (m_rotation != 0) {
        getVertices(r, out);
        return;
    }
    const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    const float c[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    std::copy(c, c + 8, out);
}

void qkAnimatedSprite2D::getFrameRect(float out[8]) { corners(getFrameRect(), out); }
void qkAnimatedSprite2D::getCollideRect(int index, float out[8]) { corners(getCollideRect(index), out); }
void qkAnimatedSprite2D::getAttackRect(int index, float out[8]) { corners(getAttackRect(index), out); }

void qkAnimatedSprite2D::getVertices(const engine::Rect& rect, float out[8]) {
    const float w = rect.size.width, h = rect.size.height;
    // The rectangles that corners passes on already hold the sprite's scale, so 1 is given for
    // both scales here.
    qkTransformCorners(m_x - w / 2, m_y, w / 2, h / 2, w, h, 1, 1, m_rotation, out);
}

// The batch's entry for animated sprites lives here: the draw family cannot
// see the animated sprite.
void qkSprite2DBatch::draw(qkAnimatedSprite2D* sprite) {
    if (sprite) sprite->draw(sprite->getX(), sprite->getY(), this);
}

}  // namespace qk
