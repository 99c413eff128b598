/*
 * Parses XML into a pugixml tree, then walks it recursively and builds engine objects from it.
 * Reader turns each element into an object whose single count passes to the caller: a container
 * takes it over from the nested call, and the root goes to adopt, which checks its type and
 * autoreleases it. A failure at any depth records one message, releases the containers built so
 * far and comes out as null, so no partial result is handed over. The plist functions at the end
 * read values back out of a finished dictionary.
 */
#include "engine/services/PlistReader.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/base/Macros.h"
#include "engine/base/String.h"
#include "engine/base/Utf8.h"

namespace engine {

// ---- private helpers ----

namespace {

// Bounds the recursion between parseValue, parseDict and parseArray. The outermost value has depth
// 0, so one at depth 63 is still read and one at depth 64 fails.
constexpr int kMaxDepth = 64;

// The XML itself (CDATA, comments, the prolog, the doctype, encodings) is
// pugixml's; the value mapping and its limits are ours. Entities are decoded
// here rather than by pugixml so that an unknown or malformed one fails the
// read instead of passing through as text.
constexpr unsigned kParseFlags = pugi::parse_cdata | pugi::parse_eol | pugi::parse_ws_pcdata;

// Serves one read: the error text is never cleared, so a new document needs a new Reader.
class Reader {
public:
    // Answers a retained object (count 1 owned by the caller) or null.
    Object* read(const std::string& xml) {
        pugi::xml_document document;
        // Because white-space text is kept, a string element made of spaces keeps them; the price
        // is that the walks over dicts, arrays and the plist element must skip blank nodes
        // themselves. Comments are not among the parse flags, so they leave no node behind.
        const pugi::xml_parse_result result =
            document.load_buffer(xml.data(), xml.size(), kParseFlags, pugi::encoding_auto);
        if (!result) {
            m_error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
            return nullptr;
        }
        pugi::xml_node root = document.first_child();
        while (root && root.type() != pugi::node_element) {
            if (!isBlank(root)) return fail("text outside the root element", root);
            root = root.next_sibling();
        }
        if (!root) return fail("no root element", document);
        // The plist wrapper is optional: a document whose root is already a dict, an array or a
        // scalar goes straight to parseValue.
        if (std::strcmp(root.name(), "plist") == 0) {
            pugi::xml_node value;
            for (pugi::xml_node child : root.children()) {
                if (isBlank(child)) continue;
                // A value that is already set means this is the second element, which is refused
                // rather than ignored.
                if (child.type() != pugi::node_element || value) return fail("plist holds more than one value", child);
                value = child;
            }
            if (!value) return fail("plist holds no value", root);
            return parseValue(value, 0);
        }
        return parseValue(root, 0);
    }

    const std::string& error() const { return m_error; }

private:
    // Always answers null, so that a caller can record the reason and return in one statement. The
    // first message stands, and the offset is added only when pugixml knows one.
    Object* fail(const char* what, const pugi::xml_node& node) {
        if (m_error.empty()) {
            m_error = what;
            const ptrdiff_t offset = node.offset_debug();
            if (offset >= 0) m_error += " at offset " + std::to_string(offset);
        }
        return nullptr;
    }

    // Text that is only white space (between the elements of a dict or array).
    static bool isBlank(const pugi::xml_node& node) {
        if (node.type() != pugi::node_pcdata) return false;
        for (const char* c = node.value(); *c; ++c)
            if (!std::isspace(static_cast<unsigned char>(*c))) return false;
        return true;
    }

    // The text of a scalar element: its character data and CDATA sections in
    // order, entities of the character data decoded. False when it holds an
    // element or a bad entity.
    bool textOf(const pugi::xml_node& element, std::string* out) {
        // A loop is needed because one element may hold several text nodes, for example when a
        // comment or a CDATA section splits its text. CDATA is appended as it stands, so "&lt;"
        // inside it remains four characters. On failure out may hold the part already decoded.
        out->clear();
        for (pugi::xml_node child : element.children()) {
            if (child.type() == pugi::node_cdata) {
                out->append(child.value());
            } else if (child.type() == pugi::node_pcdata) {
                if (!decodeEntities(child.value(), out)) return false;
            } else {
                return false;
            }
        }
        return true;
    }

    static bool decodeEntities(const char* raw, std::string* out) {
        for (const char* p = raw; *p; ++p) {
            if (*p != '&') {
                out->push_back(*p);
                continue;
            }
            // An ampersand with no semicolon anywhere after it fails at once. If one does follow,
            // everything between the two must be a known entity, so "a & b;" fails on the entity "
            // b".
            const char* semi = std::strchr(p, ';');
            if (!semi) return false;
            const std::string entity(p + 1, semi);
            if (entity == "lt")
                out->push_back('<');
            else if (entity == "gt")
                out->push_back('>');
            else if (entity == "amp")
                out->push_back('&');
            else if (entity == "quot")
                out->push_back('"');
            else if (entity == "apos")
                out->push_back('\'');
            else if (!entity.empty() && entity[0] == '#') {
                if (!appendCharacterReference(entity, out)) return false;
            } else
                return false;
            // Moves to the semicolon, and the loop's own step then passes it: "a&lt;b" gives
            // "a<b".
            p = semi;
        }
        return true;
    }

    // "#123" or "#x1F600": every digit checked, the value a character XML
    // allows (no NUL, nothing above U+10FFFF, no surrogate).
    static bool appendCharacterReference(const std::string& entity, std::string* out) {
        const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
        const size_t first = hex ? 2 : 1;
        // Refuses a reference without digits and one with more than eight, leading zeros included.
        if (entity.size() == first || entity.size() - first > 8) return false;
        uint32_t cp = 0;
        for (size_t i = first; i < entity.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(entity[i]);
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            // For "#x41" the value goes 4, then 4 * 16 + 1 = 65, the letter A; "#65" reaches the
            // same through 6 * 10 + 5. Checking the limit after every digit also keeps the next
            // multiplication within 32 bits.
            cp = cp * (hex ? 16 : 10) + uint32_t(digit);
            if (cp > kMaxCodePoint) return false;
        }
        return cp != 0 && appendUtf8(*out, cp);
    }

    // Only white space inside (true and false).
    static bool isEmptyElement(const pugi::xml_node& element) {
        for (pugi::xml_node child : element.children())
            if (!isBlank(child)) return false;
        return true;
    }

    // Chooses by element name and hands its caller one count of the new object, or null with the
    // error recorded. The depth test comes first, so it covers scalars as well as containers.
    Object* parseValue(const pugi::xml_node& node, int depth) {
        if (depth >= kMaxDepth) return fail("nesting too deep", node);
        const char* tag = node.name();
        if (std::strcmp(tag, "true") == 0 || std::strcmp(tag, "false") == 0) {
            if (!isEmptyElement(node)) return fail("boolean not empty", node);
            return new String(tag[0] == 't' ? "1" : "0");
        }
        // These five kinds share one path: their text is kept as written, without checking that an
        // integer or a date looks like one. Conversion is left to readers such as plistFloat.
        for (const char* scalar : {"string", "integer", "real", "date", "data"})
            if (std::strcmp(tag, scalar) == 0) {
                std::string value;
                if (!textOf(node, &value)) return fail("bad text element", node);
                return new String(value);
            }
        if (std::strcmp(tag, "dict") == 0) return parseDict(node, depth);
        if (std::strcmp(tag, "array") == 0) return parseArray(node, depth);
        return fail("unknown element", node);
    }

    // Walks the siblings in pairs, a key and then its value, skipping blank text before each.
    // Running out of nodes where a key is expected is the one successful end, so an empty dict is
    // valid. Every other exit releases the dict, and with it the values already stored.
    Object* parseDict(const pugi::xml_node& node, int depth) {
        Dictionary* dict = new Dictionary();
        pugi::xml_node child = node.first_child();
        for (;;) {
            while (child && isBlank(child)) child = child.next_sibling();
            if (!child) return dict;
            std::string key;
            if (child.type() != pugi::node_element || std::strcmp(child.name(), "key") != 0 || !textOf(child, &key)) {
                dict->release();
                return fail("dict entry without a key", child);
            }
            pugi::xml_node value = child.next_sibling();
            while (value && isBlank(value)) value = value.next_sibling();
            if (!value || value.type() != pugi::node_element) {
                dict->release();
                return fail("key without a value", child);
            }
            // Only containers add a level, so the depth counts nesting and not the number of
            // entries.
            Object* parsed = parseValue(value, depth + 1);
            if (!parsed) {
                dict->release();
                return nullptr;
            }
            dict->setObject(parsed, key);
            // Gives up the count that came from parseValue, leaving the dictionary as the value's
            // holder; without this each value would leak.
            parsed->release();
            child = value.next_sibling();
        }
    }

    Object* parseArray(const pugi::xml_node& node, int depth) {
        Array* array = new Array();
        for (pugi::xml_node child : node.children()) {
            if (isBlank(child)) continue;
            // Both branches answer null on failure with the message already recorded, so one check
            // below covers stray text and a nested value that failed.
            Object* value =
                child.type() == pugi::node_element ? parseValue(child, depth + 1) : fail("bad array element", child);
            if (!value) {
                array->release();
                return nullptr;
            }
            array->addObject(value);
            value->release();
        }
        return array;
    }

    std::string m_error;
};

Object* parseFile(const std::string& path) {
    // The path is opened as given, without the resource search order. Binary mode leaves the bytes
    // untouched, which the encoding detection in read relies on.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ENGINE_LOG("PlistReader: cannot open \"%s\"", path.c_str());
        return nullptr;
    }
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Reader reader;
    Object* root = reader.read(xml);
    if (!root) ENGINE_LOG("PlistReader: \"%s\": %s", path.c_str(), reader.error().c_str());
    return root;
}

// Takes over the caller's count of root: it is released when the type is wrong and otherwise
// handed to the autorelease pool. A null root passes through silently because its reason has been
// logged by then.
template <typename T>
T* adopt(Object* root, const char* what) {
    if (!root) return nullptr;
    T* typed = dynamic_cast<T*>(root);
    if (!typed) {
        ENGINE_LOG("PlistReader: the root is not %s", what);
        root->release();
        return nullptr;
    }
    typed->autorelease();
    return typed;
}
}  // namespace

// ---- API ----

Dictionary* PlistReader::dictionaryWithContentsOfFile(const std::string& path) {
    return adopt<Dictionary>(parseFile(path), "a dict");
}

Dictionary* PlistReader::dictionaryWithContentsOfString(const std::string& xml) {
    Reader reader;
    Object* root = reader.read(xml);
    if (!root) ENGINE_LOG("PlistReader: %s", reader.error().c_str());
    return adopt<Dictionary>(root, "a dict");
}

Array* PlistReader::arrayWithContentsOfFile(const std::string& path) {
    return adopt<Array>(parseFile(path), "an array");
}

String* plistString(Dictionary* d, const std::string& key) {
    // The cast also turns a nested dict or array into null, so the functions below treat it like a
    // missing key.
    return d ? dynamic_cast<String*>(d->objectForKey(key)) : nullptr;
}
std::string plistText(Dictionary* d, const std::string& key) {
    const String* s = plistString(d, key);
    return s ? s->getString() : std::string();
}
float plistFloat(Dictionary* d, const std::string& key, float fallback) {
    const String* s = plistString(d, key);
    // The fallback covers only a missing or non-scalar value; text that is not a number still goes
    // through floatValue.
    return s ? s->floatValue() : fallback;
}
bool plistBool(Dictionary* d, const std::string& key) {
    const String* s = plistString(d, key);
    return s && s->boolValue();
}

}  // namespace engine
