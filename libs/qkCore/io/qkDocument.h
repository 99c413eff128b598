// The record-tree document: typed records under integer keys, trunks holding
// further records, and its file format.
//
// File: header bytes ("DSE" when the header is empty), one flag byte (0 plain,
// 1 encrypted), body. Body: version string ("V0.01" when empty), int32 count
// of top-level records, the records. Record: type byte, int32 key, value; a
// trunk's value is its int32 child count and its children. Children are
// written key group by key group, groups in the order each key first got a
// child, each group in insertion order. Numbers are little-endian unless the
// document is saved or loaded big-endian. Encodings as in qkStream.h.
//
// Main thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Object.h"

namespace engine {
class Array;
}

namespace qk {

class qkInputStream;
class qkOutputStream;

enum qkTrunkType {
    qkTrunkType_Trunk = 1,
    qkTrunkType_Int = 2,
    qkTrunkType_Short = 3,
    qkTrunkType_Byte = 4,
    qkTrunkType_String = 5,
    qkTrunkType_Float = 6,
    qkTrunkType_Double = 7,
    qkTrunkType_LongLong = 8,
};

// Deepest trunk nesting a file may hold (the root's children are depth 1).
constexpr int qk_docMaxDepth = 64;

class qkDocTrunk : public engine::Object {
public:
    // A node of the given type holding zero (an empty trunk for Trunk).
    explicit qkDocTrunk(qkTrunkType type = qkTrunkType_Trunk, int key = 0);
    ~qkDocTrunk() override;

    qkTrunkType getType() const { return m_type; }
    int getKey() const { return m_key; }
    bool isTrunk() const { return m_type == qkTrunkType_Trunk; }

    // Append a new child under key (several children may share a key; they
    // are told apart by their index, from 0). addTrunk answers the new child,
    // borrowed from this trunk. On a value node each asserts "type not be
    // Trunk" and does nothing (addTrunk answers null).
    void addInt(int key, int value);
    void addShort(int key, short value);
    void addByte(int key, unsigned char value);
    void addString(int key, const char* value);  // copied; null stores ""
    void addFloat(int key, float value);
    void addDouble(int key, double value);
    void addLongLong(int key, long long value);
    qkDocTrunk* addTrunk(int key);

    // Set the child at (key, index): an existing child of any type becomes a
    // node of the new type (a former text or subtree is dropped); a missing
    // index appends under the key.
    void setInt(int key, int index, int value);
    void setShort(int key, int index, short value);
    void setByte(int key, int index, unsigned char value);
    void setString(int key, int index, const char* value);
    void setFloat(int key, int index, float value);
    void setDouble(int key, int index, double value);
    void setLongLong(int key, int index, long long value);
    // An existing trunk is answered unchanged; a value node there becomes an
    // empty trunk; a missing one is appended. Borrowed.
    qkDocTrunk* setTrunk(int key, int index);

    // The value of the child at (key, index) when it exists with exactly that
    // type, else def; no conversion is ever made.
    int getInt(int key, int index, int def) const;
    short getShort(int key, int index, short def) const;
    unsigned char getByte(int key, int index, unsigned char def) const;
    float getFloat(int key, int index, float def) const;
    double getDouble(int key, int index, double def) const;
    long long getLongLong(int key, int index, long long def) const;
    // The child's text (owned by the node, valid while it lives) or def.
    const char* getString(int key, int index, const char* def) const;
    // The child trunk (borrowed) or null.
    qkDocTrunk* getTrunk(int key, int index) const;

    // Remove the child at (key, index) whatever its type; the typed forms only
    // when it has that type and equals value. The key's group stays, empty.
    // True when a child was removed.
    bool remove(int key, int index);
    bool removeInt(int key, int index, int value);
    bool removeShort(int key, int index, short value);
    bool removeByte(int key, int index, unsigned char value);
    bool removeFloat(int key, int index, float value);
    bool removeDouble(int key, int index, double value);
    bool removeLongLong(int key, int index, long long value);
    bool removeString(int key, int index, const char* value);

    // Number of children (asserting on a value node); getChildrenCount skips the check.
    int getSubSize() const;
    int getChildrenCount() const { return m_childCount; }
    // The children under key, borrowed, or null.
    engine::Array* getArray(int key) const;
    // Keys in the order each first received a child.
    std::vector<int> getKeys() const;

    // Outcome of reading records from a stream.
    enum class ReadResult { Ok, Stop, TooDeep };
    // Reads one record and appends it as a child of this trunk (recursively
    // for a trunk record). Stop: the stream ended or held an unknown type
    // (asserted); TooDeep: nesting beyond qk_docMaxDepth (asserted).
    ReadResult read(qkInputStream* stream, int depth = 1);
    // Writes this node as one record; false (nothing sensible written) when
    // the tree is deeper than qk_docMaxDepth.
    bool write(qkOutputStream* stream, int depth = 1) const;

    // Writes the children only (the document body after the version).
    bool writeChildren(qkOutputStream* stream, int depth) const;

private:
    union Value {
        int i;
        short s;
        unsigned char b;
        float f;
        double d;
        long long ll;
    };
    struct Group {
        int key;
        engine::Array* children;
    };

    static constexpr size_t kLinearGroups = 8;
    engine::Array* groupOf(int key) const;
    bool checkTrunk() const;
    void append(qkDocTrunk* child, int key);  // takes over the creator's reference
    void appendText(int key, const char* text, size_t n);
    qkDocTrunk* find(int key, int index) const;
    qkDocTrunk* findTyped(int key, int index, qkTrunkType type) const;
    // Turns this node into an empty node of type (text and subtree dropped).
    void reset(qkTrunkType type);
    qkDocTrunk* slotFor(int key, int index, qkTrunkType type);
    template <typename Pred>
    bool removeIf(int key, int index, qkTrunkType type, Pred equal);

    qkTrunkType m_type;
    int m_key;
    Value m_value;
    std::string m_text;
    std::vector<Group> m_groups;
    std::unordered_map<int, size_t> m_groupIndex;
    int m_childCount;
};

class qkDocument : public engine::Object {
public:
    // header null or "": the default "DSE".
    explicit qkDocument(const char* header = nullptr);
    ~qkDocument() override;

    // Empty autoreleased documents.
    static qkDocument* create();
    static qkDocument* create(const char* header);
    // A document with header, loaded as the matching load does; autoreleased,
    // or null when the load fails.
    static qkDocument* createLoadFile(const char* path, const char* header, bool bigEndian = false);
    static qkDocument* createLoadFullPathFile(const char* path, const char* header, bool bigEndian = false);
    static qkDocument* createLoadWritablePathFile(const char* path, const char* header, bool bigEndian = false);

    void setHeader(const char* header) { m_header = header ? header : ""; }
    const std::string& getHeader() const { return m_header; }
    void setVersion(const char* version) { m_version = version ? version : ""; }
    // The version read by the last load, or the one set.
    const std::string& getVersion() const { return m_version; }

    // The root trunk (key 0), created empty when there is none. Borrowed.
    qkDocTrunk* getRoot();
    bool hasRoot() const { return m_root != nullptr; }
    // Drops the root; the next getRoot makes an empty one.
    void clear();

    // Load from a resource name (search order), the writable folder followed
    // by path, or an absolute path. False, document unchanged, when the file
    // cannot be read or the load fails.
    bool loadFile(const char* path, bool bigEndian = false);
    bool loadWritablePathFile(const char* path, bool bigEndian = false);
    bool loadFullPathFile(const char* path, bool bigEndian = false);
    // True when the header matched and the body could be taken in; a body
    // cut short or ending in an unknown record type keeps what was read.
    // False, document unchanged, on a header mismatch, an encrypted body
    // without a key, or nesting deeper than qk_docMaxDepth.
    bool loadStream(qkInputStream* stream);
    // Whether the last load read every record its counts announced and the
    // whole body (false for a file cut short; outside files check it).
    bool wasComplete() const { return m_complete; }

    // Writes the document (relative paths in the writable folder; missing
    // folders are not made). The old file is replaced atomically. False when
    // there is no root, the file cannot be written, or encryption is asked
    // without a key.
    bool saveFile(const char* path, bool encrypt = false, bool bigEndian = false);
    // The same bytes, written on the save writer's thread (the saves made
    // during play): the caller never waits on the disk, and a later read of
    // the file waits for the write. True when the bytes were handed over; a
    // failed write logs one line on the writer's thread.
    bool saveFileInBackground(const char* path, bool encrypt = false, bool bigEndian = false);

private:
    // The body (version, count, records); false when the tree is too deep.
    bool writeBody(qkOutputStream* stream) const;

    qkDocTrunk* m_root;
    std::string m_version;
    std::string m_header;
    bool m_complete = false;
};

}  // namespace qk
