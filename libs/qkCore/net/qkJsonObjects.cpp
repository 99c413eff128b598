#include "net/qkJsonObjects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace qk {

namespace {

// Keys of skeletons live as long as the process, so that the trees copied
// from a skeleton point at them instead of each holding copies (a key copy is
// an allocation to make and one to free). Keys with NUL, long keys and keys
// past the pool's bound are copied as usual.
constexpr size_t kMaxInternedKeyLength = 64;
constexpr size_t kInternedKeyBytes = 256u << 10;

const char* internedKey(const std::string& key) {
    if (key.size() > kMaxInternedKeyLength || key.find('\0') != std::string::npos) return nullptr;
    static std::mutex lock;
    static auto* pool = new std::unordered_set<std::string>();  // never freed: trees may outlive any owner
    static size_t bytes = 0;
    std::lock_guard<std::mutex> guard(lock);
    auto it = pool->find(key);
    if (it != pool->end()) return it->c_str();
    if (bytes + key.size() + 1 > kInternedKeyBytes) return nullptr;
    bytes += key.size() + 1;
    return pool->insert(key).first->c_str();
}

}  // namespace

namespace {

// FNV-1a over the key list, lengths included: a list is compared key by key
// only with the shapes of its hash.
uint64_t hashOf(const qkObjectShapes::Key* keys, size_t count) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = 0; j < keys[i].length; ++j)
            h = (h ^ static_cast<unsigned char>(keys[i].bytes[j])) * 1099511628211ull;
        h = (h ^ keys[i].length) * 1099511628211ull;
    }
    return h;
}

}  // namespace

qkObjectShapes::Shape* qkObjectShapes::find(const Key* keys, size_t count, uint64_t hash) {
    for (Shape& s : m_shapes) {
        if (s.hash != hash || s.keys.size() != count) continue;
        size_t i = 0;
        for (; i < count; ++i) {
            const std::string& k = s.keys[i];
            if (k.size() != keys[i].length || std::memcmp(k.data(), keys[i].bytes, k.size()) != 0) break;
        }
        if (i == count) return &s;
    }
    return nullptr;
}

const std::vector<uint32_t>* qkObjectShapes::make(const Key* keys, size_t count, Json::Value& out) {
    if (count == 0 || count > kMaxShapeKeys) return nullptr;
    uint64_t hash = hashOf(keys, count);
    Shape* shape = find(keys, count, hash);
    if (!shape) {
        if (m_shapes.size() >= kMaxObjectShapes) return nullptr;
        Shape made;
        made.hash = hash;
        made.skeleton = Json::Value(Json::objectValue);
        for (size_t i = 0; i < count; ++i) {
            made.keys.emplace_back(keys[i].bytes, keys[i].length);
            if (const char* kept = internedKey(made.keys.back()))
                made.skeleton[Json::StaticString(kept)];
            else
                made.skeleton.demand(keys[i].bytes, keys[i].bytes + keys[i].length);
        }
        if (made.skeleton.size() != count) return nullptr;  // a key repeats: the last one must win
        // Each member of the skeleton, in its own order, back to its key.
        std::vector<uint32_t> byKey(count);
        for (uint32_t i = 0; i < count; ++i) byKey[i] = i;
        std::sort(byKey.begin(), byKey.end(), [&](uint32_t x, uint32_t y) { return made.keys[x] < made.keys[y]; });
        made.order.reserve(count);
        for (auto it = made.skeleton.begin(), end = made.skeleton.end(); it != end; ++it) {
            const char* nameEnd = nullptr;
            const char* name = it.memberName(&nameEnd);
            std::string member(name, nameEnd);
            auto at = std::lower_bound(byKey.begin(), byKey.end(), member,
                                       [&](uint32_t x, const std::string& m) { return made.keys[x] < m; });
            made.order.push_back(*at);
        }
        m_shapes.push_back(std::move(made));
        shape = &m_shapes.back();
    }
    out = shape->skeleton;
    return &shape->order;
}

bool qkObjectShapes::makeArray(size_t count, Json::Value& out) {
    if (count == 0 || count > kMaxArraySkeleton) return false;
    if (m_arrays.size() <= count) m_arrays.resize(count + 1);
    Json::Value& skeleton = m_arrays[count];
    if (skeleton.isNull()) {
        skeleton = Json::Value(Json::arrayValue);
        skeleton.resize(static_cast<Json::ArrayIndex>(count));
    }
    out = skeleton;
    return true;
}

}  // namespace qk
