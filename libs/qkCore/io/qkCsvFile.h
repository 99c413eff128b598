// A table of text cells read from and written to separated text: each line
// is a row, cut at every occurrence of the separator's first character (no
// quoting, empty cells kept); empty lines are skipped. Every row holds
// exactly getVerticalCount() cells; row 0 is the header row by convention.
// Written as the cells joined by the separator, each row ended by "\r\n".
//
// One thread at a time per file.
#pragma once

#include <vector>

#include "base/qkCString.h"
#include "io/qkFileHandler.h"

namespace qk {

class qkCsvFile : public qkFileHandler {
public:
    explicit qkCsvFile(const char* separator = ",");
    // A modified file bound to the writable folder is written back.
    ~qkCsvFile() override;

    // Autoreleased in every case; empty when the source could not be read.
    static qkCsvFile* create(const char* separator);
    static qkCsvFile* createWithFile(const char* path, const char* separator, bool encrypt = false);
    static qkCsvFile* createWithWritablePath(const char* path, const char* separator, bool encrypt = false);
    static qkCsvFile* createWithString(const char* text, const char* separator, bool encrypt = false);

    void setSeparator(const char* separator) { m_separator = separator ? separator : ""; }
    const char* getSeparator() const { return m_separator.c_str(); }

    unsigned int getHorizontalCount() const { return static_cast<unsigned int>(m_rows.size()); }
    unsigned int getVerticalCount() const { return m_columns; }

    // The cell, or def out of range.
    const char* getItem(int row, int column, const char* def) const;
    int getItemInt(int row, int column, int def) const;
    float getItemFloat(int row, int column, float def) const;

    // The first column whose row-0 cell equals name exactly, or -1.
    int getSearchKey(const char* name) const;
    const char* getItemByKey(int row, const char* name, const char* def) const;
    int getItemIntByKey(int row, const char* name, int def) const;
    float getItemFloatByKey(int row, const char* name, float def) const;

    // Replace an existing cell and mark modified; a missing cell asserts
    // "qkCsvFile: no such cell" and is left alone.
    void setItem(int row, int column, const char* value);
    void setItem(int row, int column, int value);
    void setItem(int row, int column, float value);

    // Copies (empty when out of range).
    std::vector<qkCString> getItemsHorizontal(int row) const;
    std::vector<qkCString> getItemsVertical(int column) const;

    // Structural changes; each marks modified.
    void addItemsHorizontal();
    void insertItemsHorizontal(int row);  // appends when out of range
    void removeItemsHorizontal(int row);  // the last row when out of range
    void addItemsVertical();
    void insertItemsVertical(int column);  // appends when out of range
    void removeItemsVertical(int column);  // the last column when out of range
    // Pads every row shorter than n with empty cells.
    void fillEmpty(unsigned int n);

    bool isEmpty() const override { return m_rows.empty(); }
    void clear() override { m_rows.clear(); }
    void readBuff(const char* text) override;
    void writeBuff(qkStreamBuffer* buffer) override;

private:
    const qkCString* cell(int row, int column) const;
    char separatorChar() const { return m_separator.empty() ? '\0' : m_separator[0]; }

    std::vector<std::vector<qkCString>> m_rows;
    unsigned int m_columns;
    std::string m_separator;
};

}  // namespace qk
