/*
 * Tests a small record that keeps a role name in memory and owns a document that can be saved to a
 * file. The two are separate: setting the name adds nothing to the document, and a save without a
 * record returns false and creates no file. Once a record is added through the document's root,
 * the same save writes it under the header set by setFileHeader.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Classes/net/StaticDataTestSupport.h"
#include "net/data/InGameData.h"
#include "support/TestSupport.h"

namespace {

class InGameDataTest : public datatest::DataFolders {};

TEST_F(InGameDataTest, KeepsTheRoleName) {
    struct Case {
        const char* given;
        const char* kept;
    };
    const Case cases[] = {{"Ayla", "Ayla"}, {"", ""}, {nullptr, ""}, {"中文 名", "中文 名"}};
    kelvo::inGameData data;
    EXPECT_STREQ("", data.GetCharactarName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        // Setting "before" first shows that null clears the old name instead of leaving it in
        // place.
        data.SetCharactarName("before");
        data.SetCharactarName(c.given);
        EXPECT_STREQ(c.kept, data.GetCharactarName());
    }
}

TEST_F(InGameDataTest, LoginSaveWritesNoFile) {
    kelvo::inGameData data;
    data.setFileHeader();
    EXPECT_EQ("gamedataInfo", data.getDocument().getHeader());
    EXPECT_EQ("inGameFile.data", data.getFileName());
    data.SetCharactarName("Ayla");
    EXPECT_FALSE(data.save());
    EXPECT_FALSE(std::ifstream(writable("inGameFile.data")).good());
    EXPECT_FALSE(data.getDocument().hasRoot()) << "saving adds no record";
    EXPECT_STREQ("Ayla", data.GetCharactarName());
}

TEST_F(InGameDataTest, ARecordIsSavedUnderTheHeader) {
    kelvo::inGameData data;
    data.setFileHeader();
    // Asking for the root is what gives the document something to save: record 3 with value 7 then
    // appears in the file, with the version text "V0.01" although none was set.
    data.getDocument().getRoot()->addInt(3, 7);
    EXPECT_TRUE(data.save());
    datatest::DocBytes expected("gamedataInfo", "V0.01", 1);
    expected.intRecord(3, 7);
    EXPECT_EQ(testsupport::hex(expected.bytes()), testsupport::hex(fileBytes("inGameFile.data")));
}

}  // namespace
