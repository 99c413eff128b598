/*
 * Keeps one registry behind a file-local pointer and forwards its lookups and changes to an engine
 * dictionary, which the registry owns and releases when destroyed.
 */
#include "base/qkIntent.h"

#include "engine/base/Dictionary.h"

namespace qk {

namespace {
qkIntent* s_shareIntent = nullptr;
}

qkIntent::qkIntent() : qkObject(false), m_dictionary(new engine::Dictionary()) {}

qkIntent::~qkIntent() { m_dictionary->release(); }

qkIntent* qkIntent::shareIntent() {
    if (!s_shareIntent) s_shareIntent = new qkIntent();
    return s_shareIntent;
}

void qkIntent::purgeShareIntent() {
    qkIntent* intent = s_shareIntent;
    // Cleared before the release, so a shareIntent call made while stored objects are being
    // released cannot return the dying registry.
    s_shareIntent = nullptr;
    if (intent) intent->release();
}

void qkIntent::addObject(const std::string& name, engine::Object* object) { m_dictionary->setObject(object, name); }

engine::Object* qkIntent::getObject(const std::string& name) const { return m_dictionary->objectForKey(name); }

void qkIntent::removeObject(const std::string& name) { m_dictionary->removeObjectForKey(name); }

void qkIntent::cleanAllObjects() { m_dictionary->removeAllObjects(); }

}  // namespace qk
