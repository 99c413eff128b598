// Reader of XML property lists (dict, key, string, integer, real, true, false,
// array, date and data as text) into engine dictionaries and arrays; every
// scalar becomes an engine String ("1"/"0" for true/false).
#pragma once

#include <string>

#include "Array.h"
#include "Dictionary.h"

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

} // namespace engine
