/*
 * Follows named JSON data through PersistentObject: Save writes it as the object's name plus
 * ".data", Load reads it back, and InitWithSave loads it and passes it to the subclass's
 * InitWithData. Library is the subclass that records what arrives there. The fixture points the
 * shared file services at scoped folders, so the tests depend on its SetUp. One test takes the
 * good path, the other the failures of reading, naming and writing.
 */
#include <gtest/gtest.h>

#include <json/json.h>
#include <string>

#include "Classes/shell/ShellTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SaveWriter.h"
#include "io/qkDocument.h"
#include "shell/PersistentObject.h"

namespace {

class Library : public PersistentObject {
public:
    explicit Library(const char* name) : PersistentObject(name) {}
    // Accepts objects only, so a test can tell a failed load (calls stays 0) from data that
    // arrived and was refused (calls is 1).
    bool InitWithData(const Json::Value& data) override {
        ++calls;
        last = data;
        return data.isObject();
    }
    int calls = 0;
    Json::Value last;
};

class PersistentObjectTest : public ::testing::Test {
protected:
    // The writable folder comes first in the search, so a file just saved is found by its bare
    // name.
    void SetUp() override { engine::FileUtils::shared().setSearchPaths({m_folders.writable(), ""}); }
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(PersistentObjectTest, SaveThenLoad) {
    Library lib("HeroStorageLib");
    Json::Value value;
    value["heroes"].append(101);
    value["gold"] = 5;
    ASSERT_TRUE(lib.Save(value));
    // The file starts with the object's own name, 14 characters here, ahead of the data.
    EXPECT_EQ("HeroStorageLib", testsupport::readFile(m_folders.writable() + "HeroStorageLib.data").substr(0, 14));
    Json::Value loaded;
    ASSERT_TRUE(lib.Load(loaded));
    EXPECT_EQ(value, loaded);

    Library other("HeroStorageLib");
    EXPECT_TRUE(other.InitWithSave());
    EXPECT_EQ(1, other.calls);
    EXPECT_EQ(value, other.last);
}

TEST_F(PersistentObjectTest, FailuresNeverReachInitWithData) {
    {
        // The document is saved properly and only the text inside it is broken JSON, so loading
        // has to fail at the parsing and not at the missing file.
        qk::qkDocument bad("MonsterLib");
        bad.getRoot()->addString(0, "{ broken");
        ASSERT_TRUE(bad.saveFile("MonsterLib.data"));
    }
    Library broken("MonsterLib");
    Library missing("Nothing");
    Library unnamed(nullptr);
    for (Library* lib : {&broken, &missing, &unnamed}) {
        // The marker value shows that a failed Load leaves its output argument untouched.
        Json::Value value("kept");
        EXPECT_FALSE(lib->Load(value)) << lib->GetName();
        EXPECT_EQ(Json::Value("kept"), value);
        EXPECT_FALSE(lib->InitWithSave()) << lib->GetName();
        EXPECT_EQ(0, lib->calls);
    }
    EXPECT_EQ("", unnamed.GetName());
    EXPECT_FALSE(unnamed.Save(Json::Value(1)));

    Library array("ArrayLib");
    // An empty array is valid saved data, so the load succeeds and the false comes from
    // InitWithData.
    ASSERT_TRUE(array.Save(Json::Value(Json::arrayValue)));
    EXPECT_FALSE(array.InitWithSave()) << "InitWithData's answer";
    EXPECT_EQ(1, array.calls);

    // The save writer reports a failed write in one line; Save only hands over.
    engine::FileUtils::shared().setWritablePath(m_folders.writable() + "missing/");
    testsupport::LogRecorder log;
    EXPECT_TRUE(array.Save(Json::Value(1)));
    // The log may be read only after the flush, because the write and its error line come after
    // Save has already answered true.
    engine::SaveWriter::shared().flush();
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_TRUE(log.contains("missing/ArrayLib.data could not be written (No such file or directory)"));
}

}  // namespace
