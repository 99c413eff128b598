/*
 * Creates and compares text values and reads numbers from them with the C library's parsers, which
 * skip leading white space and stop at the first character that does not fit.
 */
#include "engine/base/String.h"

#include <cstdlib>
#include <strings.h>

namespace engine {

String* String::create(const std::string& text) {
    String* s = new String(text);
    s->autorelease();
    return s;
}

int String::intValue() const { return std::atoi(m_string.c_str()); }
float String::floatValue() const { return std::strtof(m_string.c_str(), nullptr); }
double String::doubleValue() const { return std::strtod(m_string.c_str(), nullptr); }

bool String::boolValue() const {
    const char* s = m_string.c_str();
    // The words match in any letter case; other text counts by its number, so "0.5" is true and
    // "no" is false.
    if (strcasecmp(s, "true") == 0 || strcasecmp(s, "yes") == 0) return true;
    return std::strtod(s, nullptr) != 0.0;
}

bool String::isEqual(const Object* other) const {
    // A null other, or an object of another class, casts to null and compares as false.
    const auto* s = dynamic_cast<const String*>(other);
    return s && s->m_string == m_string;
}

Object* String::copyWithZone(Zone*) { return new String(m_string); }

}  // namespace engine
