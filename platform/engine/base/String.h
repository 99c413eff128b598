// A text value in the engine's containers (property-list values among them),
// with number conversions.
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace engine {

class String : public Object {
public:
    explicit String(std::string text = std::string()) : m_string(std::move(text)) {}
    // Autoreleased.
    static String* create(const std::string& text);

    const std::string& getString() const { return m_string; }
    const char* getCString() const { return m_string.c_str(); }
    unsigned length() const { return static_cast<unsigned>(m_string.size()); }
    // 0 when the text does not start with a number.
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    // True for "true", "yes" and non-zero numbers.
    bool boolValue() const;

    bool isEqual(const Object* other) const override;
    Object* copyWithZone(Zone* zone) override;

private:
    std::string m_string;
};

}  // namespace engine
