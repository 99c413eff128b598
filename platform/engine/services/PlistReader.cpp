#include "engine/services/PlistReader.h"

#include <fstream>
#include <iterator>

#include "engine/base/Macros.h"
#include "engine/base/String.h"

namespace engine {

// ---- private helpers ----

namespace {

// A small XML reader that knows just enough for property lists: elements,
// text, entities, comments, the prolog and the doctype.
class Parser {
public:
    explicit Parser(const std::string& xml) : m_xml(xml) {}

    // Answers a retained object (count 1 owned by the caller) or null.
    Object* parseDocument() {
        skipMisc();
        std::string tag;
        bool empty = false;
        if (!openTag(&tag, &empty)) return fail("no root element");
        if (tag == "plist") {
            if (empty) return fail("empty plist");
            skipMisc();
            std::string inner;
            if (!openTag(&inner, &empty)) return fail("plist holds no value");
            Object* value = parseValue(inner, empty);
            if (!value) return nullptr;
            skipMisc();
            if (!closeTag("plist")) {
                value->release();
                return fail("plist is not closed");
            }
            return value;
        }
        return parseValue(tag, empty);
    }

    const std::string& error() const { return m_error; }

private:
    Object* fail(const char* what) {
        if (m_error.empty()) m_error = std::string(what) + " at offset " + std::to_string(m_pos);
        return nullptr;
    }

    bool startsWith(const char* s) const { return m_xml.compare(m_pos, std::char_traits<char>::length(s), s) == 0; }

    void skipSpace() {
        while (m_pos < m_xml.size() && std::isspace(static_cast<unsigned char>(m_xml[m_pos]))) ++m_pos;
    }

    // Spaces, comments, processing instructions and doctype.
    void skipMisc() {
        for (;;) {
            skipSpace();
            size_t end = std::string::npos;
            if (startsWith("<!--"))
                end = m_xml.find("-->", m_pos), end = end == std::string::npos ? end : end + 3;
            else if (startsWith("<?"))
                end = m_xml.find("?>", m_pos), end = end == std::string::npos ? end : end + 2;
            else if (startsWith("<!"))
                end = m_xml.find('>', m_pos), end = end == std::string::npos ? end : end + 1;
            else
                return;
            m_pos = end == std::string::npos ? m_xml.size() : end;
        }
    }

    bool openTag(std::string* name, bool* empty) {
        if (!startsWith("<") || startsWith("</")) return false;
        const size_t end = m_xml.find('>', m_pos);
        if (end == std::string::npos) return false;
        std::string inside = m_xml.substr(m_pos + 1, end - m_pos - 1);
        *empty = !inside.empty() && inside.back() == '/';
        if (*empty) inside.pop_back();
        const size_t space = inside.find_first_of(" \t\r\n");
        *name = inside.substr(0, space);
        m_pos = end + 1;
        return !name->empty();
    }

    bool closeTag(const std::string& name) {
        skipSpace();
        const std::string expected = "</" + name;
        if (!startsWith(expected.c_str())) return false;
        m_pos += expected.size();
        skipSpace();
        if (!startsWith(">")) return false;
        ++m_pos;
        return true;
    }

    bool text(const std::string& tag, std::string* out) {
        const size_t end = m_xml.find('<', m_pos);
        if (end == std::string::npos) return false;
        const std::string raw = m_xml.substr(m_pos, end - m_pos);
        m_pos = end;
        out->clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out->push_back(raw[i]);
                continue;
            }
            const size_t semi = raw.find(';', i);
            if (semi == std::string::npos) return false;
            const std::string entity = raw.substr(i + 1, semi - i - 1);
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
            else if (!entity.empty() && entity[0] == '#')
                appendUtf8(out, entity);
            else
                return false;
            i = semi;
        }
        return closeTag(tag);
    }

    static void appendUtf8(std::string* out, const std::string& entity) {
        const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
        const unsigned long cp = std::strtoul(entity.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
        if (cp < 0x80) {
            out->push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    Object* parseValue(const std::string& tag, bool empty) {
        if (++m_depth > 64) return fail("nesting too deep");
        Object* value = parseValueInner(tag, empty);
        --m_depth;
        return value;
    }

    Object* parseValueInner(const std::string& tag, bool empty) {
        if (tag == "true" || tag == "false") {
            if (!empty && !closeTag(tag)) return fail("boolean not closed");
            return new String(tag == "true" ? "1" : "0");
        }
        if (tag == "string" || tag == "integer" || tag == "real" || tag == "date" || tag == "data") {
            std::string value;
            if (!empty && !text(tag, &value)) return fail("bad text element");
            return new String(value);
        }
        if (tag == "dict") return empty ? new Dictionary() : parseDict();
        if (tag == "array") return empty ? new Array() : parseArray();
        return fail("unknown element");
    }

    Object* parseDict() {
        Dictionary* dict = new Dictionary();
        for (;;) {
            skipMisc();
            if (closeTag("dict")) return dict;
            std::string tag, key;
            bool empty = false;
            if (!openTag(&tag, &empty) || tag != "key" || (!empty && !text("key", &key))) {
                dict->release();
                return fail("dict entry without a key");
            }
            skipMisc();
            if (!openTag(&tag, &empty)) {
                dict->release();
                return fail("key without a value");
            }
            Object* value = parseValue(tag, empty);
            if (!value) {
                dict->release();
                return nullptr;
            }
            dict->setObject(value, key);
            value->release();
        }
    }

    Object* parseArray() {
        Array* array = new Array();
        for (;;) {
            skipMisc();
            if (closeTag("array")) return array;
            std::string tag;
            bool empty = false;
            Object* value = openTag(&tag, &empty) ? parseValue(tag, empty) : fail("bad array element");
            if (!value) {
                array->release();
                return nullptr;
            }
            array->addObject(value);
            value->release();
        }
    }

    const std::string& m_xml;
    size_t m_pos = 0;
    int m_depth = 0;
    std::string m_error;
};

Object* parseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ENGINE_LOG("PlistReader: cannot open \"%s\"", path.c_str());
        return nullptr;
    }
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Parser parser(xml);
    Object* root = parser.parseDocument();
    if (!root) ENGINE_LOG("PlistReader: \"%s\": %s", path.c_str(), parser.error().c_str());
    return root;
}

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
    Parser parser(xml);
    Object* root = parser.parseDocument();
    if (!root) ENGINE_LOG("PlistReader: %s", parser.error().c_str());
    return adopt<Dictionary>(root, "a dict");
}

Array* PlistReader::arrayWithContentsOfFile(const std::string& path) {
    return adopt<Array>(parseFile(path), "an array");
}

String* plistString(Dictionary* d, const std::string& key) {
    return d ? dynamic_cast<String*>(d->objectForKey(key)) : nullptr;
}
std::string plistText(Dictionary* d, const std::string& key) {
    const String* s = plistString(d, key);
    return s ? s->getString() : std::string();
}
float plistFloat(Dictionary* d, const std::string& key, float fallback) {
    const String* s = plistString(d, key);
    return s ? s->floatValue() : fallback;
}
bool plistBool(Dictionary* d, const std::string& key) {
    const String* s = plistString(d, key);
    return s && s->boolValue();
}

}  // namespace engine
