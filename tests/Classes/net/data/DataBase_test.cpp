/*
 * Tests a JSON value kept as a text record inside a binary document file. Saving styles the value,
 * stores it under tag 0 and writes it to the document's name plus ".data"; loading goes the other
 * way and requires a matching header and readable JSON. Expected files are assembled byte by byte
 * with DocBytes, so the format is checked independently of the code that writes it.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>

#include "Classes/net/StaticDataTestSupport.h"
#include "io/qkDocument.h"
#include "net/data/DataBase.h"
#include "support/TestSupport.h"

namespace {

class DataBaseTest : public datatest::DataFolders {};

TEST_F(DataBaseTest, SavesTheHandAssembledFile) {
    kelvo::DataBase document("sign.data");
    document.getJsonValue()["version"] = 3;
    document.getJsonValue()["reward"][0] = "1:2:3";
    EXPECT_TRUE(document.save());
    // The writer sorts keys, so "reward" comes before "version" although version was set first.
    const std::string styled = Json::StyledWriter().write(document.getJsonValue());
    EXPECT_EQ("{\n   \"reward\" : [ \"1:2:3\" ],\n   \"version\" : 3\n}\n", styled);
    datatest::DocBytes expected("sign.data", "V0.01", 1);
    expected.textRecord(0, styled);
    EXPECT_EQ(testsupport::hex(expected.bytes()), testsupport::hex(fileBytes("sign.data.data")));
}

TEST_F(DataBaseTest, LoadAndVersionCases) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file
        bool loads;
        int version;
    };
    auto file = [](const char* header, const std::string& text) {
        datatest::DocBytes bytes(header, "", 1);
        bytes.textRecord(0, text);
        return bytes.bytes();
    };
    // Loading and having a version are separate: a missing or text version still loads but reads
    // 0. A wrong header, a missing tag 0 or broken JSON fails the load.
    const Case cases[] = {
        {"with version", file("sign.data", "{ \"version\" : 12 } // kept comment"), true, 12},
        {"without version", file("sign.data", "{ \"reward\" : [] }"), true, 0},
        {"text version", file("sign.data", "{ \"version\" : \"12\" }"), true, 0},
        {"missing file", "", false, 0},
        {"foreign header", file("syncPrice.data", "{ \"version\" : 4 }"), false, 0},
        {"no tag 0", datatest::DocBytes("sign.data", "", 0).bytes(), false, 0},
        {"broken text", file("sign.data", "{ broken"), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(writable("sign.data.data").c_str());
        // The cases swap files under one name, so anything FileUtils remembers from the previous
        // case has to go before the next lookup.
        engine::FileUtils::shared().purgeCachedEntries();
        if (!c.bytes.empty()) testsupport::writeFile(package("sign.data.data"), c.bytes);
        kelvo::DataBase document("sign.data");
        EXPECT_EQ(c.loads, document.load());
        // A second object that is never told to load shows that the version can be asked for
        // directly; it reaches 12 without an explicit load().
        kelvo::DataBase fresh("sign.data");
        EXPECT_EQ(c.version, fresh.getVersion());
        std::remove(package("sign.data.data").c_str());
    }
}

TEST_F(DataBaseTest, AFailedLoadKeepsTheValue) {
    kelvo::DataBase document("CustomizeChallenge.data");
    document.getJsonValue()["kept"] = true;
    // No such file exists, as the second object's failed load confirms. A value that already has
    // content is enough for load() to return true, so true does not prove that a file was read.
    EXPECT_TRUE(document.load()) << "the value held is not empty";
    EXPECT_TRUE(document.getJsonValue()["kept"].asBool());
    kelvo::DataBase empty("CustomizeChallenge.data");
    EXPECT_FALSE(empty.load());
    kelvo::DataBase base("x");
    // The base s2c leaves the held value untouched: the 4 is not taken over and the value stays
    // null.
    base.s2c(Json::Value(4));
    EXPECT_TRUE(base.getJsonValue().isNull());
}

}  // namespace
