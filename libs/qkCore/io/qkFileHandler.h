// Base of the engine layer's text files (ini, csv): binds a file to a
// resource path, a path in the writable folder or a text in memory, reads it
// (recognising an encrypted "Lock$" text by itself), and writes it back plain
// or encrypted when it was modified.
//
// Text framing: a plain file is the text alone; an encrypted one is the five
// bytes "Lock$" followed by the text zero-padded to a multiple of 16 and
// AES-encrypted block by block.
//
// One thread at a time per object.
#pragma once

#include <string>

#include "base/qkObject.h"

namespace qk {

class qkStreamBuffer;

class qkFileHandler : public qkObject {
public:
    qkFileHandler();
    ~qkFileHandler() override;

    // Subclass content. isEmpty: the base answers true.
    virtual bool isEmpty() const { return true; }
    virtual void clear() = 0;
    // Parses a zero-terminated text (the handler has put "\n" and a 0 after
    // the data, so the last line is always complete).
    virtual void readBuff(const char* text) = 0;
    // Appends the content as text.
    virtual void writeBuff(qkStreamBuffer* buffer) = 0;

    // Bind and read. initWithFile: along the resource search order (not
    // written back); initWithWritablePath: the writable folder (written back);
    // initWithString: the text itself. encrypt decides later writes only.
    // Each answers what reload answers.
    bool initWithFile(const char* path, bool encrypt);
    bool initWithWritablePath(const char* path, bool encrypt);
    bool initWithString(const char* text, bool encrypt);

    // Modified false, clear, read.
    bool reload();
    // Loads the source and hands its text to readBuff; true when a non-empty
    // source was parsed.
    bool read();

    // When not empty: clear and mark modified.
    void removeAllItems();
    bool isModify() const { return m_bModified; }

    // Writable-path mode: writeToFile(source, encrypt, false); otherwise
    // false and nothing happens.
    bool write();
    bool flush() { return write(); }
    // write, then clear.
    void close();

    // Writes the content to path when modified or force is true (a relative
    // path lands in the writable folder; missing folders are made only with
    // force). The old file is replaced atomically. True when written; false
    // when there was nothing to write or writing failed (then the file is
    // still marked modified).
    bool writeToFile(const char* path, bool encrypt, bool force);

    const std::string& getSource() const { return m_source; }
    bool isEncrypt() const { return m_bEncrypt; }

protected:
    void setModified() { m_bModified = true; }
    void bind(const char* source, bool writable, bool fromString, bool encrypt);

    bool m_bModified;
    bool m_bEncrypt;
    bool m_bWritablePath;
    bool m_bFromString;
    std::string m_source;
};

}  // namespace qk
