// The engine layer's ini file: named sections of key = value items, kept in
// first-insertion order, with typed getters and setters.
//
// Reading: ';' and "//" comment out the rest of a line, "/*" ... "*/" spans
// lines (a line that opens a block comment is dropped whole); the tokens are
// seen everywhere in a line, so "*/" after a ';' resumes copying. Only spaces
// are trimmed; a line keeps at most 255 characters. Writing: "[name]\r\n",
// then "key = value\r\n" per item; no blank lines, no comments.
//
// One thread at a time per file.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/qkCString.h"
#include "io/qkFileHandler.h"

namespace qk {

class qkIniFile;

// Keeps values and their objects in insertion order with lookup by name.
// Holds one reference per value.
template <typename T>
class qkIniOrderedMap {
public:
    qkIniOrderedMap() = default;
    qkIniOrderedMap(const qkIniOrderedMap&) = delete;
    qkIniOrderedMap& operator=(const qkIniOrderedMap&) = delete;
    ~qkIniOrderedMap() { clear(); }

    T* find(const std::string& name) const {
        auto it = m_index.find(name);
        return it == m_index.end() ? nullptr : m_entries[it->second].second;
    }
    // Retains value before releasing a replaced one; a new name goes last.
    void set(const std::string& name, T* value) {
        value->retain();
        auto it = m_index.find(name);
        if (it == m_index.end()) {
            m_index[name] = m_entries.size();
            m_entries.emplace_back(name, value);
            return;
        }
        T* old = m_entries[it->second].second;
        m_entries[it->second].second = value;
        old->release();
    }
    bool remove(const std::string& name) {
        auto it = m_index.find(name);
        if (it == m_index.end()) return false;
        size_t at = it->second;
        T* old = m_entries[at].second;
        m_entries.erase(m_entries.begin() + static_cast<long>(at));
        m_index.erase(it);
        for (auto& kv : m_index)
            if (kv.second > at) --kv.second;
        old->release();
        return true;
    }
    void clear() {
        std::vector<std::pair<std::string, T*>> old;
        old.swap(m_entries);
        m_index.clear();
        for (auto& e : old) e.second->release();
    }
    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }
    const std::vector<std::pair<std::string, T*>>& entries() const { return m_entries; }

private:
    std::vector<std::pair<std::string, T*>> m_entries;
    std::unordered_map<std::string, size_t> m_index;
};

class qkIniItem : public qkObject {
public:
    explicit qkIniItem(const char* value = "") : qkObject(false), m_value(value ? value : "") {}
    const qkCString& getValue() const { return m_value; }
    void setValue(const char* value) { m_value = value ? value : ""; }

private:
    qkCString m_value;
};

// One section. Its owner (not retained) is marked modified by every change.
class qkIniField : public qkObject {
public:
    explicit qkIniField(qkIniFile* owner = nullptr);
    ~qkIniField() override;

    // Set key's value ("%d" for ints, "%f" for floats, 1 or 0 for bools);
    // an existing key keeps its place. Marks the owner modified.
    void addItem(const char* key, const char* value);
    void addItem(const char* key, int value);
    void addItem(const char* key, float value);
    void addItemBool(const char* key, bool value);
    // Parses one "key = value" line (cut at the first '='; both sides trimmed
    // of spaces) without marking the owner modified; false without an '='.
    bool addItem(const char* line);
    void removeItem(const char* key);
    // All items gone; the owner is not marked.
    void clearItems() { m_items.clear(); }

    // The value text, or def when the key is missing.
    const char* getItem(const char* key, const char* def) const;
    // atoi / strtod of the value; def when missing or empty.
    int getItemInt(const char* key, int def) const;
    float getItemFloat(const char* key, float def) const;
    bool getItemBool(const char* key, bool def) const;

    const qkIniOrderedMap<qkIniItem>& items() const { return m_items; }
    void setOwner(qkIniFile* owner) { m_owner = owner; }

private:
    friend class qkIniFile;
    void store(const std::string& key, const char* value);
    void touch();

    qkIniFile* m_owner;
    qkIniOrderedMap<qkIniItem> m_items;
};

class qkIniFile : public qkFileHandler {
public:
    qkIniFile();
    // A modified file bound to the writable folder is written back.
    ~qkIniFile() override;

    // Autoreleased in every case; empty when the source could not be read.
    static qkIniFile* create();
    static qkIniFile* createWithFile(const char* path, bool encrypt = false);
    static qkIniFile* createWithWritablePath(const char* path, bool encrypt = false);
    static qkIniFile* createWithString(const char* text, bool encrypt = false);

    // The section (borrowed) or null.
    qkIniField* getField(const char* section) const;
    // The section, created at the end when missing; marks modified.
    qkIniField* addField(const char* section);
    void removeField(const char* section);
    // Drops the items of an existing section; not marked modified.
    void cleanField(const char* section);
    // Both need two different non-empty names and an existing oldName.
    // rename: the section moves to newName (at the end, replacing a section
    // of that name); copy: oldName's items are set into newName.
    bool renameField(const char* newName, const char* oldName);
    bool copyField(const char* newName, const char* oldName);

    const char* getItem(const char* section, const char* key, const char* def) const;
    int getItemInt(const char* section, const char* key, int def) const;
    float getItemFloat(const char* section, const char* key, float def) const;
    bool getItemBool(const char* section, const char* key, bool def) const;

    // Create section and key as needed and mark modified.
    void setItem(const char* section, const char* key, const char* value);
    void setItem(const char* section, const char* key, int value);
    void setItem(const char* section, const char* key, float value);
    void setItem(const char* section, const char* key, double value) {
        setItem(section, key, static_cast<float>(value));
    }
    void setItemBool(const char* section, const char* key, bool value);
    void removeItem(const char* section, const char* key);

    const qkIniOrderedMap<qkIniField>& fields() const { return m_fields; }

    bool isEmpty() const override { return m_fields.empty(); }
    // Sections someone still holds are detached first: they no longer mark
    // (or outlive) this file.
    void clear() override;
    void readBuff(const char* text) override;
    void writeBuff(qkStreamBuffer* buffer) override;

    // Marks the file modified (used by its sections).
    void markModified() { setModified(); }

private:
    // The section of that name, made (last in order) when missing; the file
    // keeps the reference.
    qkIniField* fieldNamed(const std::string& section);

    qkIniOrderedMap<qkIniField> m_fields;
};

// Assembles one parsed line of ini or csv text: carriage returns dropped, at
// most 255 characters kept. With comments, the ini comment rules apply and
// blockComment carries a "/*" across lines. Answers false when the line is to
// be ignored (empty raw line, or inside a block comment at its end).
bool qkIniAssembleLine(const char* line, size_t length, bool comments, bool* blockComment, char out[256]);

// Splits text at '\n' and calls onLine with every line qkIniAssembleLine
// keeps (empty ones included), a block comment carried from line to line.
// The line lives in the shared scratch stack until onLine returns. Never fails.
void qkIniForEachLine(const char* text, bool comments, const std::function<void(const char* line)>& onLine);

}  // namespace qk
