// Base of the game-data libraries that can keep a JSON snapshot of
// themselves in a document of their own: "<name>.data", header name, the
// styled JSON under tag 0 of the root.
#pragma once

#include <string>

namespace Json {
class Value;
}

class PersistentObject {
public:
    // A null name gives an empty one.
    explicit PersistentObject(const char* name = nullptr);
    virtual ~PersistentObject() = default;

    // Fills the library from a JSON value (the entry of server data too).
    virtual bool InitWithData(const Json::Value& data) = 0;

    // Writes the snapshot in the writable folder; true when it was written.
    bool Save(const Json::Value& value) const;
    // Reads the snapshot (writable folder first) into value; false, value
    // untouched, when it cannot be read or does not parse.
    bool Load(Json::Value& value) const;
    // Load, then InitWithData of what was loaded; false without calling
    // InitWithData when the load fails.
    bool InitWithSave();

    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};
