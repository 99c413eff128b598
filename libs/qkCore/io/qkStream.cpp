/*
 * Moves typed values, strings and whole files between memory and disk. A qkInputStream loads its
 * input completely, then each typed read passes through take, which checks bounds, copies, swaps
 * byte order and advances the position. qkOutputStream mirrors this with put into a growing
 * buffer; fileBytes then frames the result for writing at once or on the save writer's thread.
 * loadAndCheckData undoes that framing and has to run before the body is read. The raw buffer,
 * file writer, folder helpers and log function work independently of the streams' byte order.
 */
#include "io/qkStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <utility>

#include "engine/services/FileUtils.h"
#include "engine/services/SaveWriter.h"
#include "engine/base/Macros.h"
#include "io/qkAES.h"

namespace qk {

// ---- private helpers ----

namespace {

// The value 1 is stored as 01 00 on a little-endian host and as 00 01 on a big-endian one, so a
// zero first byte means big-endian.
bool hostIsBigEndian() {
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

void reverseBytes(unsigned char* bytes, unsigned int width) { std::reverse(bytes, bytes + width); }

}  // namespace

// ---- qkInputStream ----

qkInputStream::qkInputStream(bool bigEndian)
    : m_bigEndian(bigEndian), m_swap(bigEndian != hostIsBigEndian()), m_position(0) {}

qkInputStream::~qkInputStream() = default;

namespace {
template <typename Loader>
qkInputStream* makeStream(bool bigEndian, Loader load) {
    auto* stream = new qkInputStream(bigEndian);
    if (!load(stream)) {
        // A stream that failed to load is released here, as no caller ever sees it; a loaded one
        // goes to the autorelease pool instead.
        stream->release();
        return nullptr;
    }
    stream->autorelease();
    return stream;
}
}  // namespace

qkInputStream* qkInputStream::createWithFile(const char* path, bool bigEndian) {
    return makeStream(bigEndian, [&](qkInputStream* s) { return s->readFromFile(path); });
}

qkInputStream* qkInputStream::createWithFullPathFile(const char* path, bool bigEndian) {
    return makeStream(bigEndian, [&](qkInputStream* s) { return s->readFromFullPathFile(path); });
}

qkInputStream* qkInputStream::createWithWritabelPathFile(const char* path, bool bigEndian) {
    return makeStream(bigEndian, [&](qkInputStream* s) { return s->readFromWritabelPathFile(path); });
}

qkInputStream* qkInputStream::createWithBuffer(const void* bytes, unsigned int n, bool bigEndian) {
    return makeStream(bigEndian, [&](qkInputStream* s) { return s->readFromBuffer(bytes, n); });
}

bool qkInputStream::loadFullPath(const std::string& fullPath) {
    // The file is read into a local vector and swapped in only on success, so a failed load keeps
    // the earlier data and position.
    std::vector<unsigned char> data;
    if (fullPath.empty() || !engine::FileUtils::shared().getFileData(fullPath, &data)) return false;
    m_data.swap(data);
    m_position = 0;
    return true;
}

bool qkInputStream::readFromFile(const char* path) {
    if (!path || !*path) return false;
    return loadFullPath(engine::FileUtils::shared().fullPathForFilename(path));
}

bool qkInputStream::readFromFullPathFile(const char* path) {
    if (!path || !*path) return false;
    return loadFullPath(path);
}

bool qkInputStream::readFromWritabelPathFile(const char* path) {
    if (!path || !*path) return false;
    return loadFullPath(engine::FileUtils::shared().getWritablePath() + path);
}

bool qkInputStream::readFromBuffer(const void* bytes, unsigned int n) {
    if (!bytes || n == 0) return false;
    const auto* p = static_cast<const unsigned char*>(bytes);
    // The source must not lie inside this stream's own data(), since vector::assign does not allow
    // ranges from the vector itself.
    m_data.assign(p, p + n);
    m_position = 0;
    return true;
}

bool qkInputStream::take(void* out, unsigned int width) {
    if (width > remaining()) {
        // Zeroing the output is what makes typed reads answer 0 past the end; takeValue ignores
        // the result and returns v as filled here.
        std::memset(out, 0, width);
        return false;
    }
    auto* bytes = static_cast<unsigned char*>(out);
    std::memcpy(bytes, m_data.data() + m_position, width);
    if (m_swap && width > 1) reverseBytes(bytes, width);
    // Moves only after the bounds check, so the position never passes the length and remaining()
    // cannot wrap below zero.
    m_position += width;
    return true;
}

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "streams hold 4-byte floats and 8-byte doubles");

// A value of width sizeof(T); zero past the end of the data.
template <typename T>
T qkInputStream::takeValue() {
    T v;
    take(&v, sizeof v);
    return v;
}

unsigned char qkInputStream::readByte() { return takeValue<unsigned char>(); }
bool qkInputStream::readBoolean() { return readByte() != 0; }
short qkInputStream::readShort() { return takeValue<int16_t>(); }
int qkInputStream::readInt() { return takeValue<int32_t>(); }
float qkInputStream::readFloat() { return takeValue<float>(); }
double qkInputStream::readDouble() { return takeValue<double>(); }
long long qkInputStream::readLongLong() { return takeValue<int64_t>(); }

qkCString qkInputStream::readString() {
    uint64_t length = 0;
    // Each byte adds 7 bits, lowest group first. C8 01 gives 72 + (1 << 7) = 200. Shifts run from
    // 0 to 63, which allows ten bytes.
    for (int shift = 0;; shift += 7) {
        if (shift > 63) return qkCString("", 0);  // more than ten length bytes
        unsigned char b = readByte();             // past the end this is 0
        // Covers both the empty string and running out of data. Length bytes already read stay
        // consumed.
        if (b == 0) return qkCString("", 0);
        length |= static_cast<uint64_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
    }
    if (length == 0) return qkCString("", 0);
    // The cut to the remaining bytes bounds the copy and lets the 64-bit length narrow to the
    // 32-bit position.
    uint64_t n = std::min<uint64_t>(length, remaining());
    qkCString text(reinterpret_cast<const char*>(m_data.data()) + m_position, static_cast<int>(n));
    m_position += static_cast<unsigned int>(n);
    return text;
}

qkCString qkInputStream::readHeader(unsigned int n) {
    if (remaining() <= n) return qkCString("", 0);
    qkCString text(reinterpret_cast<const char*>(m_data.data()) + m_position, static_cast<int>(n));
    m_position += n;
    return text;
}

unsigned int qkInputStream::readBuffer(void* dst, unsigned int n) const {
    if (!dst) return 0;
    unsigned int count = std::min(n, getLength());
    if (count) std::memcpy(dst, m_data.data(), count);
    return count;
}

bool qkInputStream::loadAndCheckData(const char* header) {
    const char* expected = header ? header : "";
    const unsigned int n = static_cast<unsigned int>(std::strlen(expected));
    const unsigned int start = m_position;
    // The header is compared at the current position, so this belongs right after a load. Strictly
    // more than n bytes must remain because the flag byte follows the header.
    if (remaining() <= n || std::memcmp(m_data.data() + m_position, expected, n) != 0) return false;
    m_position += n;
    if (readByte() == 0) return true;
    // Any non-zero flag counts as encrypted. The padding is not stripped: a 20-byte body was
    // stored as 32, and remaining() then counts 12 extra zero bytes.
    if (!unsercet(m_data.data() + m_position, remaining())) {
        m_position = start;
        return false;
    }
    return true;
}

// ---- qkOutputStream ----

qkOutputStream::qkOutputStream(bool bigEndian)
    : m_bigEndian(bigEndian), m_swap(bigEndian != hostIsBigEndian()), m_size(0) {}

qkOutputStream::~qkOutputStream() = default;

qkOutputStream* qkOutputStream::create(bool bigEndian) {
    auto* s = new qkOutputStream(bigEndian);
    s->autorelease();
    return s;
}

void qkOutputStream::resetMemory(unsigned int n) {
    // Added in 64 bits so that the sum cannot wrap. With 1,000 bytes written, 100 more need 1,100
    // and the capacity becomes 2,048.
    uint64_t wanted = static_cast<uint64_t>(m_size) + n;
    if (wanted < m_data.size()) return;
    uint64_t capacity = (wanted + 1023) / 1024 * 1024;
    if (capacity > m_data.size()) m_data.resize(static_cast<size_t>(capacity));
}

void qkOutputStream::put(const void* value, unsigned int width) {
    resetMemory(width);
    // Taken after resetMemory, which may move the buffer; pointers from getBuff() go stale for the
    // same reason.
    unsigned char* dst = m_data.data() + m_size;
    std::memcpy(dst, value, width);
    // Swaps the copy in the buffer, which leaves the caller's value untouched.
    if (m_swap && width > 1) reverseBytes(dst, width);
    m_size += width;
}

void qkOutputStream::writeBytes(const void* bytes, unsigned int n) {
    if (!bytes || n == 0) return;
    resetMemory(n);
    std::memcpy(m_data.data() + m_size, bytes, n);
    m_size += n;
}

void qkOutputStream::writeByte(unsigned char value) { put(&value, 1); }
void qkOutputStream::writeShort(short value) {
    int16_t v = value;
    put(&v, 2);
}
void qkOutputStream::writeInt(int value) {
    int32_t v = value;
    put(&v, 4);
}
void qkOutputStream::writeLongLong(long long value) {
    int64_t v = value;
    put(&v, 8);
}
void qkOutputStream::writeFloat(float value) { put(&value, 4); }
void qkOutputStream::writeDouble(double value) { put(&value, 8); }

void qkOutputStream::writeText(const char* text, size_t n) {
    uint64_t rest = n;
    // The loop body runs at least once, so length 0 still writes its 00 byte. Length 300 writes AC
    // (44 with bit 7 set), then 02.
    do {
        unsigned char b = rest & 0x7F;
        rest >>= 7;
        if (rest) b |= 0x80;
        writeByte(b);
    } while (rest);
    if (n) writeBytes(text, static_cast<unsigned int>(n));
}

void qkOutputStream::writeString(const char* text) { writeText(text, text ? std::strlen(text) : 0); }

// Takes the length from size(), so zero bytes inside the text are kept; the const char* overload
// stops at the first one.
void qkOutputStream::writeString(const std::string& text) { writeText(text.data(), text.size()); }

void qkOutputStream::writeString(const qkCString& text) {
    writeText(text.c_str(), text.empty() ? 0 : static_cast<size_t>(text.size()));
}

bool qkOutputStream::fileBytes(const char* header, bool encrypt, std::vector<unsigned char>* out) const {
    std::vector<unsigned char>& file = *out;
    file.clear();
    if (header) file.insert(file.end(), header, header + std::strlen(header));
    file.push_back(encrypt ? 1 : 0);
    const size_t bodyStart = file.size();
    // Copies m_size bytes, not the whole vector, whose size is the capacity and includes unused
    // space.
    file.insert(file.end(), m_data.begin(), m_data.begin() + m_size);
    if (encrypt) {
        // The padding must be in place before sercet, which receives the unpadded size: 20 bytes
        // of body need room for 32.
        file.resize(bodyStart + (m_size + 15) / 16 * 16, 0);
        if (!sercet(file.data() + bodyStart, m_size)) {
            file.clear();
            return false;
        }
    }
    return true;
}

bool qkOutputStream::writeToFile(const char* path, const char* header, bool encrypt) const {
    if (!path || !*path) return false;
    std::vector<unsigned char> file;
    if (!fileBytes(header, encrypt, &file)) return false;
    return engine::FileUtils::writeFileAtomically(qkWriteFile::resolvePath(path), file.data(), file.size());
}

bool qkOutputStream::queueToFile(const char* path, const char* header, bool encrypt) const {
    if (!path || !*path) return false;
    std::vector<unsigned char> file;
    if (!fileBytes(header, encrypt, &file)) return false;
    // The framed bytes are a separate copy handed over by move, so this stream may be changed or
    // destroyed as soon as the call returns.
    return engine::SaveWriter::shared().submit(qkWriteFile::resolvePath(path), std::move(file));
}

// ---- qkStreamBuffer ----

qkStreamBuffer::qkStreamBuffer(uint64_t capacity)
    : m_data(static_cast<unsigned char*>(std::calloc(capacity ? capacity : 1, 1))),
      m_capacity(m_data ? capacity : 0),
      m_size(0) {}

qkStreamBuffer::~qkStreamBuffer() { std::free(m_data); }

void qkStreamBuffer::addDatas(const void* bytes, uint64_t n) {
    if (!bytes || n == 0) return;
    int doublings = 0;
    uint64_t capacity = m_capacity;
    // Capacity 16 holding 10 bytes, with 30 to add, doubles to 32 and then 64. A capacity of 0
    // cannot double, so it starts at the exact need.
    while (m_size + n > capacity) {
        capacity = capacity == 0 ? m_size + n : capacity * 2;
        ++doublings;
        ENGINE_LOG("[increase time :%d] capacity size x2 %llu\n", doublings, static_cast<unsigned long long>(capacity));
    }
    if (capacity != m_capacity) {
        auto* grown = static_cast<unsigned char*>(std::realloc(m_data, capacity));
        ENGINE_ASSERT(grown != nullptr, "qkStreamBuffer: out of memory");
        // A failed realloc leaves the old block valid, so the buffer keeps its contents and only
        // the new bytes are dropped.
        if (!grown) return;
        m_data = grown;
        m_capacity = capacity;
    }
    std::memcpy(m_data + m_size, bytes, n);
    m_size += n;
}

void qkStreamBuffer::popDatas(uint64_t n) {
    if (n >= m_size) {
        m_size = 0;
        return;
    }
    // Source and target overlap when fewer bytes are dropped than remain, hence memmove. Each call
    // shifts all remaining bytes.
    std::memmove(m_data, m_data + n, m_size - n);
    m_size -= n;
}

// ---- qkWriteFile ----

qkWriteFile::qkWriteFile() : m_file(nullptr), m_writtenSize(0) {}

qkWriteFile::~qkWriteFile() { close(); }

qkWriteFile* qkWriteFile::create(const char* path, bool append, bool makeDirs) {
    auto* w = new qkWriteFile();
    if (!w->init(path, append, makeDirs)) {
        w->release();
        return nullptr;
    }
    w->autorelease();
    return w;
}

std::string qkWriteFile::resolvePath(const char* path) {
    if (!path) return std::string();
    auto& fu = engine::FileUtils::shared();
    if (fu.isAbsolutePath(path)) return path;
    return fu.getWritablePath() + path;
}

bool qkWriteFile::init(const char* path, bool append, bool makeDirs) {
    // Closing first lets one writer be pointed at another file without leaking the open handle.
    close();
    if (!path || !*path) return false;
    std::string full = resolvePath(path);
    struct stat st;
    if (makeDirs && ::stat(full.c_str(), &st) != 0) qkFinder::createParentDirectories(full);
    m_fullPath = full;
    m_file = std::fopen(full.c_str(), append ? "ab+" : "wb+");
    if (!m_file) return false;
    // The size is measured by seeking to the end. Rewinding afterwards does not affect appending,
    // since append mode writes at the end of the file wherever the position is.
    std::fseek(m_file, 0, SEEK_END);
    long size = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_SET);
    m_writtenSize = size > 0 ? static_cast<unsigned int>(size) : 0;
    return true;
}

unsigned int qkWriteFile::writeBytes(const void* data, unsigned int n) { return writeBytes(data, 1, n); }

unsigned int qkWriteFile::writeBytes(const void* data, unsigned int itemSize, unsigned int count) {
    if (!m_file || !data || itemSize == 0 || count == 0) return 0;
    // The answer counts whole items while the written size counts bytes: 10 items of 4 bytes
    // answer 10 and add 40.
    size_t items = std::fwrite(data, itemSize, count, m_file);
    m_writtenSize += static_cast<unsigned int>(items * itemSize);
    return static_cast<unsigned int>(items);
}

unsigned int qkWriteFile::writeByte(unsigned char b) { return writeBytes(&b, 1); }

unsigned int qkWriteFile::writeString(const char* text) {
    if (!text) return 0;
    return writeBytes(text, static_cast<unsigned int>(std::strlen(text)));
}

// May be called repeatedly; the destructor and init rely on that. The written size and full path
// stay readable afterwards.
void qkWriteFile::close() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

// ---- qkFinder ----

bool qkFinder::createDirectory(const char* path) {
    if (!path || !*path) return false;
    if (::mkdir(path, 0755) == 0) return true;
    struct stat st;
    // errno is tested before stat can overwrite it. EEXIST alone is not enough, because a plain
    // file may hold the name.
    return errno == EEXIST && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void qkFinder::createParentDirectories(const std::string& path) {
    // Starting at 1 skips a leading slash. "/a/b/c.txt" makes "/a", then "/a/b"; the last part is
    // left alone as the file name.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/' || path[i] == '\\') createDirectory(path.substr(0, i).c_str());
}

bool qkFinder::removeFile(const char* path) { return path && std::remove(path) == 0; }

// ---- qkLogToFile ----

void qkLogToFile(const char* format, ...) {
    static std::mutex mutex;
    static bool opened = false;
    char text[16384];
    va_list args;
    va_start(args, format);
    if (format)
        std::vsnprintf(text, sizeof text, format, args);
    else
        text[0] = '\0';
    va_end(args);
    // Guards the opened flag and the file together, so lines from several threads do not mix.
    // Formatting is done before the lock, in each caller's own stack buffer.
    std::lock_guard<std::mutex> lock(mutex);
    std::string path = engine::FileUtils::shared().getWritablePath() + "qkLogInfo.txt";
    FILE* file = std::fopen(path.c_str(), opened ? "ab+" : "wb+");
    if (!file) return;
    // Set only after a successful open, so if the first attempt fails, the next one still empties
    // the old log.
    opened = true;
    std::fprintf(file, "%s: %s\n", engine::logTag(), text);
    std::fclose(file);
}

}  // namespace qk
