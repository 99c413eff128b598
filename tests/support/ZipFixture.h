// Zip packs written by the tests with minizip's writer, hostile entries
// included. Header-only; the engine layer's test programs link minizip.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace testsupport {

struct ZipEntry {
    std::string name;  // taken as it stands: "../evil", "C:x", a folder "a/"
    std::string data;
    bool badCrc = false;  // stored with a CRC that does not match the data
    // > 0: stored raw, with this size (below 4 GiB - 1) in its headers in
    // place of the data's: a pack that lies about what it unpacks to.
    unsigned long long declaredSize = 0;
};

// Writes the pack; false when minizip refused.
inline bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries, int level = Z_DEFAULT_COMPRESSION) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const ZipEntry& e : entries) {
        zip_fileinfo info{};
        if (e.declaredSize > 0) {
            ok = ok &&
                 zipOpenNewFileInZip2(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) == ZIP_OK;
            ok = ok && zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())) == ZIP_OK;
            uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
            ok = ok && zipCloseFileInZipRaw64(zip, e.declaredSize, crc) == ZIP_OK;
            continue;
        }
        if (e.badCrc) {
            // Stored raw, so the CRC given on closing is the one recorded.
            ok = ok &&
                 zipOpenNewFileInZip2(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) == ZIP_OK;
            ok = ok && zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())) == ZIP_OK;
            uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
            ok = ok && zipCloseFileInZipRaw(zip, e.data.size(), crc ^ 0x5a5a5a5aUL) == ZIP_OK;
            continue;
        }
        ok = ok && zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         e.data.empty() ? 0 : Z_DEFLATED, level, 0) == ZIP_OK;
        if (!e.data.empty())
            ok = ok && zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The pack's bytes.
inline std::string zipBytes(const std::string& scratchPath, const std::vector<ZipEntry>& entries,
                            int level = Z_DEFAULT_COMPRESSION) {
    if (!writeZip(scratchPath, entries, level)) return "";
    std::string bytes;
    if (FILE* f = fopen(scratchPath.c_str(), "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        fclose(f);
    }
    remove(scratchPath.c_str());
    return bytes;
}

}  // namespace testsupport
