/*
 * Checks that a view loaded straight from document bytes gives the same answers as a qkDocument
 * loaded from the same bytes. Both are turned into text listings by two helpers, one walking the
 * document's key groups and one using the view's lookups, and the listings are compared. The
 * comparison then runs over an intact sample, over cut and altered copies of it, and over deeply
 * nested input. The view names its nodes by integers, with a negative number for no node.
 */
#include "io/qkDocView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "io/qkDocument.h"
#include "io/qkStream.h"
#include "support/TestSupport.h"

namespace {

using qk::qkDocTrunk;
using qk::qkDocument;
using qk::qkDocView;

// A listing of a tree, key group by key group as qkDocTrunk keeps it:
// "key:type=value" with trunks in braces. Only ints and texts show values.
std::string listTrunk(const qkDocTrunk* trunk) {
    std::string out = "{";
    for (int key : trunk->getKeys()) {
        engine::Array* group = trunk->getArray(key);
        // The index counts children of one key whatever their type, so the same index serves
        // getTrunk, getInt and getString below.
        for (unsigned int i = 0; group && i < group->count(); ++i) {
            const auto* child = static_cast<const qkDocTrunk*>(group->objectAtIndex(i));
            const int index = static_cast<int>(i);
            out += std::to_string(key) + ":" + std::to_string(child->getType());
            if (child->isTrunk()) out += listTrunk(trunk->getTrunk(key, index));
            if (child->getType() == qk::qkTrunkType_Int) out += "=" + std::to_string(trunk->getInt(key, index, 0));
            if (child->getType() == qk::qkTrunkType_String) out += "=" + std::string(trunk->getString(key, index, ""));
            out += " ";
        }
    }
    return out + "}";
}

// The same listing from the view, through its lookups.
std::string listView(const qkDocView& view, int trunk) {
    // The document lists children by key in order of first appearance. The view is walked child by
    // child, so its distinct keys are collected first to give the same order. For keys 1, 2, 1
    // this yields 1, 2, and both children under 1 are listed before the one under 2.
    std::vector<int> keys;
    for (int c = view.firstChild(trunk); c >= 0; c = view.nextChild(trunk, c)) {
        bool seen = false;
        for (int k : keys) seen = seen || k == view.keyOf(c);
        if (!seen) keys.push_back(view.keyOf(c));
    }
    std::string out = "{";
    for (int key : keys) {
        // Counts just the children that share this key, to match the index the document uses
        // within a group.
        int index = 0;
        for (int c = view.firstChild(trunk); c >= 0; c = view.nextChild(trunk, c)) {
            if (view.keyOf(c) != key) continue;
            out += std::to_string(key) + ":" + std::to_string(view.typeOf(c));
            // The value is fetched by key and index although c already names the child, so that
            // the lookups themselves are tested and not only the walk.
            if (view.typeOf(c) == qk::qkTrunkType_Trunk) out += listView(view, view.getTrunk(trunk, key, index));
            if (view.typeOf(c) == qk::qkTrunkType_Int) out += "=" + std::to_string(view.getInt(trunk, key, index, 0));
            if (view.typeOf(c) == qk::qkTrunkType_String)
                out += "=" + std::string(view.getString(trunk, key, index, ""));
            out += " ";
            ++index;
        }
    }
    return out + "}";
}

// Loads bytes both ways; "" when both agree, else what differs.
std::string compare(const std::string& bytes, const char* header) {
    testsupport::AssertRecorder asserts;  // damaged inputs assert in both
    qk::qkInputStream stream;
    // Empty input counts as a failed load on the document side and is never handed to the stream,
    // while the view gets it as it is and must refuse it too.
    const bool streamLoaded =
        !bytes.empty() && stream.readFromBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()));
    qkDocument doc(header);
    const bool docLoaded = streamLoaded && doc.loadStream(&stream);
    qkDocView view;
    const bool viewLoaded = view.loadBytes(bytes.data(), static_cast<unsigned int>(bytes.size()), header);
    // The two loaders must first agree on success or failure. Only when both succeeded is there a
    // document tree to compare, and after a shared failure the view must hold nothing.
    if (docLoaded != viewLoaded) return std::string("loaded ") + (docLoaded ? "doc only" : "view only");
    if (!docLoaded) return view.empty() ? "" : "a failed view is not empty";
    if (doc.getVersion() != view.getVersion()) return "version " + doc.getVersion() + " / " + view.getVersion();
    if (doc.wasComplete() != view.wasComplete()) return "complete differs";
    const std::string a = listTrunk(doc.getRoot()), b = listView(view, view.root());
    return a == b ? "" : a + "\n" + b;
}

// A document of every record type, a repeated key, interleaved groups and
// nesting, as the writer makes it.
std::string sampleBytes() {
    qkDocument doc("Tbl");
    doc.setVersion("12");
    qkDocTrunk* root = doc.getRoot();
    qkDocTrunk* top = root->addTrunk(1);
    top->addInt(4, 3);
    for (int r = 0; r < 3; ++r) {
        qkDocTrunk* row = top->addTrunk(5);
        row->addInt(7, 100 + r);
        // The middle row gets an empty text, so a record with length zero lies between ordinary
        // ones.
        row->addString(10, r == 1 ? "" : "name");
        row->addShort(11, -3);
        row->addByte(12, 200);
        row->addFloat(13, 1.5f);
        row->addDouble(14, 2.5);
        row->addLongLong(15, -7);
        row->addTrunk(16)->addTrunk(17)->addInt(18, r);
    }
    root->addString(2, std::string("a\0b", 3).c_str());
    root->addInt(1, 9);  // the same key as the top trunk, another type
    // The body is put together by hand in file order: version text, number of root children, then
    // the children. fileBytes then adds the header and flag, so the sample never touches the disk.
    qk::qkOutputStream body;
    body.writeString("12");
    body.writeInt(root->getChildrenCount());
    root->writeChildren(&body, 1);
    std::vector<unsigned char> file;
    body.fileBytes("Tbl", false, &file);
    return std::string(file.begin(), file.end());
}

TEST(DocView, ReadsAsTheDocumentDoes) {
    const std::string sample = sampleBytes();
    ASSERT_EQ("", compare(sample, "Tbl"));
    qkDocView view;
    ASSERT_TRUE(view.loadBytes(sample.data(), static_cast<unsigned int>(sample.size()), "Tbl"));
    const int top = view.getTrunk(view.root(), 1, 0);
    ASSERT_GE(top, 0);
    // An index counts every type under a key, so the int 9 sits at index 1, behind the trunk at
    // index 0. Asking for it as a trunk fails instead of skipping ahead.
    EXPECT_EQ(-1, view.getTrunk(view.root(), 1, 1)) << "the second child under 1 is an int";
    EXPECT_EQ(9, view.getInt(view.root(), 1, 1, 0));
    EXPECT_EQ(3, view.getInt(top, 4, 0, 0));
    const int row = view.getTrunk(top, 5, 2);
    EXPECT_EQ(102, view.getInt(row, 7, 0, 0));
    EXPECT_EQ(-1, view.getInt(row, 10, 0, -1)) << "no conversion";
    EXPECT_EQ("a", view.getString(view.root(), 2, 0, "?")) << "a text ends at its first zero for C callers";
    EXPECT_EQ("?", view.getString(row, 99, 0, "?"));
    EXPECT_EQ(-1, view.getTrunk(top, 5, 3));
    EXPECT_TRUE(view.wasComplete());
}

// Every cut of the sample, every single-byte change, and the framing cases
// load as the document loads them.
TEST(DocView, DamagedInputsAsTheDocument) {
    const std::string sample = sampleBytes();
    // The bound is inclusive, so the cuts run from no bytes at all up to the whole file.
    for (size_t n = 0; n <= sample.size(); ++n) ASSERT_EQ("", compare(sample.substr(0, n), "Tbl")) << "cut at " << n;
    // The values aim at the places where a reader decides something: 5 is the type of a text
    // record, 9 is one past the highest type the document tests write, and 0x7f, 0x80 and 0xff
    // make lengths, counts and keys very large or negative.
    for (size_t i = 0; i < sample.size(); ++i)
        for (unsigned char b : {0x00, 0x01, 0x05, 0x09, 0x7f, 0x80, 0xff}) {
            std::string changed = sample;
            changed[i] = static_cast<char>(b);
            ASSERT_EQ("", compare(changed, "Tbl")) << "byte " << i << " = " << int(b);
        }
    EXPECT_EQ("", compare(sample, "Other"));
    EXPECT_EQ("", compare(sample, nullptr));
    std::string encrypted = sample;
    // Byte 3 is the flag that follows the three letters of the header. Setting it to 1 declares
    // the body encrypted.
    encrypted[3] = 1;
    EXPECT_EQ("", compare(encrypted, "Tbl")) << "no key";
    // Nesting one past the limit fails the load; at the limit it loads.
    for (int depth : {qk::qk_docMaxDepth, qk::qk_docMaxDepth + 1}) {
        // Header, flag 0, an empty version and a root count of 1 come first. Each level then adds
        // nine bytes: type 1, a four-byte key of 0 and a child count of 1. The innermost trunk
        // promises a child that is not there, which does not fail the load. The explicit lengths
        // are needed because the literals contain zero bytes.
        std::string deep = std::string("DSE") + '\0' + '\0' + std::string("\x01\0\0\0", 4);
        for (int d = 0; d < depth; ++d) deep += std::string("\x01\0\0\0\0\x01\0\0\0", 9);
        qkDocView view;
        testsupport::AssertRecorder asserts;
        EXPECT_EQ(depth <= qk::qk_docMaxDepth,
                  view.loadBytes(deep.data(), static_cast<unsigned int>(deep.size()), nullptr))
            << depth;
        EXPECT_EQ("", compare(deep, nullptr)) << depth;
    }
}

}  // namespace
