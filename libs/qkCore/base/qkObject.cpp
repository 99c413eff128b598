/*
 * Lets objects flagged as singletons ignore retain and release, and keeps a process-wide list that
 * owns the objects handed to it. managedRelease fills that list and clearManagedObjects drains it.
 */
#include "base/qkObject.h"

#include "engine/base/Macros.h"

namespace qk {

namespace {
// Created on first use and destroyed at exit, after every user has gone.
qkObjectArray<qkObject*>& managedObjects() {
    static qkObjectArray<qkObject*> s_objects;
    return s_objects;
}
}  // namespace

qkObject::qkObject(bool singleton) : m_bSington(singleton) {}

qkObject::~qkObject() { ENGINE_ASSERT(m_uReference < 2, "object destroyed while it is still referenced"); }

qkObject* qkObject::instanceOf(const std::string& name) { return name == "qkObject" ? this : nullptr; }

std::string qkObject::getClassName() const { return "qkObject"; }

void qkObject::release() {
    if (!m_bSington) engine::Object::release();
}

qkObject* qkObject::retain() {
    if (!m_bSington) engine::Object::retain();
    return this;
}

void qkObject::managedRelease() {
    qkObjectArray<qkObject*>& list = managedObjects();
    if (list.contains(this)) return;
    // append retains before release drops the caller's reference, so the object survives the
    // handover: a count of 1 goes to 2 and back to 1.
    list.append(this);
    release();
}

void qkObject::clearManagedObjects() { managedObjects().clear(); }

}  // namespace qk
