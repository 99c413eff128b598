/*
 * Parses ini text into ordered sections of items and turns them back into text. qkIniForEachLine
 * cuts the text into lines and qkIniAssembleLine strips comments; readBuff then opens a section or
 * hands the line to the current one. Parsing uses fieldNamed and store, which leave the modified
 * flag alone, while the public setters use addField and touch, which set it. A section points to
 * its file without holding a reference, so the file clears that pointer before letting the section
 * go.
 */
#include "io/qkIniFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Macros.h"
#include "base/qkStackAllocator.h"
#include "io/qkStream.h"

namespace qk {

// ---- private helpers ----

namespace {

std::string trimSpaces(const char* text, size_t n) {
    size_t b = 0, e = n;
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    return std::string(text + b, e - b);
}

std::string formatInt(int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", v);
    return buf;
}

// Six decimals are kept, so 0.1 becomes "0.100000" and 0.0000001 becomes "0.000000". The largest
// float has 39 digits before the point, which fits the buffer.
std::string formatFloat(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", static_cast<double>(v));
    return buf;
}

void addText(qkStreamBuffer* buffer, const std::string& text) { buffer->addDatas(text.data(), text.size()); }

}  // namespace

bool qkIniAssembleLine(const char* line, size_t length, bool comments, bool* blockComment, char out[256]) {
    size_t n = 0;
    bool block = blockComment ? *blockComment : false;
    bool skip = block;
    for (size_t i = 0; i < length; ++i) {
        const char c = line[i];
        const char next = i + 1 < length ? line[i + 1] : '\0';
        if (c == '\r') continue;
        if (comments) {
            if (c == ';') {
                skip = true;
                continue;
            }
            if (c == '/' && next == '/') {
                skip = true;
                ++i;
                continue;
            }
            if (c == '/' && next == '*') {
                block = skip = true;
                ++i;
                continue;
            }
            if (c == '*' && next == '/') {
                block = skip = false;
                ++i;
                continue;
            }
        }
        if (!skip && n < 255) out[n++] = c;
    }
    out[n] = '\0';
    if (blockComment) *blockComment = block;
    return length > 0 && !block;
}

void qkIniForEachLine(const char* text, bool comments, const std::function<void(const char* line)>& onLine) {
    if (!text) return;
    qkStackAllocator* scratch = qkStackAllocator::shareStackAllocator();
    char* line = static_cast<char*>(scratch->push(256));
    bool block = false;
    const char* p = text;
    while (*p) {
        const char* end = std::strchr(p, '\n');
        const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        const bool keep = qkIniAssembleLine(p, length, comments, &block, line);
        p += length + (end ? 1 : 0);
        if (keep) onLine(line);
    }
    scratch->pop();
}

// ---- qkIniField ----

qkIniField::qkIniField(qkIniFile* owner) : qkObject(false), m_owner(owner) {}

qkIniField::~qkIniField() = default;

void qkIniField::touch() {
    if (m_owner) m_owner->markModified();
}

// Shared by the setters, the parser and copyField. It does not mark the owner, so a caller that
// changes content must do that itself. An existing item is updated in place and keeps its
// position.
void qkIniField::store(const std::string& key, const char* value) {
    if (qkIniItem* item = m_items.find(key)) {
        item->setValue(value);
        return;
    }
    auto* item = new qkIniItem(value);
    m_items.set(key, item);
    item->release();
}

void qkIniField::addItem(const char* key, const char* value) {
    if (!key) return;
    store(key, value);
    touch();
}

void qkIniField::addItem(const char* key, int value) { addItem(key, formatInt(value).c_str()); }

void qkIniField::addItem(const char* key, float value) { addItem(key, formatFloat(value).c_str()); }

void qkIniField::addItemBool(const char* key, bool value) { addItem(key, value ? "1" : "0"); }

bool qkIniField::addItem(const char* line) {
    if (!line) return false;
    const char* eq = std::strchr(line, '=');
    if (!eq) return false;
    // Later '=' signs belong to the value: " a = b=c " gives key "a" and value "b=c".
    std::string key = trimSpaces(line, static_cast<size_t>(eq - line));
    std::string value = trimSpaces(eq + 1, std::strlen(eq + 1));
    store(key, value.c_str());
    return true;
}

void qkIniField::removeItem(const char* key) {
    if (key && m_items.remove(key)) touch();
}

// An empty value is returned as it is, while the numeric getters answer def for it.
const char* qkIniField::getItem(const char* key, const char* def) const {
    qkIniItem* item = key ? m_items.find(key) : nullptr;
    return item ? item->getValue().c_str() : def;
}

int qkIniField::getItemInt(const char* key, int def) const {
    qkIniItem* item = key ? m_items.find(key) : nullptr;
    if (!item || item->getValue().empty()) return def;
    return std::atoi(item->getValue().c_str());
}

float qkIniField::getItemFloat(const char* key, float def) const {
    qkIniItem* item = key ? m_items.find(key) : nullptr;
    if (!item || item->getValue().empty()) return def;
    return static_cast<float>(std::strtod(item->getValue().c_str(), nullptr));
}

// The text goes through atoi, so "2" is true, but the word "true" gives 0 and is false.
bool qkIniField::getItemBool(const char* key, bool def) const { return getItemInt(key, def ? 1 : 0) != 0; }

// ---- qkIniFile ----

qkIniFile::qkIniFile() = default;

// write has to run here, while writeBuff still resolves to this class and the sections still
// exist; the base destructor would be too late.
qkIniFile::~qkIniFile() {
    write();
    // Sections may outlive the file through a reference someone kept.
    clear();
}

void qkIniFile::clear() {
    for (auto& e : m_fields.entries()) e.second->setOwner(nullptr);
    m_fields.clear();
}

qkIniFile* qkIniFile::create() {
    auto* ini = new qkIniFile();
    ini->autorelease();
    return ini;
}

qkIniFile* qkIniFile::createWithFile(const char* path, bool encrypt) {
    qkIniFile* ini = create();
    ini->initWithFile(path, encrypt);
    return ini;
}

qkIniFile* qkIniFile::createWithWritablePath(const char* path, bool encrypt) {
    qkIniFile* ini = create();
    ini->initWithWritablePath(path, encrypt);
    return ini;
}

qkIniFile* qkIniFile::createWithString(const char* text, bool encrypt) {
    qkIniFile* ini = create();
    ini->initWithString(text, encrypt);
    return ini;
}

qkIniField* qkIniFile::getField(const char* section) const { return section ? m_fields.find(section) : nullptr; }

qkIniField* qkIniFile::fieldNamed(const std::string& section) {
    if (qkIniField* field = m_fields.find(section)) return field;
    auto* field = new qkIniField(this);
    m_fields.set(section, field);
    // The map retained the section in set, so it stays alive after this release and the caller
    // gets a borrowed pointer.
    field->release();
    return field;
}

qkIniField* qkIniFile::addField(const char* section) {
    if (!section) return nullptr;
    setModified();
    return fieldNamed(section);
}

void qkIniFile::removeField(const char* section) {
    if (!section) return;
    if (qkIniField* field = m_fields.find(section)) field->setOwner(nullptr);
    m_fields.remove(section);
    setModified();
}

void qkIniFile::cleanField(const char* section) {
    if (qkIniField* field = getField(section)) field->clearItems();
}

bool qkIniFile::renameField(const char* newName, const char* oldName) {
    if (!newName || !oldName || !*newName || !*oldName || std::strcmp(newName, oldName) == 0) return false;
    qkIniField* field = m_fields.find(oldName);
    if (!field) return false;
    // The map may hold the only reference, so this one keeps the section and its items alive
    // between remove and set.
    field->retain();
    m_fields.remove(oldName);
    if (qkIniField* replaced = m_fields.find(newName)) replaced->setOwner(nullptr);
    m_fields.remove(newName);  // the renamed section goes last
    m_fields.set(newName, field);
    field->release();
    setModified();
    return true;
}

bool qkIniFile::copyField(const char* newName, const char* oldName) {
    if (!newName || !oldName || !*newName || !*oldName || std::strcmp(newName, oldName) == 0) return false;
    qkIniField* from = m_fields.find(oldName);
    if (!from) return false;
    qkIniField* to = addField(newName);
    // Items are merged into newName: equal keys are overwritten and its other keys stay. Adding a
    // section leaves from valid, because the map stores pointers to sections.
    for (const auto& e : from->items().entries()) to->store(e.first, e.second->getValue().c_str());
    setModified();
    return true;
}

const char* qkIniFile::getItem(const char* section, const char* key, const char* def) const {
    qkIniField* field = getField(section);
    return field ? field->getItem(key, def) : def;
}

int qkIniFile::getItemInt(const char* section, const char* key, int def) const {
    qkIniField* field = getField(section);
    return field ? field->getItemInt(key, def) : def;
}

float qkIniFile::getItemFloat(const char* section, const char* key, float def) const {
    qkIniField* field = getField(section);
    return field ? field->getItemFloat(key, def) : def;
}

bool qkIniFile::getItemBool(const char* section, const char* key, bool def) const {
    qkIniField* field = getField(section);
    return field ? field->getItemBool(key, def) : def;
}

void qkIniFile::setItem(const char* section, const char* key, const char* value) {
    // Both names are checked before addField, so a null key does not leave an empty section
    // behind.
    if (!section || !key) return;
    addField(section)->addItem(key, value);
}

void qkIniFile::setItem(const char* section, const char* key, int value) {
    setItem(section, key, formatInt(value).c_str());
}

void qkIniFile::setItem(const char* section, const char* key, float value) {
    setItem(section, key, formatFloat(value).c_str());
}

void qkIniFile::setItemBool(const char* section, const char* key, bool value) {
    setItem(section, key, value ? "1" : "0");
}

void qkIniFile::removeItem(const char* section, const char* key) {
    if (qkIniField* field = getField(section)) field->removeItem(key);
}

void qkIniFile::readBuff(const char* text) {
    qkIniField* current = nullptr;
    // current lives outside the callback, so a section header applies to the lines after it. A
    // repeated "[a]" continues the first section of that name, as fieldNamed finds it again. A
    // line without '=' is dropped, because the answer of addItem is ignored.
    qkIniForEachLine(text, true, [&](const char* line) {
        std::string trimmed = trimSpaces(line, std::strlen(line));
        if (trimmed.empty()) return;
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            // Spaces inside the brackets are trimmed too, so "[ a ]" names section "a".
            current = fieldNamed(trimSpaces(trimmed.data() + 1, trimmed.size() - 2));
            return;
        }
        if (!current) {
            ENGINE_ASSERT(false, "qkIniFile: field is null");
            return;
        }
        current->addItem(trimmed.c_str());
    });
}

// A section without items is still written as its header line, so it exists again after a reload.
void qkIniFile::writeBuff(qkStreamBuffer* buffer) {
    if (!buffer) return;
    for (const auto& section : m_fields.entries()) {
        addText(buffer, "[" + section.first + "]\r\n");
        for (const auto& item : section.second->items().entries())
            addText(buffer, item.first + " = " + item.second->getValue().c_str() + "\r\n");
    }
}

}  // namespace qk
