/*
 * Pins down the binary stream format and the file helpers around it. Values written to an output
 * stream are compared with fixed bytes, and hand-made bytes are read back through an input stream,
 * including short and malformed ones. The framing tests add a layer on top: header text, one flag
 * byte for encryption, then the body, using a cipher key that is shared state and so is set and
 * cleared around each test. The remaining tests cover buffer growth, file and folder creation, and
 * the log file. Objects from the factories belong to the autorelease pool, which those tests drain
 * at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/base/AutoreleasePool.h"
#include "io/qkAES.h"
#include "io/qkStream.h"
#include "support/TestSupport.h"

namespace {

using qk::qkInputStream;
using qk::qkOutputStream;
using testsupport::hex;

// An empty string is built with length 0, without relying on what size() answers for it.
std::string str(const qk::qkCString& s) { return std::string(s.c_str(), s.empty() ? 0 : s.size()); }

std::string written(const qkOutputStream& out) {
    return std::string(reinterpret_cast<const char*>(out.getBuff()), out.getSize());
}

const unsigned char kTestKey[16] = {'k', 'e', 'l', 'v', 'o', '-', 't', 'e', 's', 't', '-', 'k', 'e', 'y', '!', '!'};

// Every value type in both byte orders, against fixed bytes.
TEST(OutputStream, ValuesInBothByteOrders) {
    // Each lambda runs on two streams, one per byte order. Strings give the same bytes in both,
    // because the length is a varint and the text is written byte by byte; null is written just
    // like an empty string, as a single zero length.
    const struct {
        const char* name;
        std::function<void(qkOutputStream&)> write;
        const char* little;
        const char* big;
    } cases[] = {
        {"byte", [](qkOutputStream& o) { o.writeByte(0xab); }, "ab", "ab"},
        {"short", [](qkOutputStream& o) { o.writeShort(-2); }, "fe ff", "ff fe"},
        {"int", [](qkOutputStream& o) { o.writeInt(1); }, "01 00 00 00", "00 00 00 01"},
        {"negative int", [](qkOutputStream& o) { o.writeInt(-123456789); }, "eb 32 a4 f8", "f8 a4 32 eb"},
        {"float", [](qkOutputStream& o) { o.writeFloat(1.5f); }, "00 00 c0 3f", "3f c0 00 00"},
        {"double", [](qkOutputStream& o) { o.writeDouble(-2.0); }, "00 00 00 00 00 00 00 c0",
         "c0 00 00 00 00 00 00 00"},
        {"long long", [](qkOutputStream& o) { o.writeLongLong(0x0102030405060708LL); }, "08 07 06 05 04 03 02 01",
         "01 02 03 04 05 06 07 08"},
        {"string", [](qkOutputStream& o) { o.writeString("hi"); }, "02 68 69", "02 68 69"},
        {"empty string", [](qkOutputStream& o) { o.writeString(""); }, "00", "00"},
        {"null string", [](qkOutputStream& o) { o.writeString(static_cast<const char*>(nullptr)); }, "00", "00"},
    };
    for (const auto& c : cases) {
        // The constructor argument selects the byte order: true means big-endian.
        qkOutputStream little(false), big(true);
        c.write(little);
        c.write(big);
        EXPECT_EQ(c.little, hex(written(little))) << c.name;
        EXPECT_EQ(c.big, hex(written(big))) << c.name;
    }
}

// Lengths are stored seven bits at a time, lowest group first, with the top bit set while more
// follow. For 300 the low group is 0x2c, written as ac, and 300 >> 7 leaves 02. The lengths 127
// and 128 sit on either side of the step from one byte to two.
TEST(OutputStream, VarintLengths) {
    const struct {
        size_t length;
        const char* prefix;
    } cases[] = {{1, "01"}, {127, "7f"}, {128, "80 01"}, {300, "ac 02"}, {16384, "80 80 01"}};
    for (const auto& c : cases) {
        qkOutputStream out;
        out.writeString(std::string(c.length, 'x'));
        std::string bytes = written(out);
        // Whatever precedes the last c.length bytes is the length prefix.
        std::string prefix = hex(bytes.substr(0, bytes.size() - c.length));
        EXPECT_EQ(c.prefix, prefix) << c.length;
        EXPECT_EQ(std::string(c.length, 'x'), bytes.substr(bytes.size() - c.length));

        qkInputStream in;
        ASSERT_TRUE(in.readFromBuffer(bytes.data(), static_cast<unsigned int>(bytes.size())));
        EXPECT_EQ(std::string(c.length, 'x'), str(in.readString()));
        EXPECT_EQ(0u, in.remaining());
    }
}

TEST(OutputStream, CapacityGrowsInStepsOf1024) {
    qkOutputStream out;
    EXPECT_EQ(0u, out.getLength());
    out.writeByte(1);
    EXPECT_EQ(1024u, out.getLength());  // getLength answers the capacity
    EXPECT_EQ(1u, out.getSize());
    std::string big(1500, 'a');
    // 1 + 1500 = 1501 bytes no longer fit in 1024, so the capacity moves to the next multiple,
    // 2048.
    out.writeBytes(big.data(), 1500);
    EXPECT_EQ(2048u, out.getLength());
    EXPECT_EQ(1501u, out.getSize());
}

TEST(InputStream, ReadsBothByteOrders) {
    const unsigned char le[] = {0x01, 0x00, 0x00, 0x00, 0xfe, 0xff, 0x00, 0x00, 0xc0, 0x3f};
    qkInputStream in(false);
    ASSERT_TRUE(in.readFromBuffer(le, sizeof le));
    EXPECT_EQ(1, in.readInt());
    EXPECT_EQ(-2, in.readShort());
    EXPECT_FLOAT_EQ(1.5f, in.readFloat());

    const unsigned char be[] = {0x00, 0x00, 0x00, 0x01, 0xc0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00};
    qkInputStream bin(true);
    ASSERT_TRUE(bin.readFromBuffer(be, sizeof be));
    EXPECT_EQ(1, bin.readInt());
    EXPECT_DOUBLE_EQ(-2.0, bin.readDouble());
    EXPECT_TRUE(bin.readBoolean());
    EXPECT_FALSE(bin.readBoolean());
}

TEST(InputStream, ShortReadsGiveZeroAndKeepThePosition) {
    const unsigned char data[] = {0x07, 0x08, 0x09};
    qkInputStream in;
    ASSERT_TRUE(in.readFromBuffer(data, sizeof data));
    // Three bytes cannot hold an int, so the read gives 0 and consumes nothing. The double and
    // long long reads fail the same way, which is why readByte still finds 0x07.
    EXPECT_EQ(0, in.readInt());
    EXPECT_EQ(0u, in.getPosition());
    EXPECT_EQ(0.0, in.readDouble());
    EXPECT_EQ(0LL, in.readLongLong());
    EXPECT_EQ(0x07, in.readByte());
    EXPECT_EQ(0x0908, in.readShort());  // two bytes left: a short still fits
    EXPECT_EQ(0, in.readByte());
    EXPECT_EQ(3u, in.getPosition());
}

TEST(InputStream, StringEdgeCases) {
    // 0x32 announces 50 bytes but only 10 remain, so the text is cut and the position ends at 1 +
    // 10. A zero byte ends the length with an empty result even after 0x81, leaving the position
    // at 2. Of the eleven-byte varint only ten bytes are consumed. The explicit sizes keep the
    // embedded zero bytes in the strings.
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
        unsigned int position;
    } cases[] = {
        {"length cut to what is left", std::string("\x32") + "0123456789", "0123456789", 11},
        {"zero length",
         std::string("\x00"
                     "abc",
                     4),
         "", 1},
        {"zero byte inside the varint",
         std::string("\x81\x00"
                     "abc",
                     5),
         "", 2},
        {"varint running off the end", std::string("\x80"), "", 1},
        {"eleven-byte varint", std::string(10, '\xff') + "\x01", "", 10},
        {"nothing after the length", std::string("\x05"), "", 1},
    };
    for (const auto& c : cases) {
        qkInputStream in;
        ASSERT_TRUE(in.readFromBuffer(c.bytes.data(), static_cast<unsigned int>(c.bytes.size())));
        EXPECT_EQ(c.text, str(in.readString())) << c.name;
        EXPECT_EQ(c.position, in.getPosition()) << c.name;
    }
}

TEST(InputStream, HeaderNeedsMoreBytesThanItsLength) {
    qkInputStream in;
    ASSERT_TRUE(in.readFromBuffer("DSE", 3));
    // With exactly three bytes the header read fails and the position stays at 0. One byte more,
    // such as the flag that follows a header in a file, makes it succeed.
    EXPECT_EQ("", str(in.readHeader(3)));
    EXPECT_EQ(0u, in.getPosition());
    ASSERT_TRUE(in.readFromBuffer("DSE\x01", 4));
    EXPECT_EQ("DSE", str(in.readHeader(3)));
    EXPECT_EQ(3u, in.getPosition());
}

TEST(InputStream, ReadBufferIsBoundedByTheData) {
    qkInputStream in;
    ASSERT_TRUE(in.readFromBuffer("abcdef", 6));
    // Moves the position to 1 to show that readBuffer ignores it: the copy below starts at the
    // first byte and leaves the position where it was.
    in.readByte();
    char out[16];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(6u, in.readBuffer(out, sizeof out));  // never more than the stream holds
    EXPECT_EQ("abcdef##", std::string(out, 8));
    EXPECT_EQ(1u, in.getPosition());
}

TEST(InputStream, Factories) {
    testsupport::ScopedFileFolders folders;
    EXPECT_EQ(nullptr, qkInputStream::createWithBuffer("", 0));
    qkInputStream* s = qkInputStream::createWithBuffer("xy", 2);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(2u, s->getLength());
    // The pool owns the stream, so the test must not delete it; the drain at the end releases it
    // and the other streams made here.
    EXPECT_TRUE(engine::AutoreleasePool::current().contains(s));

    testsupport::writeFile(folders.resources() + "res.bin", "R");
    testsupport::writeFile(folders.writable() + "w.bin", "WW");
    EXPECT_EQ(1u, qkInputStream::createWithFile("res.bin")->getLength());
    EXPECT_EQ(2u, qkInputStream::createWithWritabelPathFile("w.bin")->getLength());
    EXPECT_EQ(2u, qkInputStream::createWithFullPathFile((folders.writable() + "w.bin").c_str())->getLength());
    EXPECT_EQ(nullptr, qkInputStream::createWithFile("missing.bin"));
    // res.bin exists only in the resource folder, and the writable-path factory does not fall back
    // to it.
    EXPECT_EQ(nullptr, qkInputStream::createWithWritabelPathFile("res.bin"));
    engine::AutoreleasePool::current().drain();
}

class FramingTest : public ::testing::Test {
protected:
    // The key is set through a free function and outlives a single test, so TearDown clears it to
    // keep it from reaching tests that expect none.
    void SetUp() override { qk::setAESKey(kTestKey); }
    void TearDown() override { qk::setAESKey(nullptr); }
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(FramingTest, PlainDocumentFraming) {
    qkOutputStream out;
    out.writeInt(5);
    ASSERT_TRUE(out.writeToFile("plain.data", "HDR", false));
    // Three header bytes, flag 00 for a plain body, then 5 as a little-endian int.
    EXPECT_EQ("48 44 52 00 05 00 00 00", hex(testsupport::readFile(m_folders.writable() + "plain.data")));

    qkInputStream in;
    ASSERT_TRUE(in.readFromWritabelPathFile("plain.data"));
    // A mismatch, even one of letter case only, leaves the position at 0, so the same stream can
    // be tried again with another header.
    EXPECT_FALSE(in.loadAndCheckData("HDX"));
    EXPECT_FALSE(in.loadAndCheckData("hdr"));
    EXPECT_EQ(0u, in.getPosition());
    ASSERT_TRUE(in.loadAndCheckData("HDR"));
    EXPECT_EQ(5, in.readInt());
}

TEST_F(FramingTest, EncryptedBodyIsPaddedTo16AndDecryptsInPlace) {
    qkOutputStream out;
    std::string body = "twenty bytes of body";
    out.writeBytes(body.data(), 20);
    ASSERT_TRUE(out.writeToFile("enc.data", "H", true));
    std::string file = testsupport::readFile(m_folders.writable() + "enc.data");
    // One header byte, one flag byte, and 20 body bytes rounded up to two 16-byte blocks.
    ASSERT_EQ(1u + 1u + 32u, file.size());
    EXPECT_EQ("48 01", hex(file.substr(0, 2)));
    // The zero fill matters: the 12 padding bytes are zeros before encryption, so the expected
    // blocks must be built from the same input.
    unsigned char expected[32] = {0};
    std::memcpy(expected, body.data(), 20);
    qk::AES(kTestKey).Cipher(expected, 32);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(expected), 32), file.substr(2));

    qkInputStream in;
    ASSERT_TRUE(in.readFromWritabelPathFile("enc.data"));
    ASSERT_TRUE(in.loadAndCheckData("H"));
    // readBuffer copies from the start of the stream, so the body begins at index 2, after header
    // and flag. Finding plain text there shows that loadAndCheckData decrypted the stream's own
    // bytes.
    char back[34];
    ASSERT_EQ(34u, in.readBuffer(back, 34));
    EXPECT_EQ(body + std::string(12, '\0'), std::string(back + 2, 32));
}

// Only whole 16-byte blocks are decrypted. The 20-byte body has one block and four bytes over, and
// those four must come through unchanged.
TEST_F(FramingTest, EncryptedBodyWithARaggedTailKeepsTheTail) {
    unsigned char block[16];
    std::memcpy(block, "0123456789abcdef", 16);
    qk::AES(kTestKey).Cipher(block);
    std::string file = std::string("H\x01", 2) + std::string(reinterpret_cast<char*>(block), 16) + "TAIL";
    qkInputStream in;
    ASSERT_TRUE(in.readFromBuffer(file.data(), static_cast<unsigned int>(file.size())));
    ASSERT_TRUE(in.loadAndCheckData("H"));
    char all[22];
    in.readBuffer(all, 22);
    EXPECT_EQ(std::string("0123456789abcdefTAIL"), std::string(all + 2, 20));
}

TEST_F(FramingTest, EncryptingWithoutAKeyWritesNothing) {
    qk::setAESKey(nullptr);
    testsupport::AssertRecorder asserts;
    // The existing content shows that a refused write leaves the old file alone instead of
    // emptying it first.
    testsupport::writeFile(m_folders.writable() + "keep.data", "old");
    qkOutputStream out;
    out.writeInt(1);
    EXPECT_FALSE(out.writeToFile("keep.data", "H", true));
    EXPECT_EQ("old", testsupport::readFile(m_folders.writable() + "keep.data"));
    // An encrypted file cannot be read without the key either.
    std::string file = std::string("H\x01", 2) + std::string(16, 'x');
    qkInputStream in;
    ASSERT_TRUE(in.readFromBuffer(file.data(), static_cast<unsigned int>(file.size())));
    EXPECT_FALSE(in.loadAndCheckData("H"));
    EXPECT_TRUE(asserts.saw("no cipher key"));
}

// The first three bytes fit into the capacity of 4. The next ten need 13, so the capacity doubles
// twice within one call, and each doubling logs its own line.
TEST(StreamBuffer, GrowsByDoublingAndPopsFromTheFront) {
    testsupport::LogRecorder logs;
    qk::qkStreamBuffer buf(4);
    EXPECT_EQ(0, buf.data()[3]);
    buf.addDatas("abc", 3);
    buf.addDatas("0123456789", 10);  // 13 bytes: 4 -> 8 -> 16
    EXPECT_EQ(16u, buf.capacity());
    EXPECT_EQ("abc0123456789", std::string(reinterpret_cast<char*>(buf.data()), buf.size()));
    EXPECT_TRUE(logs.contains("[increase time :1] capacity size x2 8"));
    EXPECT_TRUE(logs.contains("[increase time :2] capacity size x2 16"));
    buf.popDatas(3);
    EXPECT_EQ("0123456789", std::string(reinterpret_cast<char*>(buf.data()), buf.size()));
    // Popping more than is stored empties the buffer and does not wrap the size below zero.
    buf.popDatas(100);
    EXPECT_EQ(0u, buf.size());
    buf.addDatas("z", 1);
    // reset drops the content but keeps the 16 bytes of capacity for reuse.
    buf.reset();
    EXPECT_EQ(0u, buf.size());
    EXPECT_EQ(16u, buf.capacity());

    // Doubling zero would never reach the needed size, so an empty buffer has to take the
    // requested 3 bytes as its capacity.
    qk::qkStreamBuffer empty(0);
    empty.addDatas("xyz", 3);
    EXPECT_EQ(3u, empty.capacity());
}

TEST(WriteFile, RelativePathsLandInTheWritableFolderAndMakeFolders) {
    testsupport::ScopedFileFolders folders;
    // The last argument asks for missing parent folders to be made. Without it the open fails
    // here, because a/b does not exist yet.
    EXPECT_EQ(nullptr, qk::qkWriteFile::create("a/b/c.txt", false, false));
    qk::qkWriteFile* w = qk::qkWriteFile::create("a/b/c.txt", false, true);
    ASSERT_NE(nullptr, w);
    struct stat st;
    ASSERT_EQ(0, stat((folders.writable() + "a/b").c_str(), &st));
    // The mask drops the write bits of group and others, so a mode of 0777 would also pass this
    // line. The next check is the one that rules that out.
    EXPECT_EQ(0755u, st.st_mode & 0777u & ~0022u) << "created 0755 under the umask";
    EXPECT_EQ(0u, st.st_mode & 0002u) << "never world-writable";
    EXPECT_EQ(3u, w->writeString("abc"));
    EXPECT_EQ(2u, w->writeBytes("de", 1, 2));
    EXPECT_EQ(1u, w->writeByte('f'));
    EXPECT_EQ(6u, w->getWrittenSize());
    w->close();
    // A write after close stores nothing and answers 0, so the file still ends at f.
    EXPECT_EQ(0u, w->writeString("lost"));
    EXPECT_EQ("abcdef", testsupport::readFile(folders.writable() + "a/b/c.txt"));

    qk::qkWriteFile append;
    ASSERT_TRUE(append.init((folders.writable() + "a/b/c.txt").c_str(), true, false));
    // In append mode the count starts from the size already on disk, not from zero.
    EXPECT_EQ(6u, append.getWrittenSize());
    append.writeString("g");
    append.close();
    EXPECT_EQ("abcdefg", testsupport::readFile(folders.writable() + "a/b/c.txt"));
    engine::AutoreleasePool::current().drain();
}

TEST(Finder, CreateDirectoryToleratesExistingFolders) {
    testsupport::TempDir dir;
    std::string sub = dir.path() + "sub";
    EXPECT_TRUE(qk::qkFinder::createDirectory(sub.c_str()));
    EXPECT_TRUE(qk::qkFinder::createDirectory(sub.c_str()));
    // A regular file in the way is a failure, unlike a folder that is already there.
    testsupport::writeFile(dir.path() + "file", "x");
    EXPECT_FALSE(qk::qkFinder::createDirectory((dir.path() + "file").c_str()));
    EXPECT_TRUE(qk::qkFinder::removeFile((dir.path() + "file").c_str()));
    EXPECT_FALSE(qk::qkFinder::removeFile((dir.path() + "file").c_str()));
}

TEST(LogToFile, FirstCallEmptiesTheFile) {
    testsupport::ScopedFileFolders folders;
    testsupport::writeFile(folders.writable() + "qkLogInfo.txt", "stale\n");
    // This call replaces the stale line and the next one appends. Both add the "engine: " prefix
    // and the line break themselves.
    qk::qkLogToFile("value %d", 7);
    qk::qkLogToFile("%s", "next");
    EXPECT_EQ("engine: value 7\nengine: next\n", testsupport::readFile(folders.writable() + "qkLogInfo.txt"));
}

}  // namespace
