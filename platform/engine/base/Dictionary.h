// The engine's object dictionary, keyed by text or by integer (one kind per
// dictionary, fixed by the first key stored). Retains its values; releases
// them on removal, on replacement and when it is destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class Dictionary : public Object {
public:
    enum class KeyKind { None, Text, Integer };

    struct Key {
        KeyKind kind;
        std::string text;
        intptr_t number;
    };

    Dictionary();
    ~Dictionary() override;

    static Dictionary* create();  // autoreleased

    unsigned int count() const { return static_cast<unsigned int>(m_entries.size()); }
    KeyKind keyKind() const { return m_kind; }

    // Keys in insertion order.
    std::vector<Key> allKeys() const;
    std::vector<Key> allKeysForObject(const Object* object) const;

    // Null when absent or when the key is of the other kind.
    Object* objectForKey(const std::string& key) const;
    Object* objectForKey(intptr_t key) const;
    // The same lookups; kept for callers that read plain values.
    Object* valueForKey(const std::string& key) const { return objectForKey(key); }
    Object* valueForKey(intptr_t key) const { return objectForKey(key); }

    // Retains object, then releases what the key held before (storing a value
    // over itself is harmless). A null object or a key of the other kind is
    // refused with an assertion.
    void setObject(Object* object, const std::string& key);
    void setObject(Object* object, intptr_t key);

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    void removeObjectsForKeys(const std::vector<Key>& keys);
    // Removes every entry holding object.
    void removeObjectForElememt(const Object* object);
    void removeAllObjects();

    // A value chosen with lrand48; null when empty.
    Object* randomObject() const;

private:
    struct Entry {
        Key key;
        Object* object;
    };
    int find(const std::string& key) const;
    int find(intptr_t key) const;
    void store(Entry entry);
    void eraseAt(size_t index);
    void reindexFrom(size_t index);

    KeyKind m_kind;
    std::vector<Entry> m_entries;  // insertion order
    // Position of each key in m_entries, for the kind in use.
    std::unordered_map<std::string, size_t> m_textIndex;
    std::unordered_map<intptr_t, size_t> m_numberIndex;
};

}  // namespace engine
