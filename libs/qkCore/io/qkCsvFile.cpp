/*
 * Holds separated text as a table of string cells, with row 0 doubling as the header for lookups
 * by name. readBuff fills the table and writeBuff turns it back into text, while the editing
 * methods change it in memory and call setModified. Every row is kept at exactly m_columns cells,
 * which column reads rely on, so code that adds or removes cells must keep rows and count in step.
 */
#include "io/qkCsvFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Macros.h"
#include "io/qkIniFile.h"
#include "io/qkStream.h"

namespace qk {

qkCsvFile::qkCsvFile(const char* separator) : m_columns(0), m_separator(separator ? separator : "") {}

// The call stands in the destructor body, where m_rows still exists.
qkCsvFile::~qkCsvFile() { write(); }

qkCsvFile* qkCsvFile::create(const char* separator) {
    auto* csv = new qkCsvFile(separator);
    csv->autorelease();
    return csv;
}

qkCsvFile* qkCsvFile::createWithFile(const char* path, const char* separator, bool encrypt) {
    qkCsvFile* csv = create(separator);
    // The outcome of loading is not passed on; the caller gets an object either way.
    csv->initWithFile(path, encrypt);
    return csv;
}

qkCsvFile* qkCsvFile::createWithWritablePath(const char* path, const char* separator, bool encrypt) {
    qkCsvFile* csv = create(separator);
    csv->initWithWritablePath(path, encrypt);
    return csv;
}

qkCsvFile* qkCsvFile::createWithString(const char* text, const char* separator, bool encrypt) {
    qkCsvFile* csv = create(separator);
    csv->initWithString(text, encrypt);
    return csv;
}

// The one bounds check behind the item getters and setItem. The pointer leads into m_rows, so
// inserting or removing rows or columns can invalidate it.
const qkCString* qkCsvFile::cell(int row, int column) const {
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= m_rows.size()) return nullptr;
    const auto& r = m_rows[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= r.size()) return nullptr;
    return &r[static_cast<size_t>(column)];
}

const char* qkCsvFile::getItem(int row, int column, const char* def) const {
    const qkCString* c = cell(row, column);
    return c ? c->c_str() : def;
}

int qkCsvFile::getItemInt(int row, int column, int def) const {
    const qkCString* c = cell(row, column);
    // The default stands in only for a missing cell: "12abc" reads as 12, and a cell without a
    // leading number as 0.
    return c ? std::atoi(c->c_str()) : def;
}

float qkCsvFile::getItemFloat(int row, int column, float def) const {
    const qkCString* c = cell(row, column);
    return c ? static_cast<float>(std::strtod(c->c_str(), nullptr)) : def;
}

int qkCsvFile::getSearchKey(const char* name) const {
    if (!name || m_rows.empty()) return -1;
    const auto& header = m_rows[0];
    // With duplicate header names the leftmost column wins. The scan runs on every call, so a loop
    // over many rows does better to look the column up once.
    for (size_t i = 0; i < header.size(); ++i)
        if (std::strcmp(header[i].c_str(), name) == 0) return static_cast<int>(i);
    return -1;
}

const char* qkCsvFile::getItemByKey(int row, const char* name, const char* def) const {
    int column = getSearchKey(name);
    return column < 0 ? def : getItem(row, column, def);
}

int qkCsvFile::getItemIntByKey(int row, const char* name, int def) const {
    int column = getSearchKey(name);
    return column < 0 ? def : getItemInt(row, column, def);
}

float qkCsvFile::getItemFloatByKey(int row, const char* name, float def) const {
    int column = getSearchKey(name);
    return column < 0 ? def : getItemFloat(row, column, def);
}

void qkCsvFile::setItem(int row, int column, const char* value) {
    // Writing never grows the table; rows and columns have to be added first.
    if (!cell(row, column)) {
        ENGINE_ASSERT(false, "qkCsvFile: no such cell");
        return;
    }
    m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = value ? value : "";
    setModified();
}

void qkCsvFile::setItem(int row, int column, int value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", value);
    setItem(row, column, buf);
}

void qkCsvFile::setItem(int row, int column, float value) {
    char buf[64];
    // Six decimals are kept, so 0.5 is stored as "0.500000" and 0.0000001 as "0.000000". The
    // longest finite float needs 47 characters and fits the buffer.
    std::snprintf(buf, sizeof buf, "%f", static_cast<double>(value));
    setItem(row, column, buf);
}

std::vector<qkCString> qkCsvFile::getItemsHorizontal(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return {};
    return m_rows[static_cast<size_t>(row)];
}

std::vector<qkCString> qkCsvFile::getItemsVertical(int column) const {
    std::vector<qkCString> out;
    if (column < 0 || static_cast<unsigned int>(column) >= m_columns) return out;
    // Indexing needs no check per row because each one has m_columns cells.
    for (const auto& r : m_rows) out.push_back(r[static_cast<size_t>(column)]);
    return out;
}

void qkCsvFile::addItemsHorizontal() { insertItemsHorizontal(-1); }

void qkCsvFile::insertItemsHorizontal(int row) {
    std::vector<qkCString> cells(m_columns, qkCString(""));
    // A negative row, or one at or past the end, appends; this is how addItemsHorizontal works
    // with -1.
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        m_rows.push_back(std::move(cells));
    else
        m_rows.insert(m_rows.begin() + row, std::move(cells));
    setModified();
}

void qkCsvFile::removeItemsHorizontal(int row) {
    if (m_rows.empty()) return;
    // An out-of-range row means the last one: with 3 rows, both -1 and 7 remove row 2.
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) row = static_cast<int>(m_rows.size()) - 1;
    m_rows.erase(m_rows.begin() + row);
    setModified();
}

void qkCsvFile::addItemsVertical() { insertItemsVertical(-1); }

void qkCsvFile::insertItemsVertical(int column) {
    for (auto& r : m_rows) {
        if (column < 0 || static_cast<size_t>(column) >= r.size())
            r.emplace_back("");
        else
            r.insert(r.begin() + column, qkCString(""));
    }
    // Counted even when there are no rows yet, so that rows added later start with this many
    // cells.
    ++m_columns;
    setModified();
}

void qkCsvFile::removeItemsVertical(int column) {
    if (m_columns == 0) return;
    if (column < 0 || static_cast<unsigned int>(column) >= m_columns) column = static_cast<int>(m_columns) - 1;
    for (auto& r : m_rows)
        if (static_cast<size_t>(column) < r.size()) r.erase(r.begin() + column);
    --m_columns;
    setModified();
}

void qkCsvFile::fillEmpty(unsigned int n) {
    for (auto& r : m_rows)
        while (r.size() < n) r.emplace_back("");
    // The count only grows; a smaller n leaves the table's width alone.
    if (n > m_columns) m_columns = n;
    setModified();
}

void qkCsvFile::readBuff(const char* text) {
    if (!text) return;
    const char sep = separatorChar();
    qkIniForEachLine(text, false, [&](const char* line) {
        // Empty lines make no row, so row numbers can differ from line numbers in the text.
        if (line[0] == '\0') return;
        std::vector<qkCString> row;
        const char* start = line;
        for (const char* c = line;; ++c) {
            // The terminator closes the last cell, so with ',' the line "a,,b," gives four cells:
            // "a", "", "b" and "". Quotes have no special meaning, and without a separator the
            // whole line is one cell.
            if (*c == '\0' || (sep != '\0' && *c == sep)) {
                row.emplace_back(start, static_cast<int>(c - start));
                if (*c == '\0') break;
                start = c + 1;
            }
        }
        m_rows.push_back(std::move(row));
    });
    // New rows join those already in the table, so the widest row is sought over all of them and
    // shorter ones are padded: rows of 3 and 5 cells both end with 5.
    unsigned int columns = 0;
    for (const auto& r : m_rows)
        if (r.size() > columns) columns = static_cast<unsigned int>(r.size());
    m_columns = columns;
    for (auto& r : m_rows)
        while (r.size() < columns) r.emplace_back("");
}

void qkCsvFile::writeBuff(qkStreamBuffer* buffer) {
    if (!buffer) return;
    const char sep = separatorChar();
    for (const auto& r : m_rows) {
        for (size_t i = 0; i < r.size(); ++i) {
            // Separators go between cells only, and empty cells still get theirs, which keeps the
            // columns in place when the text is read back.
            if (i > 0 && sep != '\0') buffer->addDatas(&sep, 1);
            if (!r[i].empty()) buffer->addDatas(r[i].c_str(), static_cast<uint64_t>(r[i].size()));
        }
        buffer->addDatas("\r\n", 2);
    }
}

}  // namespace qk
