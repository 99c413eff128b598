// Reference-counted object base of the engine stand-in.
//
// Life cycle: a new object has a count of 1 held by its creator. retain() adds
// one, release() drops one and deletes the object at 0; autorelease() hands the
// creator's reference to the current autorelease pool, which releases it when it
// is drained (once per frame by the director, or by a test).
#pragma once

namespace engine {

class Object;

// Carries an object to fill by copyWithZone (null: the callee makes a new one).
struct Zone {
    explicit Zone(Object* copyObject = nullptr) : m_pCopyObject(copyObject) {}
    Object* m_pCopyObject;
};

class Object {
public:
    Object();
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual Object* retain();
    virtual void release();
    // Puts the caller's reference into the current pool; answers this.
    Object* autorelease();

    unsigned int retainCount() const { return m_uReference; }
    bool isSingleReference() const { return m_uReference == 1; }

    // Identity by default; subclasses compare their values.
    virtual bool isEqual(const Object* other) const;

    // Answers a copy with a count of 1 owned by the caller, or null when the
    // class cannot be copied (the default).
    virtual Object* copyWithZone(Zone* zone);
    Object* copy();

    // Unique id for debugging and keyed lookups.
    unsigned int id() const { return m_uID; }

protected:
    unsigned int m_uReference;
    unsigned int m_uAutoReleaseCount;
    unsigned int m_uID;

    friend class AutoreleasePool;
};

// Stores value in slot, retaining the new value before releasing the old, so
// storing an object over itself is harmless. Either may be null.
namespace detail {
// Keeps the value's type out of deduction, so null and derived pointers convert.
template <typename T>
struct SlotType {
    using type = T;
};
}  // namespace detail

template <typename T>
void assignRetained(T*& slot, typename detail::SlotType<T>::type* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace engine
