// Process-wide registry from a name to an engine object: screens hand objects
// (selections, positions, login state) to the next screen through it.
#pragma once

#include <string>

#include "base/qkObject.h"

namespace engine {
class Dictionary;
}

namespace qk {

// Main thread only.
class qkIntent : public qkObject {
public:
    qkIntent();
    // Releases every stored object.
    ~qkIntent() override;

    // The registry, created on first use.
    static qkIntent* shareIntent();
    // Destroys the registry (releasing its objects); the next shareIntent makes a new one.
    static void purgeShareIntent();

    // Retains object and stores it under name, releasing what name held before.
    // A null object is refused with an assertion.
    void addObject(const std::string& name, engine::Object* object);
    // Borrowed: a caller that keeps the object retains it. Null when absent.
    engine::Object* getObject(const std::string& name) const;
    // Releases the object under name; nothing when absent.
    void removeObject(const std::string& name);
    void cleanAllObjects();

    qkIntent(const qkIntent&) = delete;
    qkIntent& operator=(const qkIntent&) = delete;

private:
    engine::Dictionary* m_dictionary;
};

}  // namespace qk
