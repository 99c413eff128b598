// Building many jsoncpp objects of one key list (a reply's list of heroes):
// the first of a list is made key by key into a skeleton, the others copy it.
// A copy duplicates each key once and looks nothing up, where inserting
// member by member searches the object and copies the key twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <json/value.h>

namespace qk {

// Most key lists remembered by one qkObjectShapes, and most keys in one;
// objects past either are built member by member.
constexpr size_t kMaxObjectShapes = 64;
constexpr size_t kMaxShapeKeys = 128;
constexpr size_t kMaxArraySkeleton = 64;

class qkObjectShapes {
public:
    struct Key {
        const char* bytes;
        size_t length;
    };

    // Makes `out` an object with the `count` keys (any bytes), every value
    // null, and answers, for each member in the object's own iteration order,
    // the index of its key in `keys`. Null (and `out` untouched) when the keys
    // repeat one another or pass the limits above: the caller then inserts
    // member by member. The answer stays valid while this object lives. Not
    // thread-safe; one per conversion.
    const std::vector<uint32_t>* make(const Key* keys, size_t count, Json::Value& out);
    // Makes `out` an array of `count` nulls, copied from a skeleton of that
    // length (arrays of up to kMaxArraySkeleton values); false (and `out`
    // untouched) for a longer one, which the caller appends to.
    bool makeArray(size_t count, Json::Value& out);
    // Forgets every key list and array skeleton.
    void clear() {
        m_shapes.clear();
        m_arrays.clear();
    }

private:
    struct Shape {
        uint64_t hash;
        std::vector<std::string> keys;  // in the order given
        std::vector<uint32_t> order;    // iteration position -> index in keys
        Json::Value skeleton;
    };
    Shape* find(const Key* keys, size_t count, uint64_t hash);

    std::deque<Shape> m_shapes;         // answered orders stay where they are
    std::vector<Json::Value> m_arrays;  // by length; null where none was made yet
};

}  // namespace qk
