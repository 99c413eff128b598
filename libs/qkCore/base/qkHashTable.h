// Chained hash dictionary from text keys to values, with incremental
// rehashing: plain qk_dict_ functions over a qk_dict, and qkHashTable, an
// engine-layer object that keeps retained engine objects in one and can
// spread the rehash over frames. Main thread only (no locks anywhere).
//
// A growing table moves its pairs into the larger bucket array a step at a
// time: while that runs, every lookup searches both tables, additions go to
// the new one, and each add, find or delete moves one pair first (unless an
// iterator is bound, which freezes the move so a walk sees every pair once).
#pragma once

#include <cstdint>

#include "base/qkObject.h"

namespace qk {

// ---- plain dictionary ------------------------------------------------------

// Value hooks: called with each stored value (never with the key).
using qk_dict_value_fn = void (*)(void* value);

struct qk_dict_pair {
    uint32_t hash;
    qk_dict_pair* prev;  // the table's list, grouped by bucket
    qk_dict_pair* next;
    void* value;
    // The key text, copied and zero-terminated, follows the pair in its block.
    const char* key() const { return reinterpret_cast<const char*>(this + 1); }
};

struct qk_dict_bucket {
    qk_dict_pair* first;  // both are the table's sentinel when the bucket is empty
    qk_dict_pair* last;
};

struct qk_dict_table {
    uint32_t count;
    qk_dict_bucket* buckets;  // prime-many, or null
    int32_t sizeIndex;        // index into the prime list, -1 without buckets
    qk_dict_pair* list;       // the sentinel of this table's list
};

// Lives at one address from qk_dict_init to qk_dict_close (its lists point
// at its own sentinels): do not copy or move it.
struct qk_dict {
    qk_dict_table table[2];
    qk_dict_pair sentinel[2];
    qk_dict_pair* rehashPos;  // next pair of table 0 to move; null when not rehashing
    int32_t iterators;        // bound iterators
    // Each dictionary keeps the value hooks it was initialised with, so that
    // changing the process-wide hooks never unbalances another's values.
    qk_dict_value_fn retain;
    qk_dict_value_fn release;
};

// Number of table sizes and the size at an index (0 outside 0..28).
constexpr int qk_dict_size_count = 29;
uint32_t qk_dict_prime(int index);
// 5381, then h * 33 + byte over the unsigned bytes (mod 2^32).
uint32_t qk_dict_hash(const char* key);

// Sets the process-wide value hooks that later qk_dict_init calls take
// (both null at start: values are then stored without any hook).
void qk_dict_function_set(qk_dict_value_fn retain, qk_dict_value_fn release);
// Empty dictionary without buckets, using the process-wide value hooks.
void qk_dict_init(qk_dict* dict);
// The same with hooks of its own.
void qk_dict_init_with_functions(qk_dict* dict, qk_dict_value_fn retain, qk_dict_value_fn release);

// Adds a new pair and retains value: 0; -1 when the key exists (the old
// value stays), the key is null or memory runs out.
int qk_dict_add(qk_dict* dict, const char* key, void* value);
// 1 after adding a new pair; 0 when the key existed (new value retained, then
// the old released); -1 for a null key or when memory runs out.
int qk_dict_replace(qk_dict* dict, const char* key, void* value);
// The key's pair, or a new pair with a null value (nothing retained); null
// for a null key or when memory runs out.
qk_dict_pair* qk_dict_replace_raw(qk_dict* dict, const char* key);
// The key's pair, or null.
qk_dict_pair* qk_dict_find(qk_dict* dict, const char* key);
// The key's value, or null.
void* qk_dict_get_value(qk_dict* dict, const char* key);
// Removes the pair and releases its value: 0; -1 when absent.
int qk_dict_delete(qk_dict* dict, const char* key);
// Release every value, free every pair and both bucket arrays; the dictionary
// is empty and usable again. Pairs held by iterators become invalid; the
// count of bound iterators is kept for them to unbind.
void qk_dict_empty(qk_dict* dict);
void qk_dict_close(qk_dict* dict);

// Grows (or shrinks) to the prime at index: a dictionary without buckets gets
// them at once, one with pairs starts a rehash. 0; -1 while a rehash runs,
// for an index out of range, a prime below the entry count or no memory.
// Asking for the current size succeeds and changes nothing.
int qk_dict_expand(qk_dict* dict, int index);
// With resizing on and no rehash running: expands to the smallest prime not
// below the entry count. 0 or -1 (also when resizing is off or a rehash runs).
int qk_dict_resize(qk_dict* dict);
// Moves up to n pairs: 1 while pairs remain to move, 0 when none. Moves
// nothing while an iterator is bound.
int qk_dict_rehash(qk_dict* dict, int n);
void qk_dict_enable_resize();
void qk_dict_disable_resize();

// Positions for walking: table 0's list, then (while rehashing) table 1's;
// pairs come grouped by bucket, not in insertion order. Null at the end.
// Delete a pair only after moving past it.
qk_dict_pair* qk_dict_iter(qk_dict* dict);
qk_dict_pair* qk_dict_iter_next(qk_dict* dict, qk_dict_pair* it);
// The key's position (moves no pair), or null.
qk_dict_pair* qk_dict_iter_at(qk_dict* dict, const char* key);
const char* qk_dict_iter_key(const qk_dict_pair* it);
void* qk_dict_iter_value(const qk_dict_pair* it);
// Retains value, releases the old one, stores value.
void qk_dict_iter_set(qk_dict* dict, qk_dict_pair* it, void* value);

// ---- engine-object table -----------------------------------------------------

class qkHashTable;

// A cursor over a qkHashTable. While bound it freezes the table's rehash;
// its destructor unbinds it. It must not outlive its table.
class qkHashTableIter {
public:
    qkHashTableIter() = default;
    virtual ~qkHashTableIter();
    qkHashTableIter(const qkHashTableIter&) = delete;
    qkHashTableIter& operator=(const qkHashTableIter&) = delete;

    // Null when not on a pair.
    const char* getKey() const;
    engine::Object* getValue() const;
    // Moves on: true while a pair follows.
    bool next();

private:
    friend class qkHashTable;
    void bind(qk_dict* dict);
    void unbind();

    bool m_bound = false;
    qk_dict* m_dict = nullptr;
    qk_dict_pair* m_pair = nullptr;
};

class qkHashTable : public qkObject {
public:
    // Pairs moved per step of rehashByTime, and its budget per frame.
    static constexpr int kRehashStep = 100;
    static constexpr uint64_t kFrameBudgetMs = 50;

    // An empty table that retains and releases its engine objects (the
    // process-wide hooks of the plain dictionaries are left alone).
    qkHashTable();
    ~qkHashTable() override;

    qkObject* instanceOf(const std::string& name) override;
    std::string getClassName() const override;

    // Registers update with the engine scheduler for every frame (once). The
    // scheduler holds a reference until close(). Answers true.
    bool init();
    // Withdraws the per-frame update and its reference; nothing when not registered.
    void close();
    bool isScheduled() const { return m_scheduled; }

    // Retains object under key: false (with an assertion for a null key or
    // object) when the key exists or the add fails.
    bool addValue(const char* key, engine::Object* object);
    // Stores object under key (retained before the old value is released).
    // Answers true when the key was already present, false when it was added
    // (or refused: null key or object, with an assertion).
    bool setValue(const char* key, engine::Object* object);
    // Borrowed object, or null.
    engine::Object* getValue(const char* key);
    // Releases and removes: false when absent.
    bool removeValue(const char* key);
    void clear();

    bool expand(int index);
    bool resize();
    static void enableResize();
    static void disableResize();
    // One rehash step of n pairs: true when nothing remains to move.
    bool rehashByStep(int n);
    // Steps of kRehashStep pairs until done (true) or ms milliseconds of the
    // engine layer's running ticks have passed (false).
    bool rehashByTime(uint64_t ms);
    // The per-frame step: rehashByTime(kFrameBudgetMs).
    void update(float dt);

    // Binds iter to this table and places it on the first pair, or on key's
    // pair: true when there is one.
    bool getIter(qkHashTableIter& iter);
    bool getIterAtKey(qkHashTableIter& iter, const char* key);

    uint32_t count() const { return m_dict.table[0].count + m_dict.table[1].count; }
    bool isRehashing() const { return m_dict.rehashPos != nullptr; }
    // Bucket count of table 0 and 1 (0 without buckets), for tests and diagnostics.
    uint32_t bucketCount(int table) const;

private:
    bool m_scheduled;
    qk_dict m_dict;
};

}  // namespace qk
