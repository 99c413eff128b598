// A JSON value kept in a document of its own: file name + ".data", header
// name, the value as styled JSON text under tag 0 of the root.
#pragma once

#include <json/value.h>

#include <string>

#include "engine/base/Object.h"

namespace kelvo {

class DataBase : public engine::Object {
public:
    explicit DataBase(const char* name) : m_name(name ? name : "") {}

    // Takes new data; the base does nothing.
    virtual void s2c(const Json::Value& value) { (void)value; }

    // Reads the file (search order) into the value; true when the value is
    // not empty afterwards. A failed read keeps the value.
    bool load();
    // Writes the value to the writable folder; a failure writes one log line.
    bool save();
    // load, then the value's "version" as an integer (0 when empty or absent).
    int getVersion();
    Json::Value& getJsonValue() { return m_value; }
    const std::string& getName() const { return m_name; }

protected:
    std::string m_name;
    Json::Value m_value;
};

}  // namespace kelvo
