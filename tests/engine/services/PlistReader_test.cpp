/*
 * Feeds property list text to the reader and checks the tree of Dictionary, Array and String
 * objects that comes back. Numbers and booleans arrive as String objects and are converted on
 * request. Input that can't be read gives null and a log line, so the failure tests check both the
 * pointer and the recorded log. The later tests cover text decoding, the nesting limit and a
 * UTF-16 file.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/services/PlistReader.h"
#include "engine/base/String.h"
#include "support/TestSupport.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::PlistReader;
using engine::String;

std::string text(Dictionary* d, const char* key) {
    auto* s = dynamic_cast<String*>(d->objectForKey(key));
    return s ? s->getString() : "<none>";
}

TEST(PlistReader, ReadsEveryValueKindInOrder) {
    const char* xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//x//DTD PLIST 1.0//EN\" \"x.dtd\">\n"
        "<plist version=\"1.0\"><dict>\n"
        "  <!-- a comment -->\n"
        "  <key>name</key><string>a &amp; b &lt;c&gt; &#x4E2D;</string>\n"
        "  <key>count</key><integer>-12</integer>\n"
        "  <key>ratio</key><real>0.25</real>\n"
        "  <key>yes</key><true/>\n"
        "  <key>no</key><false/>\n"
        "  <key>empty</key><string/>\n"
        "  <key>list</key><array><integer>1</integer><dict><key>k</key><string>v</string></dict><array/></array>\n"
        "</dict></plist>\n";
    Dictionary* root = PlistReader::dictionaryWithContentsOfString(xml);
    ASSERT_NE(nullptr, root);
    // Counts the root's own entries; the dictionary inside the list is not included.
    EXPECT_EQ(7u, root->count());
    EXPECT_EQ("name", root->allKeys()[0].text);
    // The named references become single characters, and &#x4E2D; becomes the three UTF-8 bytes E4
    // B8 AD.
    EXPECT_EQ("a & b <c> \xE4\xB8\xAD", text(root, "name"));
    // The static_cast holds because integer, real, true and false are stored as String objects.
    EXPECT_EQ(-12, static_cast<String*>(root->objectForKey("count"))->intValue());
    EXPECT_FLOAT_EQ(0.25f, static_cast<String*>(root->objectForKey("ratio"))->floatValue());
    EXPECT_TRUE(static_cast<String*>(root->objectForKey("yes"))->boolValue());
    EXPECT_FALSE(static_cast<String*>(root->objectForKey("no"))->boolValue());
    EXPECT_EQ("", text(root, "empty"));
    auto* list = dynamic_cast<Array*>(root->objectForKey("list"));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(3u, list->count());
    EXPECT_EQ("v", text(dynamic_cast<Dictionary*>(list->objectAtIndex(1)), "k"));
    // An empty <array/> is a real Array with no elements, not null.
    EXPECT_EQ(0u, dynamic_cast<Array*>(list->objectAtIndex(2))->count());
}

TEST(PlistReader, MalformedInputAnswersNullWithALogLine) {
    const char* bad[] = {
        "",
        "<plist><dict><key>a</key></dict></plist>",           // key without value
        "<plist><dict><string>x</string></dict></plist>",     // value without key
        "<plist><dict><key>a</key><string>x</dict></plist>",  // unclosed string
        "<plist><array><integer>1</integer></plist>",         // unclosed array
        "<plist><dict><key>a</key><bogus/></dict></plist>",   // unknown element
        "<plist><array/></plist>",                            // root is not a dict
        "<plist><dict><key>a</key><string>&nope;</string></dict></plist>",
    };
    for (const char* xml : bad) {
        // A new recorder for each input, so a line logged for an earlier one can't satisfy the
        // check.
        testsupport::LogRecorder logs;
        EXPECT_EQ(nullptr, PlistReader::dictionaryWithContentsOfString(xml)) << xml;
        EXPECT_FALSE(logs.lines().empty()) << xml;
    }
    testsupport::LogRecorder logs;
    EXPECT_EQ(nullptr, PlistReader::dictionaryWithContentsOfFile("/nonexistent/file.plist"));
    EXPECT_TRUE(logs.contains("/nonexistent/file.plist"));
}

}  // namespace

namespace {

// Builds depth dictionaries inside one another, the root included. The inner ones need a key in
// front, the root does not: nested(2) is a dict holding the key k with an empty dict.
std::string nested(int depth) {
    std::string xml = "<plist>";
    for (int i = 0; i < depth; ++i) xml += i == 0 ? "<dict>" : "<key>k</key><dict>";
    for (int i = 0; i < depth; ++i) xml += "</dict>";
    return xml + "</plist>";
}

// What plist writers put in: CDATA, character references, comments between
// entries, white space kept inside strings.
TEST(PlistReader, TextFromToolsReadsByteForByte) {
    // Inside CDATA "&amp;" stays as five characters, while outside it becomes "&". 1114111 is
    // 0x10FFFF, the highest code point, and takes four UTF-8 bytes. A carriage return with line
    // feed is read as one line feed, and a comment inside the text vanishes without splitting it.
    const struct {
        const char* inner;  // the string element's content
        const char* text;
    } rows[] = {
        {"<![CDATA[a<b & c]]>", "a<b & c"}, {"x<![CDATA[&amp;]]>&amp;y", "x&amp;&y"},
        {"&#65;&#x42;&#X43;", "ABC"},       {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#1114111;", "\xF4\x8F\xBF\xBF"}, {"  two  spaces  ", "  two  spaces  "},
        {"line\r\nend", "line\nend"},       {"a<!-- note -->b", "ab"},
    };
    for (const auto& r : rows) {
        testsupport::LogRecorder logs;
        const std::string xml = std::string("<plist><dict><!-- c --><key>s</key>\n  <string>") + r.inner +
                                "</string><key>k&amp;</key><true/></dict></plist>";
        Dictionary* root = PlistReader::dictionaryWithContentsOfString(xml);
        ASSERT_NE(nullptr, root) << xml << ::testing::PrintToString(logs.lines());
        EXPECT_EQ(r.text, text(root, "s")) << r.inner;
        // Reading the second entry shows that parsing went on correctly after the string, that
        // keys are decoded too, and that true has the text "1".
        EXPECT_EQ("1", text(root, "k&")) << r.inner;
    }
}

TEST(PlistReader, BadReferencesAndTooDeepNestingFailWithALogLine) {
    const char* bad[] = {
        "&#x110000;",  // beyond U+10FFFF
        "&#xFFFFFFFFF;",
        "&#xD800;",  // a surrogate
        "&#0;",          "&#x;", "&#12a;", "&#xG1;", "& amp;", "&amp", "<![CDATA[never closed",
    };
    for (const char* inner : bad) {
        testsupport::LogRecorder logs;
        const std::string xml = std::string("<plist><dict><key>s</key><string>") + inner + "</string></dict></plist>";
        EXPECT_EQ(nullptr, PlistReader::dictionaryWithContentsOfString(xml)) << inner;
        // Exactly one line: the failure is reported once and not repeated by the enclosing
        // elements.
        EXPECT_EQ(1u, logs.lines().size()) << inner;
    }
    // Structural faults: a second root value, content inside true, an element inside a string,
    // loose text in a dict or an array, and a plist that is not closed.
    const char* malformed[] = {
        "<plist><dict><key>a</key><string>x</string></dict><dict/></plist>",  // two values
        "<plist><dict><key>a</key><true>yes</true></dict></plist>",
        "<plist><dict><key>a</key><string><b/></string></dict></plist>",
        "<plist><dict>stray<key>a</key><true/></dict></plist>",
        "<plist><array>1<true/></array></plist>",
        "<plist><dict><key>a</key><true/></dict>",
    };
    for (const char* xml : malformed) {
        testsupport::LogRecorder logs;
        EXPECT_EQ(nullptr, PlistReader::dictionaryWithContentsOfString(xml)) << xml;
        EXPECT_EQ(1u, logs.lines().size()) << xml;
    }
    {
        testsupport::LogRecorder logs;
        // The limit counts the root dictionary: 64 levels are read without a log line and 65 are
        // refused.
        EXPECT_NE(nullptr, PlistReader::dictionaryWithContentsOfString(nested(64)));
        EXPECT_TRUE(logs.lines().empty());
    }
    testsupport::LogRecorder logs;
    EXPECT_EQ(nullptr, PlistReader::dictionaryWithContentsOfString(nested(65)));
    EXPECT_TRUE(logs.contains("nesting too deep")) << ::testing::PrintToString(logs.lines());
    // Far beyond the limit the answer must still be a plain null; a reader that recursed without a
    // bound could run out of stack here.
    EXPECT_EQ(nullptr, PlistReader::dictionaryWithContentsOfString(nested(100000)));
}

TEST(PlistReader, AFileInUtf16IsReadAsUtf8) {
    const std::string utf8 =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><dict><key>k</key>"
        "<string>\xE4\xB8\xAD</string></dict></plist>";
    std::string utf16 = "\xFF\xFE";  // little-endian mark
    // Widens the text by hand: an ASCII byte becomes itself followed by a zero byte, which is its
    // little-endian UTF-16 form.
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8.compare(i, 3, "\xE4\xB8\xAD") == 0) {
            utf16 += "\x2D\x4E";  // U+4E2D
            // With the loop's own step this skips the three UTF-8 bytes that the one UTF-16 unit
            // replaces.
            i += 2;
            continue;
        }
        utf16 += utf8[i];
        utf16 += '\0';
    }
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() + "wide.plist", utf16);
    Dictionary* root = PlistReader::dictionaryWithContentsOfFile(dir.path() + "wide.plist");
    ASSERT_NE(nullptr, root);
    EXPECT_EQ("\xE4\xB8\xAD", text(root, "k"));
}

}  // namespace
