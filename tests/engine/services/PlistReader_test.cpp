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
    EXPECT_EQ(7u, root->count());
    EXPECT_EQ("name", root->allKeys()[0].text);
    EXPECT_EQ("a & b <c> \xE4\xB8\xAD", text(root, "name"));
    EXPECT_EQ(-12, static_cast<String*>(root->objectForKey("count"))->intValue());
    EXPECT_FLOAT_EQ(0.25f, static_cast<String*>(root->objectForKey("ratio"))->floatValue());
    EXPECT_TRUE(static_cast<String*>(root->objectForKey("yes"))->boolValue());
    EXPECT_FALSE(static_cast<String*>(root->objectForKey("no"))->boolValue());
    EXPECT_EQ("", text(root, "empty"));
    auto* list = dynamic_cast<Array*>(root->objectForKey("list"));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(3u, list->count());
    EXPECT_EQ("v", text(dynamic_cast<Dictionary*>(list->objectAtIndex(1)), "k"));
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
        testsupport::LogRecorder logs;
        EXPECT_EQ(nullptr, PlistReader::dictionaryWithContentsOfString(xml)) << xml;
        EXPECT_FALSE(logs.lines().empty()) << xml;
    }
    testsupport::LogRecorder logs;
    EXPECT_EQ(nullptr, PlistReader::dictionaryWithContentsOfFile("/nonexistent/file.plist"));
    EXPECT_TRUE(logs.contains("/nonexistent/file.plist"));
}

}  // namespace
