/*
 * Loads text from a file or from memory, decrypts it when it starts with the lock mark, and passes
 * it to the subclass's readBuff; saving runs the other way through writeBuff. The init methods
 * record the source with bind, then call reload, which empties the object before reading. The
 * modified flag links both halves: reload resets it, changes set it, and writeToFile does nothing
 * without it unless forced.
 */
#include "io/qkFileHandler.h"

#include <cstring>
#include <vector>

#include "engine/services/FileUtils.h"
#include "io/qkAES.h"
#include "base/qkStackAllocator.h"
#include "io/qkStream.h"

namespace qk {

namespace {
constexpr char kLockMark[] = "Lock$";
constexpr unsigned int kLockMarkLength = 5;
}  // namespace

qkFileHandler::qkFileHandler()
    : qkObject(false), m_bModified(false), m_bEncrypt(false), m_bWritablePath(true), m_bFromString(false) {}

qkFileHandler::~qkFileHandler() = default;

void qkFileHandler::bind(const char* source, bool writable, bool fromString, bool encrypt) {
    m_source = source ? source : "";
    m_bWritablePath = writable;
    m_bFromString = fromString;
    m_bEncrypt = encrypt;
}

bool qkFileHandler::initWithFile(const char* path, bool encrypt) {
    bind(path, false, false, encrypt);
    return reload();
}

bool qkFileHandler::initWithWritablePath(const char* path, bool encrypt) {
    bind(path, true, false, encrypt);
    return reload();
}

bool qkFileHandler::initWithString(const char* text, bool encrypt) {
    bind(text, false, true, encrypt);
    return reload();
}

bool qkFileHandler::reload() {
    // Pending changes are dropped here, and after a failed load the object is empty and
    // unmodified, so a close right after it does not overwrite the file.
    m_bModified = false;
    clear();
    return read();
}

bool qkFileHandler::read() {
    // A stream of our own, not an autoreleased one: the downloader reads its
    // bookkeeping file on its own thread, which has no autorelease pool.
    qkInputStream source;
    bool loaded;
    if (m_bFromString)
        loaded = source.readFromBuffer(m_source.data(), static_cast<unsigned int>(m_source.size()));
    else if (m_bWritablePath)
        loaded = source.readFromWritabelPathFile(m_source.c_str());
    else
        loaded = source.readFromFile(m_source.c_str());
    if (!loaded || source.getLength() == 0) return false;

    const unsigned int length = source.getLength();
    qkStackAllocator* scratch = qkStackAllocator::shareStackAllocator();
    // Two spare bytes hold the newline and terminator added below. The text stays on the scratch
    // stack while readBuff uses it, so the pop comes last.
    char* text = static_cast<char*>(scratch->push(static_cast<int>(length + 2)));
    source.readBuffer(text, length);
    unsigned int textLength = length;
    bool readable = true;
    if (length >= kLockMarkLength && std::memcmp(text, kLockMark, kLockMarkLength) == 0) {
        // Without the key the text cannot be read: the file stays empty.
        readable = unsercet(reinterpret_cast<unsigned char*>(text) + kLockMarkLength, length - kLockMarkLength);
        // The two ranges overlap, hence memmove.
        std::memmove(text, text + kLockMarkLength, length - kLockMarkLength);
        textLength -= kLockMarkLength;
    }
    if (readable) {
        text[textLength] = '\n';
        text[textLength + 1] = '\0';
        readBuff(text);
    }
    scratch->pop();
    return readable;
}

void qkFileHandler::removeAllItems() {
    if (isEmpty()) return;
    clear();
    m_bModified = true;
}

bool qkFileHandler::write() {
    if (!m_bWritablePath || m_bFromString) return false;
    return writeToFile(m_source.c_str(), m_bEncrypt, false);
}

void qkFileHandler::close() {
    write();
    clear();
}

bool qkFileHandler::writeToFile(const char* path, bool encrypt, bool force) {
    if (!m_bModified && !force) return false;
    if (!path || !*path) return false;
    const std::string full = qkWriteFile::resolvePath(path);
    if (force) qkFinder::createParentDirectories(full);

    qkStreamBuffer buffer(1024);
    writeBuff(&buffer);
    std::vector<unsigned char> file;
    if (encrypt) {
        file.assign(kLockMark, kLockMark + kLockMarkLength);
        const size_t n = static_cast<size_t>(buffer.size());
        file.insert(file.end(), buffer.data(), buffer.data() + n);
        // Rounds up to whole 16-byte blocks: 20 bytes of text give (20 + 15) / 16 * 16 = 32, so
        // the file has 37 bytes with the mark. The padding must exist before sercet works on the
        // data in place.
        file.resize(kLockMarkLength + (n + 15) / 16 * 16, 0);
        if (!sercet(file.data() + kLockMarkLength, n)) return false;
    } else {
        file.assign(buffer.data(), buffer.data() + buffer.size());
    }
    if (!engine::FileUtils::writeFileAtomically(full, file.data(), file.size())) return false;
    // Reached only after a successful write, so a failed one can be retried. Keeping encrypt makes
    // later write calls use the same form.
    m_bModified = false;
    m_bEncrypt = encrypt;
    return true;
}

}  // namespace qk
