// A read-only view of a record-tree document file (qkDocument.h), for large
// documents read once, such as the table caches: the same reading rules as
// qkDocument::loadStream, but the records sit in one flat array and texts
// point into the loaded bytes, so loading and dropping a view of thousands
// of records costs a few allocations instead of an object per record.
//
// Records are numbered in file order; the root is record 0. One thread at a
// time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/qkDocument.h"
#include "io/qkStream.h"

namespace qk {

class qkDocView {
public:
    qkDocView() = default;
    qkDocView(const qkDocView&) = delete;
    qkDocView& operator=(const qkDocView&) = delete;

    // Load from a resource name (search order), the writable folder followed
    // by path, or bytes in memory; header null or "" is "DSE". True and
    // false exactly as qkDocument's loads of the same bytes (a body cut short
    // keeps what was read; a header mismatch, an encrypted body without a key
    // or nesting deeper than qk_docMaxDepth fail), and a failed load leaves
    // the view empty.
    bool loadFile(const char* path, const char* header, bool bigEndian = false);
    bool loadWritablePathFile(const char* path, const char* header, bool bigEndian = false);
    bool loadBytes(const void* bytes, unsigned int n, const char* header, bool bigEndian = false);

    const std::string& getVersion() const { return m_version; }
    // Whether the last load read every record and the whole body.
    bool wasComplete() const { return m_complete; }
    bool empty() const { return m_records.empty(); }

    // The root (record 0) when loaded, else -1.
    int root() const { return m_records.empty() ? -1 : 0; }
    qkTrunkType typeOf(int record) const { return m_records[static_cast<size_t>(record)].type; }
    int keyOf(int record) const { return m_records[static_cast<size_t>(record)].key; }
    // Children of a trunk in file order: firstChild, then nextChild until -1.
    int firstChild(int trunk) const;
    int nextChild(int trunk, int child) const;

    // The child at (key, index) of a trunk, as qkDocTrunk answers it: the
    // index-th child under key, which must have exactly the asked type,
    // else def (-1 for getTrunk). A record of -1 answers def too.
    int getTrunk(int trunk, int key, int index) const;
    int getInt(int trunk, int key, int index, int def) const;
    // The text up to its first zero byte (as qkDocTrunk::getString gives it
    // to C callers), valid while the view keeps this load; def when absent.
    std::string_view getString(int trunk, int key, int index, std::string_view def) const;

    // The index-th child under key, whatever its type, or -1.
    int childAt(int trunk, int key, int index) const;
    // The value of one record when it has that type, else def (a record of
    // -1 too): for callers that walk the children themselves.
    int intOf(int record, int def) const;
    std::string_view stringOf(int record, std::string_view def) const;

private:
    struct Record {
        qkTrunkType type;
        int key;
        int64_t value;  // ints, shorts, bytes, long longs
        uint32_t text;  // offset of a text in m_bytes
        uint32_t textSize;
        uint32_t end;  // one past the last record of this one's subtree
    };
    enum class Read { Ok, Stop, TooDeep };

    bool load(qkInputStream& stream, const char* header);
    Read readRecord(int depth);
    unsigned int takeText();
    template <typename T>
    T takeValue();

    std::unique_ptr<qkInputStream> m_stream;  // holds the bytes texts point into
    const unsigned char* m_data = nullptr;
    unsigned int m_size = 0;
    unsigned int m_position = 0;
    bool m_swap = false;
    std::vector<Record> m_records;
    std::string m_version;
    bool m_complete = false;
};

// ---- inline lookups (the walk of a large table stays in the caller) ----

inline int qkDocView::firstChild(int trunk) const {
    if (trunk < 0 || typeOf(trunk) != qkTrunkType_Trunk) return -1;
    const auto next = static_cast<uint32_t>(trunk + 1);
    return next < m_records[static_cast<size_t>(trunk)].end ? static_cast<int>(next) : -1;
}

inline int qkDocView::nextChild(int trunk, int child) const {
    if (trunk < 0 || child <= trunk) return -1;
    const uint32_t next = m_records[static_cast<size_t>(child)].end;
    return next < m_records[static_cast<size_t>(trunk)].end ? static_cast<int>(next) : -1;
}

inline int qkDocView::intOf(int record, int def) const {
    return record >= 0 && typeOf(record) == qkTrunkType_Int
               ? static_cast<int>(m_records[static_cast<size_t>(record)].value)
               : def;
}

}  // namespace qk
