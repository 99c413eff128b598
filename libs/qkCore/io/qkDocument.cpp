/*
 * Keeps a document as a tree of reference-counted nodes, each either a typed value or a trunk
 * whose children are grouped by key, and moves that tree to and from a binary stream. Children are
 * addressed by key and by position within that key's group. Adding, setting and removing go
 * through shared helpers that keep the groups, the key index and the child count in step. Loading
 * builds a new tree beside the current one and swaps it in at the end, while saving turns the
 * whole tree into bytes before a file is touched. Reading and writing must keep the same field
 * order: type, key, then value, with a trunk's value being its child count and children.
 */
#include "io/qkDocument.h"

#include <cstring>

#include "engine/base/Array.h"
#include "engine/base/Macros.h"
#include "io/qkStream.h"

namespace qk {

namespace {
constexpr const char* kDefaultHeader = "DSE";
constexpr const char* kDefaultVersion = "V0.01";
}  // namespace

// ---- qkDocTrunk: structure ----

qkDocTrunk::qkDocTrunk(qkTrunkType type, int key) : m_type(type), m_key(key), m_value(), m_childCount(0) {
    m_value.ll = 0;
}

// Releases the child arrays through reset; the type passed makes no difference to a node that is
// going away.
qkDocTrunk::~qkDocTrunk() { reset(qkTrunkType_Trunk); }

// Empties the node and gives it a new type in place. The key is kept, so a node reused by slotFor
// stays valid in its parent's group.
void qkDocTrunk::reset(qkTrunkType type) {
    // Detach before releasing so that nothing reaches a half-destroyed table.
    std::vector<Group> groups;
    groups.swap(m_groups);
    m_groupIndex.clear();
    m_childCount = 0;
    for (auto& g : groups) g.children->release();
    m_text.clear();
    m_text.shrink_to_fit();
    m_value.ll = 0;
    m_type = type;
}

bool qkDocTrunk::checkTrunk() const {
    if (m_type == qkTrunkType_Trunk) return true;
    ENGINE_ASSERT(false, "type not be Trunk");
    return false;
}

// Null means no child was added under the key since the last reset. A group outlives the removal
// of its last child, so the answer can also be an empty array.
engine::Array* qkDocTrunk::groupOf(int key) const {
    if (m_groups.size() <= kLinearGroups) {
        for (const auto& g : m_groups)
            if (g.key == key) return g.children;
        return nullptr;
    }
    auto it = m_groupIndex.find(key);
    return it == m_groupIndex.end() ? nullptr : m_groups[it->second].children;
}

// Takes over the caller's reference to a newly made child, so a pointer used after this call is
// borrowed from the tree. The key is stamped here because the callers construct the child with a
// type alone.
void qkDocTrunk::append(qkDocTrunk* child, int key) {
    child->m_key = key;
    engine::Array* children = groupOf(key);
    if (!children) {
        children = new engine::Array(4);
        m_groups.push_back(Group{key, children});
        // Small trunks are searched in place; large ones get an index.
        if (m_groups.size() == kLinearGroups + 1) {
            // On crossing the limit all groups so far, the new one included, are indexed at once;
            // after that each new group adds its own position. Positions stay right because groups
            // are only appended, or dropped together in reset.
            for (size_t i = 0; i < m_groups.size(); ++i) m_groupIndex[m_groups[i].key] = i;
        } else if (m_groups.size() > kLinearGroups + 1) {
            m_groupIndex[key] = m_groups.size() - 1;
        }
    }
    children->addObject(child);
    child->release();  // the array holds it now
    ++m_childCount;
}

// index counts within the key's group, not over all children. Unlike findTyped, a node that is not
// a trunk gives null without an assertion.
qkDocTrunk* qkDocTrunk::find(int key, int index) const {
    if (m_type != qkTrunkType_Trunk || index < 0) return nullptr;
    engine::Array* children = groupOf(key);
    if (!children || static_cast<unsigned int>(index) >= children->count()) return nullptr;
    return static_cast<qkDocTrunk*>(children->objectAtIndex(static_cast<unsigned int>(index)));
}

// The type must match exactly, with no widening: getLongLong on a child stored as an int answers
// the default.
qkDocTrunk* qkDocTrunk::findTyped(int key, int index, qkTrunkType type) const {
    if (!checkTrunk()) return nullptr;
    qkDocTrunk* child = find(key, index);
    return child && child->m_type == type ? child : nullptr;
}

// Hands out the trunk's own array, not a copy. Adding to it or removing from it directly would
// leave m_childCount, which is written as the record count, out of step.
engine::Array* qkDocTrunk::getArray(int key) const {
    if (!checkTrunk()) return nullptr;
    return groupOf(key);
}

// Keys come in the order they were first added, and a key whose children were all removed is still
// listed.
std::vector<int> qkDocTrunk::getKeys() const {
    std::vector<int> keys;
    for (const auto& g : m_groups) keys.push_back(g.key);
    return keys;
}

int qkDocTrunk::getSubSize() const { return checkTrunk() ? m_childCount : 0; }

// ---- qkDocTrunk: add ----

#define QK_DOC_ADD(Name, CType, Code, Field)           \
    void qkDocTrunk::add##Name(int key, CType value) { \
        if (!checkTrunk()) return;                     \
        auto* child = new qkDocTrunk(Code);            \
        child->m_value.Field = value;                  \
        append(child, key);                            \
    }
// Each line generates one add method. The trunk check comes before the allocation, so a refused
// call creates no node.
QK_DOC_ADD(Int, int, qkTrunkType_Int, i)
QK_DOC_ADD(Short, short, qkTrunkType_Short, s)
QK_DOC_ADD(Byte, unsigned char, qkTrunkType_Byte, b)
QK_DOC_ADD(Float, float, qkTrunkType_Float, f)
QK_DOC_ADD(Double, double, qkTrunkType_Double, d)
QK_DOC_ADD(LongLong, long long, qkTrunkType_LongLong, ll)
#undef QK_DOC_ADD

void qkDocTrunk::appendText(int key, const char* text, size_t n) {
    // The length is passed in so that read can keep zero bytes inside a text. There is no trunk
    // check here; both callers have made it.
    auto* child = new qkDocTrunk(qkTrunkType_String);
    child->m_text.assign(text, n);
    append(child, key);
}

void qkDocTrunk::addString(int key, const char* value) {
    if (!checkTrunk()) return;
    appendText(key, value ? value : "", value ? std::strlen(value) : 0);
}

qkDocTrunk* qkDocTrunk::addTrunk(int key) {
    if (!checkTrunk()) return nullptr;
    auto* child = new qkDocTrunk(qkTrunkType_Trunk);
    append(child, key);
    return child;
}

// ---- qkDocTrunk: set ----

qkDocTrunk* qkDocTrunk::slotFor(int key, int index, qkTrunkType type) {
    // An existing child is reset in place and keeps its position. When there is none at index, the
    // new child goes to the end of the group whatever index was asked: with two children under key
    // 7, setting index 9 creates index 2.
    if (!checkTrunk()) return nullptr;
    qkDocTrunk* child = find(key, index);
    if (child) {
        child->reset(type);
        return child;
    }
    child = new qkDocTrunk(type);
    append(child, key);
    return child;
}

// slotFor answers null when this node is not a trunk, and the value is then dropped. Otherwise the
// old value, text or children of the slot are gone before the new value is stored.
#define QK_DOC_SET(Name, CType, Code, Field)                                             \
    void qkDocTrunk::set##Name(int key, int index, CType value) {                        \
        if (qkDocTrunk* child = slotFor(key, index, Code)) child->m_value.Field = value; \
    }
QK_DOC_SET(Int, int, qkTrunkType_Int, i)
QK_DOC_SET(Short, short, qkTrunkType_Short, s)
QK_DOC_SET(Byte, unsigned char, qkTrunkType_Byte, b)
QK_DOC_SET(Float, float, qkTrunkType_Float, f)
QK_DOC_SET(Double, double, qkTrunkType_Double, d)
QK_DOC_SET(LongLong, long long, qkTrunkType_LongLong, ll)
#undef QK_DOC_SET

void qkDocTrunk::setString(int key, int index, const char* value) {
    // Copy first: value may be the text of the very node being replaced.
    std::string text = value ? value : "";
    if (qkDocTrunk* child = slotFor(key, index, qkTrunkType_String)) child->m_text = std::move(text);
}

// Unlike the other setters this keeps what is there: an existing trunk is returned with its
// children, and only a child of another type is emptied and turned into a trunk.
qkDocTrunk* qkDocTrunk::setTrunk(int key, int index) {
    if (!checkTrunk()) return nullptr;
    qkDocTrunk* child = find(key, index);
    if (child && child->isTrunk()) return child;
    return slotFor(key, index, qkTrunkType_Trunk);
}

// ---- qkDocTrunk: get ----

#define QK_DOC_GET(Name, CType, Code, Field)                           \
    CType qkDocTrunk::get##Name(int key, int index, CType def) const { \
        qkDocTrunk* child = findTyped(key, index, Code);               \
        return child ? child->m_value.Field : def;                     \
    }
QK_DOC_GET(Int, int, qkTrunkType_Int, i)
QK_DOC_GET(Short, short, qkTrunkType_Short, s)
QK_DOC_GET(Byte, unsigned char, qkTrunkType_Byte, b)
QK_DOC_GET(Float, float, qkTrunkType_Float, f)
QK_DOC_GET(Double, double, qkTrunkType_Double, d)
QK_DOC_GET(LongLong, long long, qkTrunkType_LongLong, ll)
#undef QK_DOC_GET

const char* qkDocTrunk::getString(int key, int index, const char* def) const {
    qkDocTrunk* child = findTyped(key, index, qkTrunkType_String);
    // Points into the child's own text, so it is good only until that child is changed or
    // released. C callers see the text up to its first zero byte.
    return child ? child->m_text.c_str() : def;
}

qkDocTrunk* qkDocTrunk::getTrunk(int key, int index) const { return findTyped(key, index, qkTrunkType_Trunk); }

// ---- qkDocTrunk: remove ----

template <typename Pred>
bool qkDocTrunk::removeIf(int key, int index, qkTrunkType type, Pred equal) {
    if (!checkTrunk()) return false;
    qkDocTrunk* child = find(key, index);
    // Type 0 stands for any type and skips the comparison. Otherwise the type is tested first, so
    // equal only looks at the value field that belongs to that type.
    if (!child || (type != 0 && (child->m_type != type || !equal(*child)))) return false;
    // The group must exist here, since find has just returned a child from it. The count is
    // lowered by hand because the array knows nothing of it.
    groupOf(key)->removeObjectAtIndex(static_cast<unsigned int>(index), true);
    --m_childCount;
    return true;
}

bool qkDocTrunk::remove(int key, int index) {
    return removeIf(key, index, static_cast<qkTrunkType>(0), [](const qkDocTrunk&) { return true; });
}

// Removes the child only if it still holds the given value. Floats and doubles are compared with
// ==, so a NaN never matches.
#define QK_DOC_REMOVE(Name, CType, Code, Field)                                                               \
    bool qkDocTrunk::remove##Name(int key, int index, CType value) {                                          \
        return removeIf(key, index, Code, [value](const qkDocTrunk& c) { return c.m_value.Field == value; }); \
    }
QK_DOC_REMOVE(Int, int, qkTrunkType_Int, i)
QK_DOC_REMOVE(Short, short, qkTrunkType_Short, s)
QK_DOC_REMOVE(Byte, unsigned char, qkTrunkType_Byte, b)
QK_DOC_REMOVE(Float, float, qkTrunkType_Float, f)
QK_DOC_REMOVE(Double, double, qkTrunkType_Double, d)
QK_DOC_REMOVE(LongLong, long long, qkTrunkType_LongLong, ll)
#undef QK_DOC_REMOVE

bool qkDocTrunk::removeString(int key, int index, const char* value) {
    // Null matches an empty text. The comparison covers the whole stored text, so one with a zero
    // byte inside is not matched by its leading part.
    const std::string text = value ? value : "";
    return removeIf(key, index, qkTrunkType_String, [&text](const qkDocTrunk& c) { return c.m_text == text; });
}

// ---- qkDocTrunk: records ----

qkDocTrunk::ReadResult qkDocTrunk::read(qkInputStream* stream, int depth) {
    if (!checkTrunk() || !stream) return ReadResult::Stop;
    // Running out of bytes between records stops the read before a type and key are taken from
    // nothing.
    if (stream->remaining() == 0) return ReadResult::Stop;
    const int type = stream->readByte();
    const int key = stream->readInt();
    switch (type) {
    case qkTrunkType_Trunk: {
        // Tested before the trunk is added. The document's own records are read at depth 1, so a
        // trunk at exactly qk_docMaxDepth is still accepted.
        if (depth > qk_docMaxDepth) {
            ENGINE_ASSERT(false, "qkDocTrunk: document nested too deep");
            return ReadResult::TooDeep;
        }
        const int count = stream->readInt();
        // Attached to its parent before its children are read, so a Stop further down keeps what
        // was read so far. Any result but Ok is passed up and ends the enclosing trunks too.
        qkDocTrunk* trunk = addTrunk(key);
        // Every record takes at least one byte, so a hostile count cannot
        // run past the end of the data.
        for (int i = 0; i < count; ++i) {
            ReadResult r = trunk->read(stream, depth + 1);
            if (r != ReadResult::Ok) return r;
        }
        return ReadResult::Ok;
    }
    case qkTrunkType_Int: addInt(key, stream->readInt()); return ReadResult::Ok;
    case qkTrunkType_Short: addShort(key, stream->readShort()); return ReadResult::Ok;
    case qkTrunkType_Byte: addByte(key, stream->readByte()); return ReadResult::Ok;
    case qkTrunkType_String: {
        // Every byte is kept, a zero inside the text included.
        qkCString text = stream->readString();
        appendText(key, text.c_str(), static_cast<size_t>(text.size()));
        return ReadResult::Ok;
    }
    case qkTrunkType_Float: addFloat(key, stream->readFloat()); return ReadResult::Ok;
    case qkTrunkType_Double: addDouble(key, stream->readDouble()); return ReadResult::Ok;
    case qkTrunkType_LongLong: addLongLong(key, stream->readLongLong()); return ReadResult::Ok;
    // The length of an unknown value cannot be told, so there is no way to skip to the next
    // record.
    default: engine::assertFailed("qkDocTrunk: unknown record type", "read", __LINE__); return ReadResult::Stop;
    }
}

// Writes group by group, so children added under keys 1, 2, 1 are written as 1, 1, 2. The order
// within a key is kept, and lookups by key and index give the same answers after a reload.
bool qkDocTrunk::writeChildren(qkOutputStream* stream, int depth) const {
    for (const auto& g : m_groups) {
        for (unsigned int i = 0; i < g.children->count(); ++i)
            if (!static_cast<qkDocTrunk*>(g.children->objectAtIndex(i))->write(stream, depth)) return false;
    }
    return true;
}

bool qkDocTrunk::write(qkOutputStream* stream, int depth) const {
    if (!stream) return false;
    stream->writeByte(static_cast<unsigned char>(m_type));
    stream->writeInt(m_key);
    switch (m_type) {
    case qkTrunkType_Trunk:
        // The type and key are already in the stream at this point. The false answer travels up
        // through writeBody, and the savers then discard the stream without writing a file.
        if (depth > qk_docMaxDepth) {
            ENGINE_ASSERT(false, "qkDocTrunk: document nested too deep");
            return false;
        }
        // The reader takes exactly this many records as children, so the number must equal the
        // total over all groups.
        stream->writeInt(m_childCount);
        return m_childCount < 1 || writeChildren(stream, depth + 1);
    case qkTrunkType_Int: stream->writeInt(m_value.i); break;
    case qkTrunkType_Short: stream->writeShort(m_value.s); break;
    case qkTrunkType_Byte: stream->writeByte(m_value.b); break;
    case qkTrunkType_String: stream->writeString(m_text); break;
    case qkTrunkType_Float: stream->writeFloat(m_value.f); break;
    case qkTrunkType_Double: stream->writeDouble(m_value.d); break;
    case qkTrunkType_LongLong: stream->writeLongLong(m_value.ll); break;
    }
    return true;
}

// ---- qkDocument ----

qkDocument::qkDocument(const char* header) : m_root(nullptr), m_header(header ? header : "") {}

qkDocument::~qkDocument() { clear(); }

qkDocument* qkDocument::create() { return create(nullptr); }

qkDocument* qkDocument::create(const char* header) {
    auto* doc = new qkDocument();
    doc->setHeader(header);
    doc->autorelease();
    return doc;
}

namespace {
// Load is a callable that takes the document and answers whether it loaded. A failed document is
// released at once and null is returned; a loaded one is autoreleased, so a caller that keeps it
// must retain it.
template <typename Load>
qkDocument* createLoaded(const char* header, Load load) {
    auto* doc = new qkDocument();
    doc->setHeader(header);
    if (!load(doc)) {
        doc->release();
        return nullptr;
    }
    doc->autorelease();
    return doc;
}
}  // namespace

qkDocument* qkDocument::createLoadFile(const char* path, const char* header, bool bigEndian) {
    return createLoaded(header, [&](qkDocument* d) { return d->loadFile(path, bigEndian); });
}

qkDocument* qkDocument::createLoadFullPathFile(const char* path, const char* header, bool bigEndian) {
    return createLoaded(header, [&](qkDocument* d) { return d->loadFullPathFile(path, bigEndian); });
}

qkDocument* qkDocument::createLoadWritablePathFile(const char* path, const char* header, bool bigEndian) {
    return createLoaded(header, [&](qkDocument* d) { return d->loadWritablePathFile(path, bigEndian); });
}

// Creates the root on first use. A document whose root was never asked for or loaded has none and
// cannot be saved, while an empty root saves as zero records.
qkDocTrunk* qkDocument::getRoot() {
    if (!m_root) m_root = new qkDocTrunk(qkTrunkType_Trunk, 0);
    return m_root;
}

// Drops the tree only; the version and the completeness flag stay as they are. The member is
// cleared before the release so that it never points to a dying root.
void qkDocument::clear() {
    qkDocTrunk* old = m_root;
    m_root = nullptr;
    if (old) old->release();
}

// The stream can be local because the nodes keep their own copies of values and texts.
bool qkDocument::loadFile(const char* path, bool bigEndian) {
    qkInputStream stream(bigEndian);
    return stream.readFromFile(path) && loadStream(&stream);
}

bool qkDocument::loadWritablePathFile(const char* path, bool bigEndian) {
    qkInputStream stream(bigEndian);
    return stream.readFromWritabelPathFile(path) && loadStream(&stream);
}

bool qkDocument::loadFullPathFile(const char* path, bool bigEndian) {
    qkInputStream stream(bigEndian);
    return stream.readFromFullPathFile(path) && loadStream(&stream);
}

bool qkDocument::loadStream(qkInputStream* stream) {
    if (!stream) return false;
    if (!stream->loadAndCheckData(m_header.empty() ? kDefaultHeader : m_header.c_str())) return false;
    // Built apart from m_root, so a refused load leaves the current tree and version untouched.
    auto* root = new qkDocTrunk(qkTrunkType_Trunk, 0);
    const qkCString versionText = stream->readString();
    const std::string version(versionText.c_str(), static_cast<size_t>(versionText.size()));
    const int count = stream->readInt();
    bool complete = true;
    for (int i = 0; i < count; ++i) {
        qkDocTrunk::ReadResult r = root->read(stream, 1);
        // Too deep a nesting rejects the whole document, whereas a Stop keeps the records read so
        // far and still counts as a successful load, marked incomplete.
        if (r == qkDocTrunk::ReadResult::TooDeep) {
            root->release();
            return false;
        }
        if (r == qkDocTrunk::ReadResult::Stop) {
            complete = false;
            break;
        }
    }
    clear();
    m_root = root;
    m_version = version;
    // A value cut in half is not taken, so its bytes are left over.
    m_complete = complete && stream->remaining() == 0;
    return true;
}

// Needs a root, which both savers check first. Version, count and records must stay in the order
// loadStream reads them; the header is not part of the body but is passed along when the file is
// written.
bool qkDocument::writeBody(qkOutputStream* stream) const {
    stream->writeString(m_version.empty() ? kDefaultVersion : m_version.c_str());
    stream->writeInt(m_root->getChildrenCount());
    return m_root->writeChildren(stream, 1);
}

bool qkDocument::saveFile(const char* path, bool encrypt, bool bigEndian) {
    if (!m_root) return false;
    qkOutputStream stream(bigEndian);
    if (!writeBody(&stream)) return false;
    return stream.writeToFile(path, m_header.empty() ? kDefaultHeader : m_header.c_str(), encrypt);
}

// The tree is fully turned into bytes before queueToFile is called, so a nesting failure is
// reported here and nothing is queued.
bool qkDocument::saveFileInBackground(const char* path, bool encrypt, bool bigEndian) {
    if (!m_root) return false;
    qkOutputStream stream(bigEndian);
    if (!writeBody(&stream)) return false;
    return stream.queueToFile(path, m_header.empty() ? kDefaultHeader : m_header.c_str(), encrypt);
}

}  // namespace qk
