// Helpers of the static-data tests: a byte builder for hand-assembled
// record-tree documents, and a fixture with fresh writable and package
// folders (search order: writable folder, then the package).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/services/FileUtils.h"
#include "support/TestSupport.h"

namespace datatest {

// Little-endian document bytes: header, plain flag, version, then records.
class DocBytes {
public:
    DocBytes(const std::string& header, const std::string& version, int32_t topCount) {
        m_bytes = header;
        m_bytes.push_back('\0');
        text(version);
        i32(topCount);
    }
    DocBytes& i32(int32_t value) {
        const uint32_t u = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
        return *this;
    }
    DocBytes& text(const std::string& value) {
        size_t n = value.size();
        do {
            unsigned char byte = n & 0x7f;
            n >>= 7;
            if (n) byte |= 0x80;
            m_bytes.push_back(static_cast<char>(byte));
        } while (n);
        m_bytes += value;
        return *this;
    }
    // Type 1: a trunk with its child count; its children follow.
    DocBytes& trunk(int32_t key, int32_t children) {
        m_bytes.push_back(1);
        i32(key);
        return i32(children);
    }
    // Type 2: an int record.
    DocBytes& intRecord(int32_t key, int32_t value) {
        m_bytes.push_back(2);
        i32(key);
        return i32(value);
    }
    // Type 5: a text record.
    DocBytes& textRecord(int32_t key, const std::string& value) {
        m_bytes.push_back(5);
        i32(key);
        return text(value);
    }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

class DataFolders : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::shared().setSearchPaths({m_folders.writable(), ""}); }
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
    std::string writable(const std::string& name) const { return m_folders.writable() + name; }
    std::string package(const std::string& name) const { return m_folders.resources() + name; }
    std::string fileBytes(const std::string& name) const { return testsupport::readFile(writable(name)); }
    testsupport::ScopedFileFolders m_folders;
};

}  // namespace datatest
