/*
 * Checks the tagged tree that qkDocument keeps and the binary file it reads and writes. A file is
 * a header, a flag byte for encryption, a length-prefixed version and then the body: the number of
 * root children followed by their records, with trunks holding further records. The tests fix the
 * exact bytes, the rules for reading and changing nodes, and what a load keeps when the data is
 * damaged, too deep or carries another header. The encryption key is set for the whole process, so
 * tests that set it clear it again at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "io/qkAES.h"
#include "io/qkDocument.h"
#include "io/qkStream.h"
#include "support/TestSupport.h"

namespace {

using qk::qkDocTrunk;
using qk::qkDocument;
using testsupport::hex;

class DocumentTest : public ::testing::Test {
protected:
    // Documents made by the static create functions are not released by the tests, so the pool is
    // drained after each one.
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
    std::string saved(const char* name) { return testsupport::readFile(m_folders.writable() + name); }
    // The body after the header, flag and the "V0.01" version.
    std::string bodyAfterVersion(const char* name) { return saved(name).substr(3 + 1 + 6); }
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(DocumentTest, EmptyDocumentBytes) {
    qkDocument doc;
    EXPECT_FALSE(doc.saveFile("none.data")) << "no root, nothing written";
    doc.getRoot();
    ASSERT_TRUE(doc.saveFile("empty.data"));
    // Three header bytes, flag 0, length 5 and the default version, then a four-byte child count
    // of zero. The fixture comparison below fixes the same bytes from outside the code.
    EXPECT_EQ("44 53 45 00 05 56 30 2e 30 31 00 00 00 00", hex(saved("empty.data")));
    EXPECT_EQ(testsupport::readFile(testsupport::fixturePath("documents/empty.data")), saved("empty.data"));
}

TEST_F(DocumentTest, RecordBytesOfEveryType) {
    // A record is one type byte, a four-byte key with the low byte first, and the value. The short
    // -2 becomes fe ff, and a text starts with its length, so "ab" is 02 61 62. A trunk stores its
    // child count where others store a value, followed directly by the child records.
    const struct {
        const char* name;
        void (*add)(qkDocTrunk*);
        const char* bytes;
    } cases[] = {
        {"int", [](qkDocTrunk* r) { r->addInt(7, 1); }, "02 07 00 00 00 01 00 00 00"},
        {"short", [](qkDocTrunk* r) { r->addShort(1, -2); }, "03 01 00 00 00 fe ff"},
        {"byte", [](qkDocTrunk* r) { r->addByte(1, 200); }, "04 01 00 00 00 c8"},
        {"string", [](qkDocTrunk* r) { r->addString(1, "ab"); }, "05 01 00 00 00 02 61 62"},
        {"float", [](qkDocTrunk* r) { r->addFloat(1, 1.5f); }, "06 01 00 00 00 00 00 c0 3f"},
        {"double", [](qkDocTrunk* r) { r->addDouble(1, 2.0); }, "07 01 00 00 00 00 00 00 00 00 00 00 40"},
        {"long long", [](qkDocTrunk* r) { r->addLongLong(1, -1); }, "08 01 00 00 00 ff ff ff ff ff ff ff ff"},
        {"empty trunk", [](qkDocTrunk* r) { r->addTrunk(-1); }, "01 ff ff ff ff 00 00 00 00"},
        {"trunk", [](qkDocTrunk* r) { r->addTrunk(3)->addByte(4, 5); }, "01 03 00 00 00 01 00 00 00 04 04 00 00 00 05"},
    };
    for (const auto& c : cases) {
        qkDocument doc;
        c.add(doc.getRoot());
        ASSERT_TRUE(doc.saveFile("rec.data"));
        // The leading four bytes are the root's child count, which is 1 in each case.
        EXPECT_EQ(std::string("01 00 00 00 ") + c.bytes, hex(bodyAfterVersion("rec.data"))) << c.name;
    }
}

TEST_F(DocumentTest, KeyGroupsAreWrittenInFirstInsertionOrder) {
    qkDocument doc;
    doc.getRoot()->addInt(5, 1);
    doc.getRoot()->addInt(3, 2);
    doc.getRoot()->addInt(5, 3);
    ASSERT_TRUE(doc.saveFile("groups.data"));
    // The keys were added as 5, 3, 5. Both values under 5 come out together, because the group of
    // key 5 was opened first, so the order between different keys is not kept across a save.
    EXPECT_EQ(
        "03 00 00 00 "
        "02 05 00 00 00 01 00 00 00 "
        "02 05 00 00 00 03 00 00 00 "
        "02 03 00 00 00 02 00 00 00",
        hex(bodyAfterVersion("groups.data")));
}

TEST_F(DocumentTest, HeaderVersionAndBigEndianBody) {
    qkDocument doc;
    doc.setHeader("UserSetting");
    doc.setVersion("V2");
    doc.getRoot()->addInt(1, 2);
    ASSERT_TRUE(doc.saveFile("be.data", false, true));
    // The header takes 11 bytes, the flag 1, the version length 1 and the version 2, which makes
    // 15. The body starts right after them.
    EXPECT_EQ(std::string("UserSetting\0\x02V2", 15), saved("be.data").substr(0, 15));
    EXPECT_EQ("00 00 00 01 02 00 00 00 01 00 00 00 02", hex(saved("be.data").substr(15)));

    qkDocument back;
    back.setHeader("UserSetting");
    // Nothing in those first bytes records the byte order, as the flag stays 0. The loader has to
    // be told to read big-endian, just as the writer was told to write it.
    ASSERT_TRUE(back.loadWritablePathFile("be.data", true));
    EXPECT_EQ("V2", back.getVersion());
    EXPECT_EQ(2, back.getRoot()->getInt(1, 0, -1));
}

TEST_F(DocumentTest, LoadsAHandWrittenFixture) {
    qkDocument* doc =
        qkDocument::createLoadFullPathFile(testsupport::fixturePath("documents/fight.data").c_str(), "Fight");
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ("V1", doc->getVersion());
    qkDocTrunk* root = doc->getRoot();
    // The size counts children and not keys: two ints under key 7 and one trunk under key 2.
    EXPECT_EQ(3, root->getSubSize());
    EXPECT_EQ(1, root->getInt(7, 0, 0));
    EXPECT_EQ(-1, root->getInt(7, 1, 0));
    qkDocTrunk* sub = root->getTrunk(2, 0);
    ASSERT_NE(nullptr, sub);
    EXPECT_STREQ("ab", sub->getString(1, 0, ""));
    // A text and a byte share key 1 here. The byte is second in the group, so it is found at index
    // 1, although it is the first byte under that key.
    EXPECT_EQ(9, sub->getByte(1, 1, 0));
    EXPECT_EQ((std::vector<int>{7, 2}), root->getKeys());
}

TEST_F(DocumentTest, RoundTripKeepsEveryValueExactly) {
    qkDocument doc("Fight");
    qkDocTrunk* r = doc.getRoot();
    // The value is 2 to the 60th plus 1, which a double cannot hold, so any detour through
    // floating point would lose the final 1.
    const long long big = (1LL << 60) + 1;
    r->addLongLong(1, big);
    r->addDouble(2, 0.1);
    r->addFloat(3, -0.25f);
    // A length of 300 does not fit in the single byte that short texts use, so this covers the
    // longer form of the length too.
    r->addString(4, std::string(300, 'z').c_str());
    qkDocTrunk* t = r->addTrunk(5);
    t->addTrunk(6)->addShort(7, -32768);
    ASSERT_TRUE(doc.saveFile("rt.data"));
    qkDocument* back = qkDocument::createLoadWritablePathFile("rt.data", "Fight");
    ASSERT_NE(nullptr, back);
    qkDocTrunk* b = back->getRoot();
    // These comparisons are exact on purpose, the floating-point ones included, since a save and
    // load must not change a bit of the value.
    EXPECT_EQ(big, b->getLongLong(1, 0, 0));
    EXPECT_EQ(0.1, b->getDouble(2, 0, 0));
    EXPECT_EQ(-0.25f, b->getFloat(3, 0, 0));
    EXPECT_EQ(std::string(300, 'z'), b->getString(4, 0, ""));
    EXPECT_EQ(-32768, b->getTrunk(5, 0)->getTrunk(6, 0)->getShort(7, 0, 0));
}

TEST_F(DocumentTest, GettersNeverConvertAndSettersConvertInPlace) {
    qkDocument doc;
    qkDocTrunk* r = doc.getRoot();
    r->addInt(5, 1);
    r->addInt(5, 2);
    // Key 5 holds indexes 0 and 1 at this point, so 2 is just past the end, and a negative index
    // is treated as missing as well.
    EXPECT_EQ(-1, r->getInt(5, 2, -1));
    EXPECT_EQ(-1, r->getInt(5, -1, -1));
    r->setInt(5, 2, 9);  // a missing index appends
    EXPECT_EQ(9, r->getInt(5, 2, -1));
    EXPECT_EQ(3, r->getSubSize());

    r->addFloat(6, 1.5f);
    EXPECT_EQ(-1, r->getInt(6, 0, -1));
    // Setting an int over a float changes the node's type and adds no child. From then on the
    // float getter falls back to its default, and the size at the end of the test counts this node
    // once.
    r->setInt(6, 0, 4);
    EXPECT_EQ(4, r->getInt(6, 0, -1));
    EXPECT_EQ(0.0f, r->getFloat(6, 0, 0.0f));

    qkDocTrunk* t = r->addTrunk(8);
    t->addInt(1, 1);
    // On a node that is already a trunk, setTrunk hands back the same node with its children
    // untouched. Only a node of another type is turned into a new, empty trunk, as shown further
    // down.
    EXPECT_EQ(t, r->setTrunk(8, 0));
    EXPECT_EQ(1, t->getInt(1, 0, 0));
    r->setString(8, 0, "was a trunk");
    EXPECT_STREQ("was a trunk", r->getString(8, 0, ""));
    EXPECT_EQ(nullptr, r->getTrunk(8, 0));
    // The argument points into the very node being set, so the setter must take its copy before it
    // lets go of the old text.
    r->setString(8, 0, r->getString(8, 0, ""));  // its own text
    EXPECT_STREQ("was a trunk", r->getString(8, 0, ""));
    qkDocTrunk* again = r->setTrunk(8, 0);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0, again->getSubSize());
    // Three children under key 5, one under 6 and one under 8. The conversions in between added
    // none.
    EXPECT_EQ(5, r->getSubSize());
}

TEST_F(DocumentTest, RemoveKeepsTheGroupInPlace) {
    qkDocument doc;
    qkDocTrunk* r = doc.getRoot();
    r->addInt(1, 10);
    r->addString(2, "x");
    r->addInt(1, 11);
    // Removal needs type and value to match: the int at index 0 is 10 and not 99, and in the next
    // line a text "10" does not match the int 10.
    EXPECT_FALSE(r->removeInt(1, 0, 99));
    EXPECT_FALSE(r->removeString(1, 0, "10"));
    EXPECT_TRUE(r->removeInt(1, 0, 10));
    // Removing index 0 moves the later children of the group down, so 11 is now found there. Code
    // that removes while it loops has to allow for this.
    EXPECT_EQ(11, r->getInt(1, 0, 0));
    EXPECT_TRUE(r->removeString(2, 0, "x"));
    EXPECT_TRUE(r->remove(1, 0));
    EXPECT_FALSE(r->remove(1, 0));
    EXPECT_EQ(0, r->getSubSize());
    // The emptied group stays behind with a count of 0, so getArray is not null even though the
    // key has no children left.
    ASSERT_NE(nullptr, r->getArray(1));
    EXPECT_EQ(0u, r->getArray(1)->count());
    r->addInt(2, 1);
    r->addInt(1, 2);
    ASSERT_TRUE(doc.saveFile("rm.data"));
    // Key 1 kept its place ahead of key 2 although its group was emptied.
    EXPECT_EQ("02 00 00 00 02 01 00 00 00 02 00 00 00 02 02 00 00 00 01 00 00 00", hex(bodyAfterVersion("rm.data")));
}

TEST_F(DocumentTest, ValueNodesRefuseTrunkOperations) {
    testsupport::AssertRecorder asserts;
    qkDocument doc;
    doc.getRoot()->addInt(1, 1);
    // The value node is taken from the raw group, because getTrunk returns null for anything that
    // is not a trunk.
    auto* leaf = static_cast<qkDocTrunk*>(doc.getRoot()->getArray(1)->objectAtIndex(0));
    leaf->addInt(1, 2);
    EXPECT_EQ(nullptr, leaf->addTrunk(1));
    EXPECT_EQ(-1, leaf->getInt(1, 0, -1));
    EXPECT_EQ(0, leaf->getSubSize());
    EXPECT_TRUE(asserts.saw("type not be Trunk"));
}

TEST_F(DocumentTest, HeaderMismatchKeepsTheOldRoot) {
    qkDocument fight("Fight");
    fight.getRoot()->addInt(1, 1);
    ASSERT_TRUE(fight.saveFile("fight.data"));

    qkDocument heroes("heroLibInfo");
    heroes.getRoot()->addInt(2, 2);
    // The stored header is compared before the tree is replaced. The failed load therefore leaves
    // the int under key 2 readable.
    EXPECT_FALSE(heroes.loadWritablePathFile("fight.data"));
    EXPECT_EQ(2, heroes.getRoot()->getInt(2, 0, 0));
    EXPECT_EQ(nullptr, qkDocument::createLoadWritablePathFile("fight.data", "heroLibInfo"));
    EXPECT_EQ(nullptr, qkDocument::createLoadWritablePathFile("missing.data", "Fight"));
    EXPECT_NE(nullptr, qkDocument::createLoadWritablePathFile("fight.data", "Fight"));
}

TEST_F(DocumentTest, SaveReplacesTheFileAtomicallyAndReportsFailure) {
    qkDocument doc;
    doc.getRoot()->addInt(1, 1);
    ASSERT_TRUE(doc.saveFile("keep.data"));
    std::string before = saved("keep.data");
    EXPECT_FALSE(doc.saveFile("no/such/folder/keep.data"));
    EXPECT_EQ(before, saved("keep.data"));
    // An absolute path is used as given.
    EXPECT_TRUE(doc.saveFile((m_folders.writable() + "abs.data").c_str()));
    EXPECT_EQ(before, saved("abs.data"));
}

TEST_F(DocumentTest, EncryptedDocumentsNeedTheKey) {
    const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    qk::setAESKey(key);
    qkDocument doc;
    doc.getRoot()->addString(1, "secret");
    ASSERT_TRUE(doc.saveFile("enc.data", true));
    std::string file = saved("enc.data");
    EXPECT_EQ("44 53 45 01", hex(file.substr(0, 4)));
    // The header and flag stay in the clear and take 4 bytes. The body is 1 + 5 for the version, 4
    // for the child count, 1 + 4 for the record's type and key and 1 + 6 for the text, and it is
    // filled up to two cipher blocks of 16.
    EXPECT_EQ(4u + 32u, file.size());  // 6 + 4 + 5 + 7 = 22 body bytes, padded to 32
    EXPECT_EQ(std::string::npos, file.find("secret"));
    qkDocument back;
    ASSERT_TRUE(back.loadWritablePathFile("enc.data"));
    EXPECT_STREQ("secret", back.getRoot()->getString(1, 0, ""));

    // With the key gone, neither loading the encrypted file nor saving a new encrypted one may
    // succeed.
    qk::setAESKey(nullptr);
    testsupport::AssertRecorder asserts;
    qkDocument noKey;
    EXPECT_FALSE(noKey.loadWritablePathFile("enc.data"));
    EXPECT_FALSE(doc.saveFile("enc2.data", true));
}

// Bodies after "DSE" 00 "V0.01", against what the reader keeps.
TEST_F(DocumentTest, DamagedBodies) {
    // Damage does not fail a load: reading stops there and what came before is kept. In the second
    // case the byte under key 1 survives, type 0x63 ends the reading, and the intact record after
    // it is lost. Counts larger than the data simply run out. A null assertText means the message
    // is not checked.
    const struct {
        const char* name;
        std::string body;
        int records;
        const char* assertText;
    } cases[] = {
        {"cut inside the second value",
         std::string("\x02\x00\x00\x00"
                     "\x02\x01\x00\x00\x00\x05\x00\x00\x00"
                     "\x02\x02\x00\x00\x00\x07",
                     19),
         2, nullptr},
        {"unknown type in the middle",
         std::string("\x03\x00\x00\x00"
                     "\x04\x01\x00\x00\x00\x09"
                     "\x63\x01\x00\x00\x00"
                     "\x04\x02\x00\x00\x00\x08",
                     21),
         1, "qkDocTrunk: unknown record type"},
        {"count larger than the data",
         std::string("\xff\xff\xff\x7f"
                     "\x04\x01\x00\x00\x00\x09",
                     10),
         1, nullptr},
        {"trunk claiming many children",
         std::string("\x01\x00\x00\x00"
                     "\x01\x01\x00\x00\x00\xff\xff\xff\x7f",
                     13),
         1, nullptr},
        {"no count at all", std::string(), 0, nullptr},
    };
    for (const auto& c : cases) {
        testsupport::AssertRecorder asserts;
        // The ten bytes are three of header, one flag, one length and five of version. The
        // explicit size is needed because the flag is a zero byte.
        std::string file = std::string("DSE\x00\x05V0.01", 10) + c.body;
        qk::qkInputStream in;
        ASSERT_TRUE(in.readFromBuffer(file.data(), static_cast<unsigned int>(file.size())));
        qkDocument doc;
        EXPECT_TRUE(doc.loadStream(&in)) << c.name;
        EXPECT_EQ(c.records, doc.getRoot()->getSubSize()) << c.name;
        if (c.assertText) {
            EXPECT_TRUE(asserts.saw(c.assertText)) << c.name;
        }
    }
    // The cut record is kept with a zero value.
    std::string cut = std::string("DSE\x00\x05V0.01", 10) + cases[0].body;
    qk::qkInputStream in;
    in.readFromBuffer(cut.data(), static_cast<unsigned int>(cut.size()));
    qkDocument doc;
    ASSERT_TRUE(doc.loadStream(&in));
    EXPECT_EQ(5, doc.getRoot()->getInt(1, 0, -1));
    // Only one of the four value bytes, 07, is in the data. The partial int reads as 0 and not as
    // 7, and the default of -1 does not appear because the record itself exists.
    EXPECT_EQ(0, doc.getRoot()->getInt(2, 0, -1));
}

TEST_F(DocumentTest, NestingIsBounded) {
    testsupport::AssertRecorder asserts;
    // Builds a chain of trunks, nine bytes per level, each claiming one child. The last claim has
    // no data behind it, which a load accepts, so depth alone decides the result.
    auto nested = [](int depth) {
        std::string body("\x01\x00\x00\x00", 4);
        for (int i = 0; i < depth; ++i) body += std::string("\x01\x01\x00\x00\x00\x01\x00\x00\x00", 9);
        return std::string("DSE\x00\x05V0.01", 10) + body;
    };
    // The first two depths lie on either side of the limit. The third checks that a load gives up
    // at the limit instead of following the input all the way down.
    for (int depth : {qk::qk_docMaxDepth, qk::qk_docMaxDepth + 1, 100000}) {
        std::string file = nested(depth);
        qk::qkInputStream in;
        in.readFromBuffer(file.data(), static_cast<unsigned int>(file.size()));
        qkDocument doc;
        // Marks the old tree, so that a refused load can be told apart from one that cleared the
        // document first.
        doc.getRoot()->addInt(9, 9);
        bool ok = doc.loadStream(&in);
        EXPECT_EQ(depth <= qk::qk_docMaxDepth, ok) << depth;
        if (!ok) {
            EXPECT_EQ(9, doc.getRoot()->getInt(9, 0, 0)) << "old root kept";
        }
    }
    EXPECT_TRUE(asserts.saw("qkDocTrunk: document nested too deep"));

    qkDocument deep;
    qkDocTrunk* t = deep.getRoot();
    // Nests one trunk more below the root than a load accepts, so the save refuses it.
    for (int i = 0; i < qk::qk_docMaxDepth + 1; ++i) t = t->addTrunk(1);
    EXPECT_FALSE(deep.saveFile("deep.data")) << "a tree no reader could take back";
}

// Random and truncated bodies: loading must never crash or read past the data.
TEST_F(DocumentTest, RandomAndTruncatedBytesNeverCrashTheLoader) {
    testsupport::AssertRecorder asserts;
    qkDocument sample;
    qkDocTrunk* r = sample.getRoot();
    for (int i = 0; i < 20; ++i) {
        qkDocTrunk* t = r->addTrunk(i);
        t->addString(1, "text");
        t->addDouble(2, i * 0.5);
        t->addTrunk(3)->addLongLong(4, i);
    }
    ASSERT_TRUE(sample.saveFile("sample.data"));
    const std::string good = saved("sample.data");

    // The fixed seed makes the sequence of inputs repeatable. The deadline only decides how far
    // along that sequence a run gets.
    std::mt19937 rng(12345);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < deadline && rounds < 20000) {
        // The added 1 lets the cut keep the whole file as well as nothing at all.
        std::string bytes = good.substr(0, rng() % (good.size() + 1));
        if (rounds % 2) {
            // Odd rounds overwrite up to four bytes beyond the first ten. Header, flag and version
            // stay valid, so the damage reaches the record reader. The size check also keeps the
            // remainder below from dividing by zero.
            for (int k = 0; k < 4 && bytes.size() > 10; ++k)
                bytes[10 + rng() % (bytes.size() - 10)] = static_cast<char>(rng());
        }
        // These rounds throw the cut sample away and put 64 random bytes behind a valid header and
        // a flag of 0.
        if (rounds % 7 == 0) {
            bytes = std::string("DSE\x00", 4);
            for (int k = 0; k < 64; ++k) bytes += static_cast<char>(rng());
        }
        // An exact-size heap copy lets a sanitizer see any read past the end.
        std::unique_ptr<char[]> copy(new char[bytes.size() + 1]);
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        qk::qkInputStream in;
        if (in.readFromBuffer(copy.get(), static_cast<unsigned int>(bytes.size()))) {
            qkDocument doc;
            // The result is ignored, since either answer is acceptable for random data. The test
            // is that the call returns.
            doc.loadStream(&in);
        }
        ++rounds;
    }
    // Guards against a run so slow that hardly any input was tried.
    EXPECT_GT(rounds, 100);
}

}  // namespace

namespace {

// The background save writes the bytes saveFile writes, and a load made at
// once reads them (the read waits for the writer).
TEST_F(DocumentTest, BackgroundSaveWritesTheSameBytes) {
    const unsigned char key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    qk::setAESKey(key);
    for (bool encrypt : {false, true}) {
        SCOPED_TRACE(encrypt ? "encrypted" : "plain");
        qkDocument doc("Hdr");
        doc.setVersion("9");
        doc.getRoot()->addInt(1, 5);
        doc.getRoot()->addTrunk(2)->addString(3, "text");
        ASSERT_TRUE(doc.saveFile("direct.data", encrypt));
        // Each round reuses the same file name and changes the value first, so a load that got
        // ahead of the writer would see the previous round's number.
        for (int round = 0; round < 5; ++round) {
            doc.getRoot()->setInt(1, 0, round);
            ASSERT_TRUE(doc.saveFileInBackground("later.data", encrypt));
            qkDocument back("Hdr");
            ASSERT_TRUE(back.loadWritablePathFile("later.data"));
            EXPECT_EQ(round, back.getRoot()->getInt(1, 0, -1));
        }
        // Puts back the 5 that direct.data was saved with, so the two files can be compared byte
        // for byte. This holds for the encrypted pass too, because the same body and key give the
        // same bytes.
        doc.getRoot()->setInt(1, 0, 5);
        ASSERT_TRUE(doc.saveFileInBackground("later.data", encrypt));
        EXPECT_EQ(hex(saved("direct.data")), hex(saved("later.data")));
    }
    qk::setAESKey(nullptr);
    qkDocument none;
    EXPECT_FALSE(none.saveFileInBackground("none.data")) << "no root, nothing handed over";
}

}  // namespace
