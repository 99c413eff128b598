/*
 * Keeps retained objects in a vector in insertion order, with a hash map from each key to its
 * position in that vector. Lookups go through find; storing and single removals go through store
 * and eraseAt, which keep vector, map and reference counts in step. The first key stored fixes the
 * kind, and losing the last entry clears it, so an emptied dictionary takes either kind again.
 */
#include "engine/base/Dictionary.h"

#include <cstdlib>

#include "engine/base/Macros.h"

namespace engine {

Dictionary::Dictionary() : m_kind(KeyKind::None) {}

Dictionary::~Dictionary() { removeAllObjects(); }

Dictionary* Dictionary::create() {
    Dictionary* d = new Dictionary();
    d->autorelease();
    return d;
}

std::vector<Dictionary::Key> Dictionary::allKeys() const {
    std::vector<Key> keys;
    keys.reserve(m_entries.size());
    for (const Entry& e : m_entries) keys.push_back(e.key);
    return keys;
}

// Matches by isEqual as well as by pointer, while removeObjectForElememt compares pointers alone.
std::vector<Dictionary::Key> Dictionary::allKeysForObject(const Object* object) const {
    std::vector<Key> keys;
    for (const Entry& e : m_entries)
        if (e.object == object || (e.object && e.object->isEqual(object))) keys.push_back(e.key);
    return keys;
}

int Dictionary::find(const std::string& key) const {
    if (m_kind != KeyKind::Text) return -1;
    auto it = m_textIndex.find(key);
    return it == m_textIndex.end() ? -1 : int(it->second);
}

int Dictionary::find(intptr_t key) const {
    if (m_kind != KeyKind::Integer) return -1;
    auto it = m_numberIndex.find(key);
    return it == m_numberIndex.end() ? -1 : int(it->second);
}

// Rewrites positions from index to the end: just the new entry after an append, the shifted ones
// after a removal.
void Dictionary::reindexFrom(size_t index) {
    for (size_t i = index; i < m_entries.size(); ++i) {
        const Key& k = m_entries[i].key;
        if (k.kind == KeyKind::Text)
            m_textIndex[k.text] = i;
        else
            m_numberIndex[k.number] = i;
    }
}

Object* Dictionary::objectForKey(const std::string& key) const {
    int i = find(key);
    return i < 0 ? nullptr : m_entries[i].object;
}

Object* Dictionary::objectForKey(intptr_t key) const {
    int i = find(key);
    return i < 0 ? nullptr : m_entries[i].object;
}

void Dictionary::store(Entry entry) {
    int i = entry.key.kind == KeyKind::Text ? find(entry.key.text) : find(entry.key.number);
    entry.object->retain();
    if (i < 0) {
        m_entries.push_back(std::move(entry));
        reindexFrom(m_entries.size() - 1);
        return;
    }
    Object* old = m_entries[i].object;
    m_entries[i].object = entry.object;
    old->release();
}

void Dictionary::setObject(Object* object, const std::string& key) {
    if (!object || m_kind == KeyKind::Integer) {
        ENGINE_ASSERT(false, "Invalid Argument!");
        // ENGINE_ASSERT reports and comes back, so this return is what refuses the value.
        return;
    }
    // Set before store, because find answers -1 while m_kind differs from the key's kind.
    m_kind = KeyKind::Text;
    store(Entry{Key{KeyKind::Text, key, 0}, object});
}

void Dictionary::setObject(Object* object, intptr_t key) {
    if (!object || m_kind == KeyKind::Text) {
        ENGINE_ASSERT(false, "Invalid Argument!");
        return;
    }
    m_kind = KeyKind::Integer;
    store(Entry{Key{KeyKind::Integer, std::string(), key}, object});
}

void Dictionary::eraseAt(size_t index) {
    Object* object = m_entries[index].object;
    const Key& key = m_entries[index].key;
    // The map entry goes first, while key still refers to a live element of m_entries.
    if (key.kind == KeyKind::Text)
        m_textIndex.erase(key.text);
    else
        m_numberIndex.erase(key.number);
    m_entries.erase(m_entries.begin() + long(index));
    // With A, B, C stored and index 1 erased, C moves from 2 to 1 and its map position must
    // follow.
    reindexFrom(index);
    if (m_entries.empty()) m_kind = KeyKind::None;
    // Released last, since this may delete the object and run its destructor; the entry is already
    // out of both containers.
    object->release();
}

void Dictionary::removeObjectForKey(const std::string& key) {
    int i = find(key);
    if (i >= 0) eraseAt(size_t(i));
}

void Dictionary::removeObjectForKey(intptr_t key) {
    int i = find(key);
    if (i >= 0) eraseAt(size_t(i));
}

void Dictionary::removeObjectsForKeys(const std::vector<Key>& keys) {
    for (const Key& k : keys) {
        if (k.kind == KeyKind::Text)
            removeObjectForKey(k.text);
        else if (k.kind == KeyKind::Integer)
            removeObjectForKey(k.number);
    }
}

void Dictionary::removeObjectForElememt(const Object* object) {
    // Walks downwards so that the shift in eraseAt moves only entries already checked.
    for (size_t i = m_entries.size(); i-- > 0;)
        if (m_entries[i].object == object) eraseAt(i);
}

void Dictionary::removeAllObjects() {
    std::vector<Entry> entries;
    // Emptied before any release, so a destructor that looks in here finds no dying objects.
    entries.swap(m_entries);
    m_textIndex.clear();
    m_numberIndex.clear();
    m_kind = KeyKind::None;
    for (Entry& e : entries) e.object->release();
}

Object* Dictionary::randomObject() const {
    if (m_entries.empty()) return nullptr;
    return m_entries[size_t(lrand48()) % m_entries.size()].object;
}

}  // namespace engine
