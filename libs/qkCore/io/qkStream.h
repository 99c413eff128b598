// Byte-level file machinery of the engine layer: typed reads and writes in a
// chosen byte order with base-128 varint string lengths, a growable byte
// buffer, a plain file writer that puts relative paths in the writable folder,
// and two folder helpers.
//
// Encodings (little-endian unless the stream was made big-endian): byte 1,
// boolean 1 (any non-zero byte reads true), short 2, int 4, float 4, double 8,
// long long 8, each stored whole in the stream's order; a string is its length
// as an unsigned varint (low 7-bit group first, bit 7 on every byte but the
// last) followed by the bytes, no terminator; "" is the single byte 00.
//
// Document framing: header bytes, one flag byte (1 encrypted, 0 plain), body.
// An encrypted body is zero-padded to a multiple of 16 and AES-encrypted
// block by block (qkAES.h).
//
// No class here locks: each object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "base/qkCString.h"

namespace qk {

// ---- reading ----

class qkInputStream : public engine::Object {
public:
    explicit qkInputStream(bool bigEndian = false);
    ~qkInputStream() override;

    // Autoreleased streams holding the whole input, or null when nothing could
    // be loaded. createWithFile resolves the name along the resource search
    // order, createWithWritabelPathFile reads the writable folder followed by
    // path, createWithFullPathFile an absolute path; createWithBuffer copies n
    // bytes (null for n = 0).
    static qkInputStream* createWithFile(const char* path, bool bigEndian = false);
    static qkInputStream* createWithFullPathFile(const char* path, bool bigEndian = false);
    static qkInputStream* createWithWritabelPathFile(const char* path, bool bigEndian = false);
    static qkInputStream* createWithBuffer(const void* bytes, unsigned int n, bool bigEndian = false);

    // Loaders behind the factories: replace the data and rewind; true when
    // the file was read (an empty file loads 0 bytes and answers true).
    bool readFromFile(const char* path);
    bool readFromFullPathFile(const char* path);
    bool readFromWritabelPathFile(const char* path);
    // False for n = 0 or null bytes.
    bool readFromBuffer(const void* bytes, unsigned int n);

    // Each read checks that the whole value lies before the end; if not it
    // answers 0 (0.0) and leaves the position where it was.
    unsigned char readByte();
    bool readBoolean();
    short readShort();
    int readInt();
    float readFloat();
    double readDouble();
    long long readLongLong();
    // A varint-prefixed text. A length longer than the bytes left is cut to
    // them; a varint of more than ten bytes gives up with "".
    qkCString readString();
    // n raw bytes; "" without moving unless more than n bytes remain.
    qkCString readHeader(unsigned int n);
    // Copies min(n, length) bytes from the start of the data, whatever the
    // position, without moving; answers the bytes copied.
    unsigned int readBuffer(void* dst, unsigned int n) const;

    unsigned int getLength() const { return static_cast<unsigned int>(m_data.size()); }
    // The loaded bytes (decrypted by loadAndCheckData), valid until the next load.
    const unsigned char* data() const { return m_data.data(); }
    unsigned int getPosition() const { return m_position; }
    unsigned int remaining() const { return getLength() - m_position; }
    bool isBigEndian() const { return m_bigEndian; }

    // Checks the document framing: header, then the flag byte; an encrypted
    // body is decrypted in place (whole 16-byte blocks; a shorter tail stays).
    // False, position and data unchanged, on a header mismatch; false too for
    // an encrypted body when no cipher key is set.
    bool loadAndCheckData(const char* header);

private:
    bool take(void* out, unsigned int width);
    template <typename T>
    T takeValue();
    bool loadFullPath(const std::string& fullPath);

    bool m_bigEndian;
    bool m_swap;
    std::vector<unsigned char> m_data;
    unsigned int m_position;
};

// ---- writing ----

class qkOutputStream : public engine::Object {
public:
    explicit qkOutputStream(bool bigEndian = false);
    ~qkOutputStream() override;
    static qkOutputStream* create(bool bigEndian = false);  // autoreleased

    // Makes room for n more bytes: when size + n reaches the capacity the
    // capacity becomes size + n rounded up to 1,024 (never smaller).
    void resetMemory(unsigned int n);

    void writeBytes(const void* bytes, unsigned int n);
    void writeByte(unsigned char value);
    void writeShort(short value);
    void writeInt(int value);
    void writeLongLong(long long value);
    void writeFloat(float value);
    void writeDouble(double value);
    // Varint length, then the bytes; null or "" writes the single byte 00.
    void writeString(const char* text);
    void writeString(const std::string& text);
    void writeString(const qkCString& text);

    const unsigned char* getBuff() const { return m_data.data(); }
    // The capacity (a multiple of 1,024), not the count written.
    unsigned int getLength() const { return static_cast<unsigned int>(m_data.size()); }
    // Bytes written.
    unsigned int getSize() const { return m_size; }
    bool isBigEndian() const { return m_bigEndian; }

    // Writes the document framing (header bytes, flag, body) to path; a
    // relative path lands in the writable folder. The file is replaced
    // atomically: on any failure the previous file stays whole. False when
    // the file cannot be written, or when encrypt is asked without a key.
    bool writeToFile(const char* path, const char* header, bool encrypt) const;
    // As writeToFile, but the file is written on the save writer's thread
    // (engine/services/SaveWriter.h); the caller never waits on the disk.
    // True when the bytes were handed over; a failed write logs one line
    // there. False when path is empty or encryption has no key.
    bool queueToFile(const char* path, const char* header, bool encrypt) const;
    // The file writeToFile would write: header bytes, flag, body (encrypted
    // when asked). False, out emptied, when encryption has no key.
    bool fileBytes(const char* header, bool encrypt, std::vector<unsigned char>* out) const;

private:
    void put(const void* value, unsigned int width);
    void writeText(const char* text, size_t n);

    bool m_bigEndian;
    bool m_swap;
    std::vector<unsigned char> m_data;  // size() is the capacity
    unsigned int m_size;
};

// ---- growable byte buffer ----

class qkStreamBuffer : public engine::Object {
public:
    // Allocates capacity zero-filled bytes.
    explicit qkStreamBuffer(uint64_t capacity);
    ~qkStreamBuffer() override;

    // Appends n bytes, doubling the capacity as often as needed (each
    // doubling is logged).
    void addDatas(const void* bytes, uint64_t n);
    // Drops n bytes from the front (all when n exceeds the size).
    void popDatas(uint64_t n);
    // Size 0; capacity and data kept.
    void reset() { m_size = 0; }

    unsigned char* data() const { return m_data; }
    uint64_t size() const { return m_size; }
    uint64_t capacity() const { return m_capacity; }

private:
    unsigned char* m_data;
    uint64_t m_capacity;
    uint64_t m_size;
};

// ---- plain file writer ----

class qkWriteFile : public engine::Object {
public:
    qkWriteFile();
    ~qkWriteFile() override;  // closes the file

    // Autoreleased writer, or null when the file cannot be opened.
    static qkWriteFile* create(const char* path, bool append, bool makeDirs);
    // A relative path lands in the writable folder. Mode "ab+" to append,
    // else "wb+" (emptying the file). With makeDirs, missing folders of the
    // full path are created first (0755). True when the file is open; the
    // written size then starts at the file's current size.
    bool init(const char* path, bool append, bool makeDirs);

    // Each answers what it wrote (0 without an open file) and adds it to the
    // written size.
    unsigned int writeBytes(const void* data, unsigned int n);
    unsigned int writeBytes(const void* data, unsigned int itemSize, unsigned int count);
    unsigned int writeByte(unsigned char b);
    unsigned int writeString(const char* text);
    void close();

    bool isOpen() const { return m_file != nullptr; }
    unsigned int getWrittenSize() const { return m_writtenSize; }
    const std::string& getFullPath() const { return m_fullPath; }

    // The full path for a file name: absolute unchanged, else in the writable folder.
    static std::string resolvePath(const char* path);

private:
    FILE* m_file;
    unsigned int m_writtenSize;
    std::string m_fullPath;
};

// ---- folder helpers ----

struct qkFinder {
    // Creates one folder with permissions 0755 (under the process umask).
    // True when it was created or already is a folder.
    static bool createDirectory(const char* path);
    // Makes every missing folder on the way to the file at path ("/" and "\\"
    // both separate). Never fails by itself: a folder that cannot be made shows
    // when the file is opened.
    static void createParentDirectories(const std::string& path);
    // True when the file was removed.
    static bool removeFile(const char* path);
};

// Appends "<tag>: <text>\n" to "qkLogInfo.txt" in the writable folder; the
// first call of a process empties the file. At most 16,383 characters.
void qkLogToFile(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qk
