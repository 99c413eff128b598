/*
 * Keeps each table's pairs in one circular list through a sentinel, with buckets marking the first
 * and last pair of their stretch of that list. Adding, finding and deleting hash the key, take one
 * rehash step if allowed, then work on table 0 and, during a rehash, table 1. Growth allocates
 * table 1 and relinks pairs from table 0 until that is empty, after which table 1 takes its place.
 * The object wrapper supplies retain and release hooks, drives the rehash from the scheduler under
 * a time budget, and hands out cursors that count themselves in the dictionary to hold pairs
 * still.
 */
#include "base/qkHashTable.h"

#include <cstdlib>
#include <cstring>

#include "engine/scene/Director.h"
#include "engine/base/Macros.h"
#include "engine/scene/Scheduler.h"
#include "base/qkDateTime.h"

namespace qk {

// ---- types and process-wide settings ------------------------------------------

namespace {

// Each roughly twice the one before.
constexpr uint32_t kPrimes[qk_dict_size_count] = {
    5,       13,       23,       53,       97,        193,       389,       769,       1543,       3079,
    6151,    12289,    24593,    49157,    98317,     196613,    393241,    786433,    1572869,    3145739,
    6291469, 12582917, 25165843, 50331653, 100663319, 201326611, 402653189, 805306457, 1610612741,
};

// With resizing off a table still grows once it holds this many pairs per bucket.
constexpr uint32_t kForceResizeRatio = 5;

qk_dict_value_fn s_retain = nullptr;
qk_dict_value_fn s_release = nullptr;
// Shared by every dictionary in the process, including those inside qkHashTable objects.
bool s_resizeEnabled = true;

// ---- private helpers -------------------------------------------------------------

void resetTable(qk_dict_table& t, qk_dict_pair* sentinel) {
    // An empty list is a sentinel linked to itself, so inserting and unlinking need no null
    // checks. Nothing is freed here; callers must have disposed of old pairs and buckets.
    t.count = 0;
    t.buckets = nullptr;
    t.sizeIndex = -1;
    t.list = sentinel;
    sentinel->prev = sentinel;
    sentinel->next = sentinel;
}

// Needs a table with buckets, since sizeIndex is -1 without them.
uint32_t primeOf(const qk_dict_table& t) { return kPrimes[t.sizeIndex]; }

// The first size index from `from` on whose prime holds n pairs (the last index at most).
int indexHolding(int from, uint32_t n) {
    // From index 0 with 30 pairs this passes 5, 13 and 23 and stops at index 3, whose prime is 53.
    int index = from;
    while (index < qk_dict_size_count - 1 && kPrimes[index] < n) ++index;
    return index;
}
bool isRehashing(const qk_dict* d) { return d->rehashPos != nullptr; }
uint32_t entryCount(const qk_dict* d) { return d->table[0].count + d->table[1].count; }

// The sentinel must be that of the table which will own the array, because a bucket counts as
// empty when its first pointer equals the table's list.
qk_dict_bucket* allocBuckets(int index, qk_dict_pair* sentinel) {
    const uint32_t n = kPrimes[index];
    auto* buckets = static_cast<qk_dict_bucket*>(std::malloc(sizeof(qk_dict_bucket) * n));
    if (buckets == nullptr) return nullptr;
    for (uint32_t i = 0; i < n; ++i) buckets[i] = qk_dict_bucket{sentinel, sentinel};
    return buckets;
}

// Hash 100 in a table of 13 buckets lands in bucket 9. The table must have buckets.
qk_dict_bucket& bucketOf(qk_dict_table& t, uint32_t hash) { return t.buckets[hash % primeOf(t)]; }

void insertBefore(qk_dict_pair* at, qk_dict_pair* pair) {
    pair->prev = at->prev;
    pair->next = at;
    at->prev->next = pair;
    at->prev = pair;
}

// Into its bucket in front of the bucket's first pair; a pair opening an
// empty bucket goes to the end of the table's list.
void linkIntoTable(qk_dict_table& t, qk_dict_pair* pair) {
    qk_dict_bucket& b = bucketOf(t, pair->hash);
    if (b.first == t.list) {
        insertBefore(t.list, pair);
        b.first = pair;
        b.last = pair;
    } else {
        // Inserting directly before the first pair keeps the bucket's pairs adjacent in the list,
        // and last stays right. Searches depend on this, as they walk from first to last without
        // any other bucket boundary.
        insertBefore(b.first, pair);
        b.first = pair;
    }
    ++t.count;
}

// Takes the pair out but does not free it, so the same block can be linked into the other table. A
// pair in the middle of its bucket leaves both bucket ends unchanged.
void unlinkFromTable(qk_dict_table& t, qk_dict_pair* pair) {
    qk_dict_bucket& b = bucketOf(t, pair->hash);
    // The bucket ends are corrected while the pair's links still lead to its neighbours in the
    // same bucket.
    if (b.first == pair && b.last == pair) {
        b.first = t.list;
        b.last = t.list;
    } else if (b.first == pair) {
        b.first = pair->next;
    } else if (b.last == pair) {
        b.last = pair->prev;
    }
    pair->prev->next = pair->next;
    pair->next->prev = pair->prev;
    --t.count;
}

qk_dict_pair* findInTable(qk_dict_table& t, const char* key, uint32_t hash) {
    if (t.buckets == nullptr) return nullptr;
    const qk_dict_bucket& b = bucketOf(t, hash);
    if (b.first == t.list) return nullptr;
    for (qk_dict_pair* p = b.first;; p = p->next) {
        // Comparing hashes first spares most text comparisons, but different keys can share a
        // hash, so the text decides.
        if (p->hash == hash && std::strcmp(p->key(), key) == 0) return p;
        // The stop at last is essential: the next pair in the list belongs to another bucket or is
        // the sentinel.
        if (p == b.last) return nullptr;
    }
}

// Moves no pair, unlike qk_dict_find, so it can be used while an iterator is bound. A key lives in
// one table at a time, so the order of the two searches affects only speed.
qk_dict_pair* findPair(qk_dict* d, const char* key) {
    const uint32_t hash = qk_dict_hash(key);
    qk_dict_pair* p = findInTable(d->table[0], key, hash);
    if (p == nullptr && isRehashing(d)) p = findInTable(d->table[1], key, hash);
    return p;
}

// Table 1 becomes table 0 once table 0 is empty.
void finishRehash(qk_dict* d) {
    std::free(d->table[0].buckets);
    // The sentinels trade places. Table 1's pairs and empty buckets point at its own sentinel, so
    // that one must move along with them, and table 1 is reset with the sentinel table 0 gives up.
    qk_dict_pair* freed = d->table[0].list;
    d->table[0] = d->table[1];
    resetTable(d->table[1], freed);
    d->rehashPos = nullptr;
}

// After table 0 lost pairs during a rehash: keep the position on its first
// pair, or end the rehash when none is left.
void afterTable0Shrank(qk_dict* d) {
    if (!isRehashing(d)) return;
    if (d->table[0].count == 0)
        finishRehash(d);
    else
        d->rehashPos = d->table[0].list->next;
}

int rehashPairs(qk_dict* d, int n) {
    if (!isRehashing(d)) return 0;
    qk_dict_table& t0 = d->table[0];
    for (; n > 0 && t0.count > 0; --n) {
        qk_dict_pair* p = t0.list->next;  // the rehash position: moved pairs leave the list
        // Unlinking comes first because linking overwrites the prev and next pointers that
        // unlinking reads. The pair keeps its address, so pointers to it held by callers stay
        // valid.
        unlinkFromTable(t0, p);
        linkIntoTable(d->table[1], p);
    }
    // This must follow the loop, as it either renews rehashPos after the moves or promotes table 1
    // when table 0 has run empty.
    afterTable0Shrank(d);
    return isRehashing(d) ? 1 : 0;
}

// The single move that adds, finds and deletes make while no iterator is bound.
void stepIfAllowed(qk_dict* d) {
    if (isRehashing(d) && d->iterators == 0) rehashPairs(d, 1);
}

void retainValue(const qk_dict* d, void* value) {
    if (d->retain != nullptr && value != nullptr) d->retain(value);
}

void releaseValue(const qk_dict* d, void* value) {
    if (d->release != nullptr && value != nullptr) d->release(value);
}

// A new pair with a null value, or null: *existing is then the key's pair
// when it was present (else null: a null key, a failed growth, no memory).
qk_dict_pair* addPair(qk_dict* d, const char* key, qk_dict_pair** existing) {
    *existing = nullptr;
    if (key == nullptr) return nullptr;
    // The step may end a running rehash, so it comes before the test that decides whether the
    // table may grow.
    stepIfAllowed(d);
    if (!isRehashing(d)) {
        qk_dict_table& t0 = d->table[0];
        if (t0.buckets == nullptr) {
            // Growth is decided before the key is looked up, so adding a key that already exists
            // can also start it. With 5 buckets and 5 pairs, the next add expands to 13. With
            // resizing off it waits until 26 pairs are held, then goes straight to 53.
            if (qk_dict_expand(d, 0) != 0) return nullptr;
        } else if (t0.count >= primeOf(t0) && (s_resizeEnabled || t0.count > kForceResizeRatio * primeOf(t0))) {
            // The next size, or further when the pairs would not fit it (after
            // growing with resizing off); otherwise the add would be refused.
            if (qk_dict_expand(d, indexHolding(t0.sizeIndex + 1, t0.count)) != 0) return nullptr;
        }
    }
    *existing = findPair(d, key);
    if (*existing != nullptr) return nullptr;

    const size_t length = std::strlen(key);
    // Pair and key text share one block, with one byte more for the terminator, so freeing the
    // pair frees its key too.
    auto* pair = static_cast<qk_dict_pair*>(std::malloc(sizeof(qk_dict_pair) + length + 1));
    if (pair == nullptr) return nullptr;
    pair->hash = qk_dict_hash(key);
    pair->value = nullptr;
    std::memcpy(reinterpret_cast<char*>(pair + 1), key, length + 1);
    // New pairs go to table 1 during a rehash, also one started a few lines above. Table 0 can
    // then only shrink, which guarantees that the moves come to an end.
    linkIntoTable(d->table[isRehashing(d) ? 1 : 0], pair);
    return pair;
}

// Leaves the table's fields pointing at freed memory; the caller resets them. The sentinel is part
// of the dictionary and is not freed.
void freeTable(qk_dict* d, qk_dict_table& t) {
    qk_dict_pair* p = t.list->next;
    while (p != t.list) {
        // Read before the pair is freed, since the link lies inside the freed block.
        qk_dict_pair* next = p->next;
        releaseValue(d, p->value);
        std::free(p);
        p = next;
    }
    std::free(t.buckets);
}

}  // namespace

// ---- plain dictionary ------------------------------------------------------

uint32_t qk_dict_prime(int index) { return index >= 0 && index < qk_dict_size_count ? kPrimes[index] : 0; }

// The key must not be null. An empty key gives 5381, and "a" gives 5381 * 33 + 97 = 177670.
// Reading unsigned bytes makes the result independent of whether char is signed.
uint32_t qk_dict_hash(const char* key) {
    uint32_t h = 5381;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p != 0; ++p) h = h * 33u + *p;
    return h;
}

void qk_dict_function_set(qk_dict_value_fn retain, qk_dict_value_fn release) {
    s_retain = retain;
    s_release = release;
}

void qk_dict_init(qk_dict* dict) { qk_dict_init_with_functions(dict, s_retain, s_release); }

// Overwrites the struct without looking at its contents, so a dictionary in use has to be closed
// first or its pairs leak.
void qk_dict_init_with_functions(qk_dict* dict, qk_dict_value_fn retain, qk_dict_value_fn release) {
    for (int i = 0; i < 2; ++i) {
        dict->sentinel[i].hash = 0;
        dict->sentinel[i].value = nullptr;
        resetTable(dict->table[i], &dict->sentinel[i]);
    }
    dict->rehashPos = nullptr;
    dict->iterators = 0;
    dict->retain = retain;
    dict->release = release;
}

int qk_dict_add(qk_dict* dict, const char* key, void* value) {
    qk_dict_pair* existing;
    qk_dict_pair* pair = addPair(dict, key, &existing);
    if (pair == nullptr) return -1;
    // Retained only once the pair exists, so a refused add leaves the value's reference count
    // alone.
    retainValue(dict, value);
    pair->value = value;
    return 0;
}

int qk_dict_replace(qk_dict* dict, const char* key, void* value) {
    qk_dict_pair* existing;
    qk_dict_pair* pair = addPair(dict, key, &existing);
    if (pair != nullptr) {
        retainValue(dict, value);
        pair->value = value;
        return 1;
    }
    if (existing == nullptr) return -1;
    qk_dict_iter_set(dict, existing, value);
    return 0;
}

// A value the caller stores directly in the pair bypasses the retain hook, yet deleting, replacing
// or emptying later passes it to the release hook. The caller therefore has to balance the count.
qk_dict_pair* qk_dict_replace_raw(qk_dict* dict, const char* key) {
    qk_dict_pair* existing;
    qk_dict_pair* pair = addPair(dict, key, &existing);
    return pair != nullptr ? pair : existing;
}

qk_dict_pair* qk_dict_find(qk_dict* dict, const char* key) {
    if (key == nullptr) return nullptr;
    // Even a lookup may relink one pair, which is why the dictionary can't be const here.
    stepIfAllowed(dict);
    return findPair(dict, key);
}

void* qk_dict_get_value(qk_dict* dict, const char* key) {
    qk_dict_pair* p = qk_dict_find(dict, key);
    return p != nullptr ? p->value : nullptr;
}

int qk_dict_delete(qk_dict* dict, const char* key) {
    if (key == nullptr) return -1;
    stepIfAllowed(dict);
    const uint32_t hash = qk_dict_hash(key);
    for (int i = 0; i < 2; ++i) {
        if (i == 1 && !isRehashing(dict)) break;
        qk_dict_pair* p = findInTable(dict->table[i], key, hash);
        if (p == nullptr) continue;
        unlinkFromTable(dict->table[i], p);
        // The removed pair may have been the next one to move or the last in table 0, so the
        // rehash state is brought up to date before the pair is freed. This can promote table 1,
        // but the function returns without searching further.
        if (i == 0) afterTable0Shrank(dict);
        releaseValue(dict, p->value);
        std::free(p);
        return 0;
    }
    return -1;
}

void qk_dict_empty(qk_dict* dict) {
    // Both tables are freed before either is reset, because freeing walks the lists that the reset
    // cuts. The reset also gives each table the sentinel of its own index again, whatever earlier
    // rehashes swapped.
    for (int i = 0; i < 2; ++i) freeTable(dict, dict->table[i]);
    for (int i = 0; i < 2; ++i) resetTable(dict->table[i], &dict->sentinel[i]);
    dict->rehashPos = nullptr;
}

void qk_dict_close(qk_dict* dict) { qk_dict_empty(dict); }

int qk_dict_expand(qk_dict* dict, int index) {
    if (isRehashing(dict) || index < 0 || index >= qk_dict_size_count) return -1;
    qk_dict_table& t0 = dict->table[0];
    // Refuses a size with fewer buckets than pairs: index 1 (13 buckets) fails for 20 pairs. No
    // rehash is running at this point, so table 0 holds every pair.
    if (kPrimes[index] < t0.count) return -1;
    if (t0.buckets != nullptr && t0.sizeIndex == index) return 0;
    if (t0.buckets == nullptr || t0.count == 0) {
        // Nothing to move: the new array simply becomes table 0.
        qk_dict_bucket* buckets = allocBuckets(index, t0.list);
        if (buckets == nullptr) return -1;
        std::free(t0.buckets);
        t0.buckets = buckets;
        t0.sizeIndex = index;
        return 0;
    }
    qk_dict_table& t1 = dict->table[1];
    // Allocated before any field changes, so a failure leaves table 0 fully usable.
    qk_dict_bucket* buckets = allocBuckets(index, t1.list);
    if (buckets == nullptr) return -1;
    t1.buckets = buckets;
    t1.sizeIndex = index;
    t1.count = 0;
    // A non-null position is what marks the dictionary as rehashing. Table 0 has at least one pair
    // here, so this is a real pair and not the sentinel.
    dict->rehashPos = t0.list->next;
    return 0;
}

int qk_dict_resize(qk_dict* dict) {
    if (!s_resizeEnabled || isRehashing(dict)) return -1;
    // With 30 entries this asks for 53 buckets, and an empty dictionary goes to 5.
    return qk_dict_expand(dict, indexHolding(0, entryCount(dict)));
}

int qk_dict_rehash(qk_dict* dict, int n) {
    // A bound iterator walks the lists as they are: moving pairs under it
    // would make it skip or repeat some.
    if (dict->iterators > 0) return isRehashing(dict) ? 1 : 0;
    return rehashPairs(dict, n);
}

void qk_dict_enable_resize() { s_resizeEnabled = true; }
void qk_dict_disable_resize() { s_resizeEnabled = false; }

qk_dict_pair* qk_dict_iter(qk_dict* dict) {
    if (dict->table[0].count > 0) return dict->table[0].list->next;
    if (isRehashing(dict) && dict->table[1].count > 0) return dict->table[1].list->next;
    return nullptr;
}

qk_dict_pair* qk_dict_iter_next(qk_dict* dict, qk_dict_pair* it) {
    if (it == nullptr) return nullptr;
    qk_dict_pair* next = it->next;
    // The lists are circular, so reaching a sentinel means the end of a table. At the end of table
    // 0 the walk crosses to the first pair of table 1 if a rehash is under way.
    if (next == dict->table[0].list) {
        const bool more = isRehashing(dict) && dict->table[1].count > 0;
        return more ? dict->table[1].list->next : nullptr;
    }
    return next == dict->table[1].list ? nullptr : next;
}

qk_dict_pair* qk_dict_iter_at(qk_dict* dict, const char* key) { return key == nullptr ? nullptr : findPair(dict, key); }

const char* qk_dict_iter_key(const qk_dict_pair* it) { return it != nullptr ? it->key() : nullptr; }
void* qk_dict_iter_value(const qk_dict_pair* it) { return it != nullptr ? it->value : nullptr; }

void qk_dict_iter_set(qk_dict* dict, qk_dict_pair* it, void* value) {
    if (it == nullptr) return;
    // The new value is retained before the old is released. If both are the same object with a
    // single reference, the other order would destroy it.
    retainValue(dict, value);
    void* old = it->value;
    it->value = value;
    releaseValue(dict, old);
}

// ---- qkHashTableIter --------------------------------------------------------------

qkHashTableIter::~qkHashTableIter() { unbind(); }

void qkHashTableIter::bind(qk_dict* dict) {
    // Binding again to the same dictionary must not count twice, since unbind() takes back only
    // one.
    if (m_bound && m_dict == dict) return;
    unbind();
    m_dict = dict;
    m_bound = true;
    ++dict->iterators;
}

void qkHashTableIter::unbind() {
    // The count is given back through m_dict, so the pointer is cleared afterwards. Until the
    // count returns to zero, the dictionary moves no pairs.
    if (m_bound) --m_dict->iterators;
    m_bound = false;
    m_dict = nullptr;
    m_pair = nullptr;
}

const char* qkHashTableIter::getKey() const { return qk_dict_iter_key(m_pair); }
engine::Object* qkHashTableIter::getValue() const { return static_cast<engine::Object*>(qk_dict_iter_value(m_pair)); }

bool qkHashTableIter::next() {
    // Running off the end leaves the cursor bound, so the rehash stays frozen until the cursor is
    // destroyed or bound to another table.
    if (m_pair == nullptr) return false;
    m_pair = qk_dict_iter_next(m_dict, m_pair);
    return m_pair != nullptr;
}

// ---- qkHashTable ------------------------------------------------------------------

namespace {

// The dictionary calls its hooks only for non-null values, so neither of these two checks for
// null.
void retainObject(void* value) { static_cast<engine::Object*>(value)->retain(); }
void releaseObject(void* value) { static_cast<engine::Object*>(value)->release(); }

}  // namespace

qkHashTable::qkHashTable() : qkObject(false), m_scheduled(false) {
    qk_dict_init_with_functions(&m_dict, retainObject, releaseObject);
}

qkHashTable::~qkHashTable() {
    qk_dict_close(&m_dict);
    close();
}

qkObject* qkHashTable::instanceOf(const std::string& name) { return name == "qkHashTable" ? this : nullptr; }
std::string qkHashTable::getClassName() const { return "qkHashTable"; }

bool qkHashTable::init() {
    if (m_scheduled) return true;
    engine::Director::getInstance()->getScheduler()->scheduleUpdateForTarget(
        this, ENGINE_SCHEDULE_SELECTOR(qkHashTable::update), 0, false);
    m_scheduled = true;
    return true;
}

void qkHashTable::close() {
    if (!m_scheduled) return;
    // Cleared before unscheduling because that may drop the last reference and destroy the table.
    // The destructor's own close() then returns at once, and no member is touched after the call.
    m_scheduled = false;
    engine::Director::getInstance()->getScheduler()->unscheduleUpdateForTarget(this);
}

bool qkHashTable::addValue(const char* key, engine::Object* object) {
    ENGINE_ASSERT(key != nullptr && object != nullptr, "qkHashTable::addValue: null key or object");
    if (key == nullptr || object == nullptr) return false;
    return qk_dict_add(&m_dict, key, object) == 0;
}

bool qkHashTable::setValue(const char* key, engine::Object* object) {
    ENGINE_ASSERT(key != nullptr && object != nullptr, "qkHashTable::setValue: null key or object");
    if (key == nullptr || object == nullptr) return false;
    return qk_dict_replace(&m_dict, key, object) == 0;
}

engine::Object* qkHashTable::getValue(const char* key) {
    return static_cast<engine::Object*>(qk_dict_get_value(&m_dict, key));
}
bool qkHashTable::removeValue(const char* key) { return qk_dict_delete(&m_dict, key) == 0; }
void qkHashTable::clear() { qk_dict_empty(&m_dict); }
bool qkHashTable::expand(int index) { return qk_dict_expand(&m_dict, index) == 0; }
bool qkHashTable::resize() { return qk_dict_resize(&m_dict) == 0; }
// Despite being reached through this class, the switch also affects plain dictionaries.
void qkHashTable::enableResize() { qk_dict_enable_resize(); }
void qkHashTable::disableResize() { qk_dict_disable_resize(); }
bool qkHashTable::rehashByStep(int n) { return qk_dict_rehash(&m_dict, n) == 0; }

bool qkHashTable::rehashByTime(uint64_t ms) {
    // Frozen by a bound iterator: no step would move anything.
    if (m_dict.iterators > 0) return !isRehashing();
    const uint64_t start = qkDateTime::getRunningTicks();
    while (qk_dict_rehash(&m_dict, kRehashStep) != 0) {
        // The clock is read after a step, so at least one step runs even with a budget of 0. With
        // 250 pairs to move, the third step moves the last 50 and ends the loop.
        if (qkDateTime::getRunningTicks() - start >= ms) return false;
    }
    return true;
}

void qkHashTable::update(float) { rehashByTime(kFrameBudgetMs); }

bool qkHashTable::getIter(qkHashTableIter& iter) {
    // Bound before it is placed, and left bound even when the table is empty or the key is absent
    // and the answer is false.
    iter.bind(&m_dict);
    iter.m_pair = qk_dict_iter(&m_dict);
    return iter.m_pair != nullptr;
}

bool qkHashTable::getIterAtKey(qkHashTableIter& iter, const char* key) {
    iter.bind(&m_dict);
    iter.m_pair = qk_dict_iter_at(&m_dict, key);
    return iter.m_pair != nullptr;
}

uint32_t qkHashTable::bucketCount(int table) const {
    if (table < 0 || table > 1 || m_dict.table[table].buckets == nullptr) return 0;
    return qk_dict_prime(m_dict.table[table].sizeIndex);
}

}  // namespace qk
