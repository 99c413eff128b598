#include "net/qkJsonObjects.h"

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

qkObjectShapes::Shape* qkObjectShapes::find(const Key* keys, size_t count) {
    for (Shape& s : m_shapes) {
        if (s.keys.size() != count) continue;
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
    Shape* shape = find(keys, count);
    if (!shape) {
        if (m_shapes.size() >= kMaxObjectShapes) return nullptr;
        Shape made;
        made.skeleton = Json::Value(Json::objectValue);
        for (size_t i = 0; i < count; ++i) {
            made.keys.emplace_back(keys[i].bytes, keys[i].length);
            if (const char* kept = internedKey(made.keys.back()))
                made.skeleton[Json::StaticString(kept)];
            else
                made.skeleton.demand(keys[i].bytes, keys[i].bytes + keys[i].length);
        }
        if (made.skeleton.size() != count) return nullptr;  // a key repeats: the last one must win
        made.order.reserve(count);
        for (auto it = made.skeleton.begin(); it != made.skeleton.end(); ++it) {
            const char* end = nullptr;
            const char* name = it.memberName(&end);
            for (uint32_t i = 0; i < count; ++i) {
                const std::string& k = made.keys[i];
                if (k.size() == static_cast<size_t>(end - name) && std::memcmp(k.data(), name, k.size()) == 0) {
                    made.order.push_back(i);
                    break;
                }
            }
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
