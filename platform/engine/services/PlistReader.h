// Reader of XML property lists (dict, key, string, integer, real, true, false,
// array, date and data as text) into engine dictionaries and arrays; every
// scalar becomes an engine String ("1"/"0" for true/false). The XML is read
// by pugixml (CDATA sections, comments, the prolog, UTF-16 and Latin-1
// files); entities are decoded strictly (an unknown one, or a character
// reference to NUL, a surrogate or beyond U+10FFFF, fails the read), and
// values nest at most 64 deep.
#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

namespace engine {

class PlistReader {
public:
    // The top-level dict of a file or of text; null (with a log line) when the
    // file is missing, the XML is malformed or the root is not a dict.
    // Autoreleased.
    static Dictionary* dictionaryWithContentsOfFile(const std::string& path);
    static Dictionary* dictionaryWithContentsOfString(const std::string& xml);
    // The top-level array, likewise.
    static Array* arrayWithContentsOfFile(const std::string& path);

    PlistReader() = delete;
};

// Values of a read dictionary. plistString answers the scalar under key, null
// when d is null or the value is missing or not a scalar; the others answer its
// text, number or truth ("", fallback, false when there is none).
class String;
String* plistString(Dictionary* d, const std::string& key);
std::string plistText(Dictionary* d, const std::string& key);
float plistFloat(Dictionary* d, const std::string& key, float fallback = 0);
bool plistBool(Dictionary* d, const std::string& key);

}  // namespace engine
