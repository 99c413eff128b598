// The field-by-field table caches (hero, skill, skill cost, material): each
// table is described once as data, beside its row class, naming the member
// each field fills; one writer and one reader serve all of them. A cache is a record-tree document: top trunk, the count of the
// server's list, then one row trunk per element with its fields in the
// table's write order; the version text is the table's version as "%d".
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace Json {
class Value;
}
namespace qk {
class qkDocument;
class qkDocView;
}  // namespace qk

namespace kelvo {

enum class CacheFolder {
    SearchOrder,   // writable folder first, then the package
    WritableOnly,  // the writable folder alone
};

enum class FieldKind { Int, Text };

enum class FieldRule {
    Plain,
    LineBreaks,  // every backslash-n pair becomes a line break
    NullEmpty,   // null or absent is the empty text (as every text here)
};

struct CacheField {
    int tag;
    const char* key;  // the server's key
    FieldKind kind;
    FieldRule rule;
};

struct TableLayout {
    const char* header;
    const char* fileName;
    CacheFolder folder;
    const char* versionKey;  // the answer's version member
    const char* listKey;     // the answer's list member
    int topTag;
    int countTag;
    int rowTag;
    const CacheField* fields;  // in write order
    size_t fieldCount;
    // Elements whose "id" reads 0 are counted but get no row.
    bool skipZeroId;
};

extern const TableLayout kHeroTableLayout;
extern const TableLayout kSkillTableLayout;
extern const TableLayout kSkillCostTableLayout;
extern const TableLayout kMaterialTableLayout;

// One cached row, read by tag: the first child under the tag, and 0 or ""
// when it is absent or of another type. Borrows the view the reader loaded;
// valid during onRow only.
class CacheRow {
public:
    // Notes where each tag first appears, so each field costs one step.
    CacheRow(const qk::qkDocView* view, int row);
    int getInt(int tag) const;
    std::string getText(int tag) const;

private:
    static constexpr int kIndexedTags = 128;  // the layouts' tags are below
    int find(int tag) const;

    const qk::qkDocView* m_view;
    int m_row;
    std::array<int, kIndexedTags> m_first;  // record per tag, -1 when none
};

// The value of one field of a server element, after the field's rule.
int cacheFieldInt(const Json::Value& element, const CacheField& field);
std::string cacheFieldText(const Json::Value& element, const CacheField& field);

// The number at the start of a version text; 0 when there is none.
int cacheVersionNumber(const std::string& text);

// Rewrites the cache from an update answer: clear, header, top trunk, count
// (the list's length; a list that is no array counts as empty), one row per
// kept element, version, save unencrypted little-endian. onRow sees each
// element that got a row, in list order. The file is written on the save
// writer's thread; answers whether it was handed over (a failure writes one
// log line).
bool writeTableCache(qk::qkDocument& document, const TableLayout& layout, const Json::Value& answer,
                     const std::function<void(const Json::Value&)>& onRow = {});

// Loads the cache from the layout's folder and hands each row to onRow, from
// index 0 to count - 1, stopping at the first missing row (a negative count
// reads as 0). The rows are read from a flat view of the file, not a tree;
// the document keeps the header and the version read (no records). False,
// nothing handed over and the document unchanged, when the file is missing,
// unreadable or has another header.
bool readTableCache(qk::qkDocument& document, const TableLayout& layout,
                    const std::function<void(const CacheRow&)>& onRow);

// A field of a row class's table: the cache field and the member it fills,
// so that the table names each member once. Exactly one of number and text is
// set, as the kind says.
template <typename Row>
struct RowField {
    CacheField cache;
    int Row::*number;
    std::string Row::*text;
};

template <typename Row>
constexpr RowField<Row> intField(int tag, const char* key, int Row::*member, FieldRule rule = FieldRule::Plain) {
    return {{tag, key, FieldKind::Int, rule}, member, nullptr};
}

template <typename Row>
constexpr RowField<Row> textField(int tag, const char* key, std::string Row::*member,
                                  FieldRule rule = FieldRule::Plain) {
    return {{tag, key, FieldKind::Text, rule}, nullptr, member};
}

// The cache fields of a row table in its order: what a layout's writer reads.
template <typename Row, size_t N>
constexpr std::array<CacheField, N> cacheFieldsOf(const RowField<Row> (&fields)[N]) {
    std::array<CacheField, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = fields[i].cache;
    return out;
}

// Fills a row from a server element or a cached row, field by field of its
// table.
template <typename Row, size_t N>
void fillFromElement(Row& row, const RowField<Row> (&fields)[N], const Json::Value& element) {
    for (const RowField<Row>& field : fields) {
        if (field.number)
            row.*field.number = cacheFieldInt(element, field.cache);
        else
            row.*field.text = cacheFieldText(element, field.cache);
    }
}

template <typename Row, size_t N>
void fillFromCache(Row& row, const RowField<Row> (&fields)[N], const CacheRow& cached) {
    for (const RowField<Row>& field : fields) {
        if (field.number)
            row.*field.number = cached.getInt(field.cache.tag);
        else
            row.*field.text = cached.getText(field.cache.tag);
    }
}

}  // namespace kelvo
