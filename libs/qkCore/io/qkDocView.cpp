/*
 * Turns the bytes of a record-tree document into one flat array of records and answers lookups
 * from it. A load puts the bytes in a fresh stream, lets that stream check the header, then walks
 * the data with its own position, taking the version, a count and the records depth first. Each
 * record stores the index just past its subtree, so a search hops between siblings without
 * entering their children. Texts stay in the stream's bytes as offsets, so the stream must live as
 * long as the records, and a new load ends the views handed out before it.
 */
#include "io/qkDocView.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Macros.h"

namespace qk {

namespace {

constexpr const char* kDefaultHeader = "DSE";

bool hostIsBigEndian() {
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

}  // namespace

// ---- reading the bytes ----

// A varint length and the bytes, as qkInputStream::readString: a length past
// the end is cut to the bytes left, more than ten length bytes give "".
// Answers the text's size; it ends at the new position.
unsigned int qkDocView::takeText() {
    uint64_t length = 0;
    // Seven bits per byte, lowest first: AC 02 gives 0x2C + (2 << 7) = 300. A zero byte gives 0
    // even after earlier length bytes.
    for (int shift = 0;; shift += 7) {
        if (shift > 63 || m_position == m_size) return 0;
        const unsigned char b = m_data[m_position++];
        if (b == 0) return 0;
        length |= static_cast<uint64_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
    }
    const auto n = static_cast<unsigned int>(std::min<uint64_t>(length, m_size - m_position));
    m_position += n;
    return n;
}

// Values of the stream's order; zero (and no move) past the end, as
// qkInputStream reads them.
template <typename T>
T qkDocView::takeValue() {
    T v;
    // Needs m_position <= m_size, or this unsigned subtraction would wrap; takeText and this
    // method never move past the end.
    if (sizeof v > m_size - m_position) {
        std::memset(&v, 0, sizeof v);
        return v;
    }
    std::memcpy(&v, m_data + m_position, sizeof v);
    if (m_swap && sizeof v > 1) {
        auto* bytes = reinterpret_cast<unsigned char*>(&v);
        std::reverse(bytes, bytes + sizeof v);
    }
    m_position += sizeof v;
    return v;
}

// ---- loading ----

bool qkDocView::loadFile(const char* path, const char* header, bool bigEndian) {
    m_stream = std::make_unique<qkInputStream>(bigEndian);
    if (m_stream->readFromFile(path) && load(*m_stream, header)) return true;
    // load is not reached when the file cannot be read, so the records of the previous load, whose
    // stream is already gone, are dropped here.
    m_records.clear();
    m_version.clear();
    m_complete = false;
    return false;
}

bool qkDocView::loadWritablePathFile(const char* path, const char* header, bool bigEndian) {
    m_stream = std::make_unique<qkInputStream>(bigEndian);
    if (m_stream->readFromWritabelPathFile(path) && load(*m_stream, header)) return true;
    m_records.clear();
    m_version.clear();
    m_complete = false;
    return false;
}

bool qkDocView::loadBytes(const void* bytes, unsigned int n, const char* header, bool bigEndian) {
    m_stream = std::make_unique<qkInputStream>(bigEndian);
    if (m_stream->readFromBuffer(bytes, n) && load(*m_stream, header)) return true;
    m_records.clear();
    m_version.clear();
    m_complete = false;
    return false;
}

bool qkDocView::load(qkInputStream& stream, const char* header) {
    m_records.clear();
    m_version.clear();
    m_complete = false;
    if (!stream.loadAndCheckData(header && *header ? header : kDefaultHeader)) return false;
    m_data = stream.data();
    m_size = stream.getLength();
    m_position = stream.getPosition();
    m_swap = stream.isBigEndian() != hostIsBigEndian();

    const unsigned int versionSize = takeText();
    // takeText has already moved past the text, so it starts versionSize bytes back. It is kept
    // aside until the records are in, which leaves m_version empty if the nesting is too deep.
    const std::string version(reinterpret_cast<const char*>(m_data) + m_position - versionSize, versionSize);

    // A zero or negative count leaves just the root. Space is reserved by the bytes left, not by
    // this count: 800 bytes give room for 101 records.
    const int count = takeValue<int32_t>();
    // Every record takes at least one byte.
    m_records.reserve(std::min<size_t>(m_size - m_position, 1u << 20) / 8 + 1);
    m_records.push_back(Record{qkTrunkType_Trunk, 0, 0, 0, 0, 0});
    bool complete = true;
    for (int i = 0; i < count; ++i) {
        const Read r = readRecord(1);
        if (r == Read::TooDeep) {
            m_records.clear();
            return false;
        }
        if (r == Read::Stop) {
            complete = false;
            break;
        }
    }
    m_records[0].end = static_cast<uint32_t>(m_records.size());
    m_version = version;
    // A value cut short reads as zero without moving, so a last int with 2 of its 4 bytes is kept
    // as 0 and the leftover bytes make the load incomplete.
    m_complete = complete && m_position == m_size;
    return true;
}

// The same steps as qkDocTrunk::read, appending to the flat array.
qkDocView::Read qkDocView::readRecord(int depth) {
    if (m_position == m_size) return Read::Stop;
    const int type = takeValue<unsigned char>();
    const int key = takeValue<int32_t>();
    Record record{static_cast<qkTrunkType>(type), key, 0, 0, 0, 0};
    switch (type) {
    case qkTrunkType_Trunk: {
        if (depth > qk_docMaxDepth) {
            ENGINE_ASSERT(false, "qkDocView: document nested too deep");
            return Read::TooDeep;
        }
        const int count = takeValue<int32_t>();
        // An index, not a reference: reading the children can grow and move m_records.
        const size_t at = m_records.size();
        m_records.push_back(record);
        Read r = Read::Ok;
        for (int i = 0; i < count && r == Read::Ok; ++i) r = readRecord(depth + 1);
        // Set after a Stop too, so a trunk cut short still spans the children that were read.
        m_records[at].end = static_cast<uint32_t>(m_records.size());
        return r;
    }
    case qkTrunkType_Int: record.value = takeValue<int32_t>(); break;
    case qkTrunkType_Short: record.value = takeValue<int16_t>(); break;
    case qkTrunkType_Byte: record.value = takeValue<unsigned char>(); break;
    case qkTrunkType_Float: record.value = takeValue<uint32_t>(); break;
    case qkTrunkType_Double: record.value = static_cast<int64_t>(takeValue<uint64_t>()); break;
    case qkTrunkType_LongLong: record.value = takeValue<int64_t>(); break;
    case qkTrunkType_String:
        record.textSize = takeText();
        record.text = m_position - record.textSize;
        break;
    default: engine::assertFailed("qkDocView: unknown record type", "readRecord", __LINE__); return Read::Stop;
    }
    record.end = static_cast<uint32_t>(m_records.size() + 1);
    m_records.push_back(record);
    return Read::Ok;
}

// ---- lookups ----

int qkDocView::childAt(int trunk, int key, int index) const {
    if (trunk < 0 || index < 0 || typeOf(trunk) != qkTrunkType_Trunk) return -1;
    const uint32_t end = m_records[static_cast<size_t>(trunk)].end;
    // end skips a whole subtree: if record 1 is a trunk with end 4, the search goes from 1 to 4.
    // index drops only on a matching key.
    for (uint32_t r = static_cast<uint32_t>(trunk) + 1; r < end; r = m_records[r].end)
        if (m_records[r].key == key && index-- == 0) return static_cast<int>(r);
    return -1;
}

int qkDocView::getTrunk(int trunk, int key, int index) const {
    const int r = childAt(trunk, key, index);
    return r >= 0 && typeOf(r) == qkTrunkType_Trunk ? r : -1;
}

int qkDocView::getInt(int trunk, int key, int index, int def) const { return intOf(childAt(trunk, key, index), def); }

std::string_view qkDocView::getString(int trunk, int key, int index, std::string_view def) const {
    return stringOf(childAt(trunk, key, index), def);
}

std::string_view qkDocView::stringOf(int r, std::string_view def) const {
    if (r < 0 || typeOf(r) != qkTrunkType_String) return def;
    const Record& record = m_records[static_cast<size_t>(r)];
    const char* text = reinterpret_cast<const char*>(m_data) + record.text;
    // A text has no terminator of its own in the loaded bytes, so the search is bounded by
    // textSize: 5 bytes with a zero at offset 2 give a view of 2.
    const void* zero = std::memchr(text, 0, record.textSize);
    return std::string_view(text, zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : record.textSize);
}

}  // namespace qk
