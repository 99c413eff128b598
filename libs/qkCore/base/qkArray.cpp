/*
 * Implements an array of retained object pointers on top of the engine's pointer-array functions.
 * Each constructor passes through resetStorage, which points data at the embedded m_storage, and
 * the methods rely on that afterwards. Elements are retained as they are appended. Where this code
 * releases elements itself, it first takes them out of their slots and brings the count up to
 * date, so a destructor that reaches back into the array finds it consistent.
 */
#include "base/qkArray.h"

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <vector>

#include "engine/base/Macros.h"

namespace qk {

// ---- pointer-array helpers ----

void valueArrayNew(engine::PtrArray* array, unsigned int capacity) {
    // calloc may answer null for a zero size, so at least one slot is requested.
    if (capacity == 0) capacity = 1;
    array->num = 0;
    array->arr = static_cast<engine::Object**>(std::calloc(capacity, sizeof(engine::Object*)));
    array->max = capacity;
}

// Only the slots are freed, not the struct, which qkArray embeds. Clearing the fields makes a
// second call harmless, as free ignores null.
void valueArrayFree(engine::PtrArray* array) {
    if (!array) return;
    array->num = 0;
    std::free(array->arr);
    array->arr = nullptr;
    array->max = 0;
}

void valueArrayReplaceValueAtIndex(engine::PtrArray* array, engine::Object* value, unsigned int index) {
    array->arr[index] = value;
}

// The vacated slot is cleared. A null stored as an element would look like an empty array to the
// caller.
engine::Object* valueArrayPopBack(engine::PtrArray* array) {
    if (array->num == 0) return nullptr;
    engine::Object* value = array->arr[--array->num];
    array->arr[array->num] = nullptr;
    return value;
}

// ---- qkArray: construction ----

qkArray::qkArray() : qkObject(false), data(nullptr) { resetStorage(1); }

// data starts null so that resetStorage skips releasing and freeing, as m_storage holds nothing
// yet.
qkArray::qkArray(unsigned int capacity) : qkObject(false), data(nullptr) { resetStorage(capacity); }

qkArray::qkArray(const qkArray& other) : qkObject(false), data(nullptr) {
    resetStorage(other.count());
    addObjectsFromArray(&other);
}

qkArray::~qkArray() {
    // Has to come before the slots are freed, since valueArrayFree releases no elements.
    releaseAll();
    valueArrayFree(data);
}

qkArray& qkArray::operator=(const qkArray& other) {
    initWithArray(&other);
    return *this;
}

qkArray* qkArray::create() {
    qkArray* a = new qkArray();
    a->autorelease();
    return a;
}

qkArray* qkArray::create(unsigned int capacity) {
    qkArray* a = new qkArray(capacity);
    a->autorelease();
    return a;
}

qkArray* qkArray::create(qkArray* other) {
    qkArray* a = new qkArray(other ? other->count() : 1);
    a->addObjectsFromArray(other);
    a->autorelease();
    return a;
}

// The loop ends at the first null, so it depends on elements being non-null; addObject,
// insertObject and replaceObjectAtIndex refuse null for that reason among others.
void qkArray::releaseAll() {
    if (!data) return;
    // Each slot leaves the array before its release: a destructor run by the
    // release never sees it again.
    while (engine::Object* o = valueArrayPopBack(data)) o->release();
}

// The order matters: the elements need the old slots to be released from, and valueArrayNew
// overwrites the slot pointer without freeing it.
void qkArray::resetStorage(unsigned int capacity) {
    releaseAll();
    valueArrayFree(data);
    valueArrayNew(&m_storage, capacity);
    data = &m_storage;
}

bool qkArray::init() { return initWithCapacity(1); }

bool qkArray::initWithCapacity(unsigned int capacity) {
    resetStorage(capacity);
    return true;
}

bool qkArray::initWithArray(const qkArray* other) {
    if (other == this) return true;
    // Retain the new elements before the old ones go: other may share them.
    engine::PtrArray fresh;
    valueArrayNew(&fresh, other ? other->count() : 1);
    if (other) {
        for (unsigned int i = 0; i < other->count(); ++i) engine::ptrArrayAppendObject(&fresh, other->data->arr[i]);
    } else {
        // The method still goes on after this, leaving an empty array and answering true.
        ENGINE_ASSERT(false, "otherArray is nil!");
    }
    releaseAll();
    valueArrayFree(data);
    // Copying the struct hands over the slots and their references, so fresh must not be freed.
    m_storage = fresh;
    data = &m_storage;
    return true;
}

bool qkArray::initWithObject(engine::Object* object) {
    resetStorage(1);
    addObject(object);
    return true;
}

bool qkArray::initWithObjects(engine::Object* first, ...) {
    // Tested before the reset, so the current elements survive this refusal.
    if (!first) return false;
    resetStorage(8);
    va_list args;
    va_start(args, first);
    // A null pointer is the only end mark, so the argument list must contain one; arguments after
    // it are not read. The 8 slots above are only a starting size.
    for (engine::Object* o = first; o; o = va_arg(args, engine::Object*)) addObject(o);
    va_end(args);
    return true;
}

// ---- queries ----

unsigned int qkArray::indexOfObject(const engine::Object* object) const {
    return engine::ptrArrayGetIndexOfObject(data, object);
}

bool qkArray::containsObject(const engine::Object* object) const { return indexOfObject(object) != UINT_MAX; }

engine::Object* qkArray::objectAtIndex(unsigned int index) const {
    if (index >= data->num) {
        ENGINE_ASSERT(false, "index out of range in objectAtIndex()");
        return nullptr;
    }
    return data->arr[index];
}

engine::Object* qkArray::lastObject() const { return data->num ? data->arr[data->num - 1] : nullptr; }

engine::Object* qkArray::randomObject() const {
    if (data->num == 0) return nullptr;
    float r = float(lrand48()) * (1.0f / 2147483648.0f);
    // lrand48 answers 0 to 2147483647, but a float cannot hold the largest values exactly:
    // 2147483647 rounds to 2147483648 and gives 1.0, which would index past the end. Otherwise,
    // with 4 elements, 1610612736 gives 0.75 and so index 3.
    if (r == 1.0f) r = 0.0f;
    unsigned int index = static_cast<unsigned int>(double(data->num) * r);
    if (index >= data->num) index = data->num - 1;  // rounding of very large counts
    return data->arr[index];
}

// Order counts, as elements are compared slot by slot. Identical pointers match without calling
// isEqual, and a null on the left matches only another null.
bool qkArray::isEqualToArray(const qkArray* other) const {
    if (!other || other->count() != count()) return false;
    for (unsigned int i = 0; i < count(); ++i) {
        engine::Object* a = data->arr[i];
        engine::Object* b = other->data->arr[i];
        if (a == b) continue;
        if (!a || !a->isEqual(b)) return false;
    }
    return true;
}

// ---- additions ----

void qkArray::addObject(engine::Object* object) {
    if (!object) {
        ENGINE_ASSERT(false, "object is nil!");
        return;
    }
    engine::ptrArrayAppendObject(data, object);
}

void qkArray::insertObject(engine::Object* object, unsigned int index) {
    if (!object) {
        ENGINE_ASSERT(false, "object is nil!");
        return;
    }
    engine::ptrArrayInsertObjectAtIndex(data, object, index);
}

void qkArray::addObjectsFromArray(const qkArray* other) {
    if (!other) {
        ENGINE_ASSERT(false, "otherArray is nil!");
        return;
    }
    // Read once, before anything is appended: if other is this array, its count grows in the loop.
    // [A, B] added to itself gives [A, B, A, B] and stops there.
    unsigned int n = other->count();
    engine::ptrArrayEnsureExtraCapacity(data, n);  // may move other's slots when other is this
    for (unsigned int i = 0; i < n; ++i) engine::ptrArrayAppendObject(data, other->data->arr[i]);
}

// ---- removals ----

void qkArray::removeLastObject(bool release) {
    // Without this test, data->num - 1 would wrap round to UINT_MAX.
    if (data->num == 0) {
        ENGINE_ASSERT(false, "removeLastObject failed");
        return;
    }
    engine::ptrArrayRemoveObjectAtIndex(data, data->num - 1, release);
}

void qkArray::removeObject(engine::Object* object, bool release) {
    engine::ptrArrayRemoveObject(data, object, release);
}

void qkArray::removeObjectAtIndex(unsigned int index, bool release) {
    if (index >= data->num) {
        ENGINE_ASSERT(false, "removeObjectAtIndex failed");
        return;
    }
    engine::ptrArrayRemoveObjectAtIndex(data, index, release);
}

// Takes the same time at any index, as only one element moves: removing index 1 from [A, B, C, D]
// gives [A, D, C]. For the last index the slot is copied onto itself and then cleared.
void qkArray::fastRemoveObjectAtIndex(unsigned int index, bool release) {
    if (index >= data->num) {
        ENGINE_ASSERT(false, "fastRemoveObjectAtIndex failed");
        return;
    }
    engine::Object* removed = data->arr[index];
    unsigned int last = --data->num;
    data->arr[index] = data->arr[last];
    data->arr[last] = nullptr;
    // Comes last, when the slots and the count are already final.
    if (release && removed) removed->release();
}

void qkArray::fastRemoveObject(engine::Object* object, bool release) {
    unsigned int index = indexOfObject(object);
    if (index != UINT_MAX) fastRemoveObjectAtIndex(index, release);
}

void qkArray::removeObjectsInArray(const qkArray* other, bool release) {
    if (!other) {
        ENGINE_ASSERT(false, "otherArray is nil");
        return;
    }
    // Decide every slot first (other may be this array), then compact, then release.
    std::vector<bool> drop(data->num);
    for (unsigned int i = 0; i < data->num; ++i) drop[i] = other->containsObject(data->arr[i]);
    std::vector<engine::Object*> removed;
    unsigned int kept = 0;
    // Kept elements move down in their original order. For [A, B, A, C] and an other holding A, B
    // and C end in slots 0 and 1, kept is 2, and A is listed twice in removed, once for each
    // reference the array held.
    for (unsigned int i = 0; i < data->num; ++i) {
        if (drop[i])
            removed.push_back(data->arr[i]);
        else
            data->arr[kept++] = data->arr[i];
    }
    for (unsigned int i = kept; i < data->num; ++i) data->arr[i] = nullptr;
    data->num = kept;
    if (release)
        for (engine::Object* o : removed)
            if (o) o->release();
}

void qkArray::removeAllObjects(bool release) {
    if (release) {
        releaseAll();
        return;
    }
    // Without release, the references pass to the caller, who needs pointers to the elements from
    // elsewhere, because the slots are wiped here.
    for (unsigned int i = 0; i < data->num; ++i) data->arr[i] = nullptr;
    data->num = 0;
}

// ---- reordering and replacement ----

void qkArray::exchangeObject(engine::Object* a, engine::Object* b) {
    unsigned int i = indexOfObject(a);
    unsigned int j = indexOfObject(b);
    // Either object being absent leaves the array unchanged, without an assertion.
    if (i == UINT_MAX || j == UINT_MAX) return;
    exchangeObjectAtIndex(i, j);
}

void qkArray::exchangeObjectAtIndex(unsigned int i, unsigned int j) {
    if (i >= data->num || j >= data->num) {
        ENGINE_ASSERT(false, "exchangeObjectAtIndex failed");
        return;
    }
    engine::Object* t = data->arr[i];
    data->arr[i] = data->arr[j];
    data->arr[j] = t;
}

void qkArray::replaceObjectAtIndex(unsigned int index, engine::Object* object, bool release) {
    if (index >= data->num || !object) {
        ENGINE_ASSERT(false, "replaceObjectAtIndex failed");
        return;
    }
    engine::Object* old = data->arr[index];
    // Retained before the old element is released, because both may be the same object, or the old
    // one may hold the last other reference to the new one.
    if (release) object->retain();
    valueArrayReplaceValueAtIndex(data, object, index);
    if (release && old) old->release();
}

void qkArray::reverseObjects() {
    unsigned int n = data->num;
    // Stops at the middle, or each pair would be swapped back. With 3 elements only slots 0 and 2
    // change places. No reference counts change.
    for (unsigned int i = 0; i < n / 2; ++i) {
        engine::Object* t = data->arr[i];
        data->arr[i] = data->arr[n - 1 - i];
        data->arr[n - 1 - i] = t;
    }
}

}  // namespace qk
