/*
 * Checks the cache files of four server tables: hero, skill, skill cost and material. Each entry
 * of kTables ties a production layout to a field list written out by hand, so a change in the
 * layout fails here instead of being followed. element() makes answers whose values name their own
 * tag and row, writeThroughHandler sends them through the table's handler to disk, and the tests
 * compare the file with bytes built by rowBytes or load it back into the tables in memory. The
 * hero and material libraries are shared, so a test that wants rows from the file must replace the
 * library before loading.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/net/StaticDataTestSupport.h"
#include "base/qkAvlTree.h"
#include "io/qkDocument.h"
#include "net/data/CardMaterial.h"
#include "net/data/HeroLib.h"
#include "net/data/MaterialData.h"
#include "net/data/SkillTree.h"
#include "net/data/TableCache.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"
#include "Classes/shell/SingletonHolders.h"

namespace {

// The layouts as the format defines them, transcribed: write order, tag,
// server key, text or not.
struct Field {
    int tag;
    const char* key;
    bool text;
};
// The order is that of the records in the file, not of the tags: it starts 23, 32, 24. Each tag
// from 7 to 33 occurs once. Moving a line changes the expected bytes and the expected result of
// getKeys.
const std::vector<Field> kHeroOrder = {
    {23, "act", false},
    {32, "active_skill_id", false},
    {24, "after_id", false},
    {25, "debris_need", false},
    {31, "armor_formula_id", false},
    {15, "cost_of_upgrade", true},
    {29, "damage_formula_id", false},
    {8, "element_type", false},
    {30, "energy_recover_formula_id", false},
    {26, "exp_formula_id", false},
    {27, "hp_formula_id", false},
    {28, "hp_recovery_formula_id", false},
    {7, "id", false},
    {33, "leader_skill_id", false},
    {19, "max_level", false},
    {20, "hero_price", false},
    {22, "cost", false},
    {21, "hero_group", false},
    {10, "name", true},
    {11, "pic_res", true},
    {12, "hero_phras", true},
    {13, "hero_provenance", true},
    {14, "pic_hero", true},
    {16, "rank", false},
    {17, "max_rank", false},
    {18, "rank_type", false},
    {9, "title", true},
};
// Not sorted either: 7 comes before 6, and 16 and 17 before 14 and 15. Tag 8 is left out on
// purpose, and a test below checks that no such record is written.
const std::vector<Field> kSkillOrder = {
    {3, "skill_id", false},     {4, "skill_name", true},    {5, "skill_des", true},    {7, "skill_effect_des", true},
    {6, "skill_effect", true},  {9, "max_lv", false},       {10, "skill_cost", false}, {11, "act_cost", false},
    {12, "skill_group", false}, {13, "skill_cd", false},    {16, "cg_type", false},    {17, "skill_icon", true},
    {14, "skill_type", false},  {15, "skill_limit", false},
};
const std::vector<Field> kCostOrder = {
    {21, "skill_id", false}, {22, "skill_level", false}, {23, "material_cost", true}};
const std::vector<Field> kMaterialOrder = {
    {66, "id", false},   {67, "material_pic", true}, {68, "material_name", true}, {69, "des", true},
    {70, "title", true}, {71, "type", false},        {72, "attr_type", false}};

// All that the shared tests need to know about one table. They loop over kTables, so a new table
// needs an entry there, a branch in writeThroughHandler and its own field list.
struct Table {
    const char* name;
    const kelvo::TableLayout* layout;
    const std::vector<Field>* order;
    const char* header;
    const char* file;
    const char* versionKey;
    const char* listKey;
    // Tags of the nesting: the root holds one top trunk, and that holds an int record with the row
    // count followed by one trunk per row. For hero these are 1, 4 and 5.
    int top, count, row;
    // True when a file that lies only in the package folder must not be found.
    bool writableOnly;
};
// Hero must stay first, since a test takes kTables[0] for it. Skill and skill cost share the key
// skill_version, so one answer can serve both handlers while each writes its own file.
const Table kTables[] = {
    {"hero", &kelvo::kHeroTableLayout, &kHeroOrder, "heroLibInfo", "heroLibFile.data", "hero_version", "hero", 1, 4, 5,
     false},
    {"skill", &kelvo::kSkillTableLayout, &kSkillOrder, "skillinfo", "skillFile.data", "skill_version", "skill", 0, 1, 2,
     false},
    {"skill cost", &kelvo::kSkillCostTableLayout, &kCostOrder, "skillcostinfo", "skillCostFile.data", "skill_version",
     "cost_of_skill_upgrade", 18, 19, 20, false},
    {"material", &kelvo::kMaterialTableLayout, &kMaterialOrder, "materialInfo", "materialFile.data", "material_version",
     "material", 63, 64, 65, true},
};

// Tags stay below 1000, so a number names its origin: 2007 is tag 7 of row 2. A value that lands
// under a wrong tag or in a wrong row therefore cannot match by chance.
int intOf(int tag, int row) { return tag + 1000 * row; }
std::string textOf(int tag, int row) { return "t" + std::to_string(tag) + "r" + std::to_string(row); }

// A server element with every field of the order: ints tag + 1000 * row,
// texts "t<tag>r<row>".
Json::Value element(const std::vector<Field>& order, int row) {
    Json::Value e(Json::objectValue);
    for (const Field& f : order) {
        if (f.text)
            e[f.key] = textOf(f.tag, row);
        else
            e[f.key] = intOf(f.tag, row);
    }
    return e;
}

// The bytes of one row of the hand-made fixture.
void rowBytes(datatest::DocBytes& bytes, const Table& table, int row) {
    // A trunk states its number of records before they follow, so the size of the field list is
    // needed up front: 27 for a hero row, 3 for a skill cost row.
    bytes.trunk(table.row, static_cast<int>(table.order->size()));
    for (const Field& f : *table.order) {
        if (f.text)
            bytes.textRecord(f.tag, textOf(f.tag, row));
        else
            bytes.intRecord(f.tag, intOf(f.tag, row));
    }
}

// Writes the table's cache from an answer through its own handler.
void writeThroughHandler(const Table& table, Json::Value answer) {
    // The answer is taken by value, so whatever a handler does to it stays here and the caller can
    // pass the same answer to the next table. A name without a branch of its own is treated as
    // material.
    const std::string name = table.name;
    if (name == "hero") {
        // The hero handler also adds its rows to the shared library, which keeps the row it
        // already has for an id. A new library keeps one call from affecting the next.
        shelltest::freshHeroLib();
        kelvo::HeroLibData data;
        kelvo::NetGetHeroInfo(&data).netReceiveHandle(answer);
    } else if (name == "skill") {
        // No skill tree is given, because this call is meant for the file alone.
        kelvo::skillData data;
        kelvo::NetSkillTable(&data).netReceiveHandle(answer);
    } else if (name == "skill cost") {
        kelvo::skillCost data;
        kelvo::NetSkillCost(&data).netReceiveHandle(answer);
    } else {
        shelltest::freshCardMaterial();
        kelvo::MaterialData data;
        kelvo::NetUpdateMaterial(&data).netReceiveHandle(answer);
    }
}

class TableCacheTest : public datatest::DataFolders {
protected:
    stubs::ScopedJournal m_journal;
};

TEST_F(TableCacheTest, EachHandlerWritesTheHandAssembledFile) {
    for (const Table& table : kTables) {
        SCOPED_TRACE(table.name);
        Json::Value answer;
        answer[table.versionKey] = 37;
        answer[table.listKey].append(element(*table.order, 1));
        answer[table.listKey].append(element(*table.order, 2));
        writeThroughHandler(table, answer);

        // The numeric version 37 is stored as text. The top trunk announces three records, the
        // count and two rows, while the count record itself says 2.
        datatest::DocBytes expected(table.header, "37", 1);
        expected.trunk(table.top, 3).intRecord(table.count, 2);
        rowBytes(expected, table, 1);
        rowBytes(expected, table, 2);
        EXPECT_EQ(testsupport::hex(expected.bytes()), testsupport::hex(fileBytes(table.file)));
    }
}

TEST_F(TableCacheTest, HeroRowsWithIdZeroAreCountedButNotWritten) {
    Json::Value answer;
    answer["hero_version"] = 5;
    answer["hero"].append(element(kHeroOrder, 1));
    // The second element is appended as an empty object and then filled by index, so it sits
    // between two full rows and shows that skipping it does not end the writing.
    answer["hero"].append(Json::Value(Json::objectValue));
    answer["hero"][1]["id"] = 0;
    answer["hero"][1]["name"] = "ghost";
    answer["hero"].append(element(kHeroOrder, 2));
    const Table& hero = kTables[0];
    writeThroughHandler(hero, answer);

    // The two numbers differ here: the count record says 3, as in the answer, but the trunk holds
    // only the count and two rows, three records in all. The reader must cope with a count above
    // the rows present.
    datatest::DocBytes expected("heroLibInfo", "5", 1);
    expected.trunk(1, 3).intRecord(4, 3);
    rowBytes(expected, hero, 1);
    rowBytes(expected, hero, 2);
    EXPECT_EQ(testsupport::hex(expected.bytes()), testsupport::hex(fileBytes("heroLibFile.data")));

    kelvo::HeroLib& lib = shelltest::freshHeroLib();
    kelvo::HeroLibData data;
    ASSERT_TRUE(data.loadHeroLib());
    EXPECT_EQ(2, lib.getTree()->count());
    EXPECT_EQ(nullptr, lib.GetHeroInfo(0));
    // Row 2 has the id 2007, so the row after the skipped one is read back as well.
    ASSERT_NE(nullptr, lib.GetHeroInfo(intOf(7, 2)));
}

TEST_F(TableCacheTest, RowsReadBackInWriteOrderWithTypes) {
    for (const Table& table : kTables) {
        SCOPED_TRACE(table.name);
        Json::Value answer;
        answer[table.versionKey] = 2;
        answer[table.listKey].append(element(*table.order, 3));
        writeThroughHandler(table, answer);

        // Reads the file with the plain document class instead of the table reader, so that the
        // tags and types on disk are checked apart from the code that normally interprets them.
        qk::qkDocument raw(table.header);
        ASSERT_TRUE(raw.loadWritablePathFile(table.file));
        EXPECT_EQ("2", raw.getVersion());
        qk::qkDocTrunk* top = raw.getRoot()->getTrunk(table.top, 0);
        ASSERT_NE(nullptr, top);
        // The fallback -1 is a value the fixture never writes, so an absent record cannot pass for
        // a real one. The text fallback below serves the same end.
        EXPECT_EQ(1, top->getInt(table.count, 0, -1));
        qk::qkDocTrunk* row = top->getTrunk(table.row, 0);
        ASSERT_NE(nullptr, row);
        std::vector<int> tags;
        for (const Field& f : *table.order) tags.push_back(f.tag);
        // getKeys lists the tags as they stand in the file, so this compares the write order as
        // well as the set of tags.
        EXPECT_EQ(tags, row->getKeys());
        for (const Field& f : *table.order) {
            SCOPED_TRACE(f.tag);
            if (f.text)
                EXPECT_STREQ(textOf(f.tag, 3).c_str(), row->getString(f.tag, 0, "absent"));
            else
                EXPECT_EQ(intOf(f.tag, 3), row->getInt(f.tag, 0, -1));
        }
        if (table.layout == &kelvo::kSkillTableLayout) {
            EXPECT_EQ(nullptr, row->getArray(8)) << "tag 8 stays unused";
        }
    }
}

// A cache file for the reader tests: header, version, top trunk, count, rows
// of the hero layout holding only "id".
std::string heroCache(const std::string& header, int count, const std::vector<int>& ids) {
    // The count is passed apart from the ids so that it can contradict them. The trunk's own
    // number of records still fits what follows, one count and one trunk per id, so the file
    // itself stays well formed.
    datatest::DocBytes bytes(header, "9", 1);
    bytes.trunk(1, 1 + static_cast<int>(ids.size())).intRecord(4, count);
    for (int id : ids) bytes.trunk(5, 1).intRecord(7, id);
    return bytes.bytes();
}

TEST_F(TableCacheTest, ReaderCases) {
    struct Case {
        const char* name;
        std::string bytes;
        bool inPackage;
        bool loads;
        std::vector<int> ids;
    };
    // The rows read are limited by both the count and the rows present: 5 with two rows gives
    // both, 1 gives only the first, and -4 gives none. The hero cache may also come from the
    // package folder. A file without a top trunk loads with no rows, whereas a foreign header or
    // no file makes loading fail.
    const Case cases[] = {
        {"two rows", heroCache("heroLibInfo", 2, {11, 12}), false, true, {11, 12}},
        {"count above the rows", heroCache("heroLibInfo", 5, {11, 12}), false, true, {11, 12}},
        {"count below the rows", heroCache("heroLibInfo", 1, {11, 12}), false, true, {11}},
        {"negative count", heroCache("heroLibInfo", -4, {11}), false, true, {}},
        {"foreign header", heroCache("skillinfo", 1, {11}), false, false, {}},
        {"package folder only", heroCache("heroLibInfo", 1, {13}), true, true, {13}},
        {"no top trunk", datatest::DocBytes("heroLibInfo", "1", 0).bytes(), false, true, {}},
        {"missing file", "", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(writable("heroLibFile.data").c_str());
        std::remove(package("heroLibFile.data").c_str());
        engine::FileUtils::shared().purgeCachedEntries();
        // A case without bytes writes no file at all, which is how the missing file is made.
        if (!c.bytes.empty())
            testsupport::writeFile(c.inPackage ? package("heroLibFile.data") : writable("heroLibFile.data"), c.bytes);
        kelvo::HeroLib& lib = shelltest::freshHeroLib();
        // Row 77 is in the library before loading. It must still be there afterwards in each case,
        // failed or not, because loading adds rows and never clears the table.
        kelvo::HeroDB* kept = kelvo::HeroDB::create();
        kept->id = 77;
        lib.AddHeroInfo(77, kept);
        kelvo::HeroLibData data;
        EXPECT_EQ(c.loads, data.loadHeroLib());
        std::vector<int> ids;
        qk::qkAVLTree* tree = lib.getTree();
        for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id))
            ids.push_back(static_cast<kelvo::HeroDB*>(tree->getObjectByProxyId(id))->id);
        // The proxy walk gives rows in the order they were added, so 77 comes before 11 and 12
        // although its id is larger.
        std::vector<int> expected = {77};
        expected.insert(expected.end(), c.ids.begin(), c.ids.end());
        EXPECT_EQ(expected, ids);
    }
}

// Which caches are read from the package folder: the search-order ones.
TEST_F(TableCacheTest, WritableOnlyAgainstSearchOrder) {
    for (const Table& table : kTables) {
        SCOPED_TRACE(table.name);
        // The file is put in the package folder alone, with one row of one field. The first field
        // of each list is an int, so 21 can be written for every table without a special case.
        datatest::DocBytes bytes(table.header, "3", 1);
        bytes.trunk(table.top, 2).intRecord(table.count, 1);
        bytes.trunk(table.row, 1).intRecord(table.order->front().tag, 21);
        testsupport::writeFile(package(table.file), bytes.bytes());
        qk::qkDocument document;
        int rows = 0;
        // The reader calls back once per row. Counting the calls matters, since the checks inside
        // would pass unnoticed if no row came; for the material table none may come.
        const bool loaded = kelvo::readTableCache(document, *table.layout, [&](const kelvo::CacheRow& row) {
            ++rows;
            EXPECT_EQ(21, row.getInt(table.order->front().tag));
            // No layout uses tag 999: a missing int reads as 0 and a missing text as empty, not as
            // an error.
            EXPECT_EQ(0, row.getInt(999));
            EXPECT_EQ("", row.getText(999));
        });
        EXPECT_EQ(!table.writableOnly, loaded);
        EXPECT_EQ(loaded ? 1 : 0, rows);
        EXPECT_EQ(table.writableOnly, table.layout->folder == kelvo::CacheFolder::WritableOnly);
    }
}

TEST_F(TableCacheTest, RoundTripsIntoTheTablesInMemory) {
    Json::Value answer;
    answer["hero_version"] = answer["skill_version"] = answer["material_version"] = 4;
    answer["hero"].append(element(kHeroOrder, 1));
    answer["skill"].append(element(kSkillOrder, 1));
    // These are a backslash and an n as two characters, the way the server sends them. They must
    // be real line breaks in the loaded row; the check further down shows that.
    answer["skill"][0]["skill_des"] = "line one\\nline two\\n";
    answer["skill"][0]["skill_effect"] = Json::Value();
    answer["cost_of_skill_upgrade"].append(element(kCostOrder, 1));
    answer["material"].append(element(kMaterialOrder, 1));

    shelltest::freshHeroLib();
    kelvo::HeroLibData heroData;
    kelvo::NetGetHeroInfo(&heroData).netReceiveHandle(answer);
    kelvo::skillTree skills;
    // Both files fill the same tree, skills into one table and upgrade costs into the other. The
    // tree is declared first and so outlives the two that point to it.
    kelvo::skillData skillFile(&skills);
    kelvo::skillCost costFile(&skills);
    kelvo::NetSkillTable(&skillFile).netReceiveHandle(answer);
    kelvo::NetSkillCost(&costFile).netReceiveHandle(answer);
    kelvo::CardMaterial& materials = shelltest::freshCardMaterial();
    kelvo::MaterialData materialFile;
    kelvo::NetUpdateMaterial(&materialFile).netReceiveHandle(answer);

    // The skill answer reaches the skill tree only through a later load.
    EXPECT_EQ(0, skills.getSkillTable()->count());
    EXPECT_EQ(0, skills.getSkillCost()->count());
    // The material answer reaches the library at once.
    const kelvo::MaterialConfig* material = materials.getMaterialFromTable(std::to_string(intOf(66, 1)).c_str());
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(intOf(71, 1), material->type);
    EXPECT_EQ(intOf(72, 1), material->attr_type);
    EXPECT_EQ(textOf(67, 1), material->material_pic);
    EXPECT_EQ(textOf(70, 1), material->title);

    // The handler has already put the hero into the old library. Only with a new one do the checks
    // below prove that the row came from the file.
    kelvo::HeroLib& heroes2 = shelltest::freshHeroLib();
    kelvo::HeroLibData heroData2;
    ASSERT_TRUE(heroData2.loadHeroLib());
    const kelvo::HeroDB* hero = heroes2.GetHeroInfo(intOf(7, 1));
    ASSERT_NE(nullptr, hero);
    EXPECT_EQ(intOf(8, 1), hero->element_type);
    EXPECT_EQ(intOf(25, 1), hero->debris_need);
    EXPECT_EQ(intOf(33, 1), hero->leader_skill_id);
    EXPECT_EQ(textOf(12, 1), hero->hero_phras);
    EXPECT_EQ(textOf(9, 1), hero->title);

    ASSERT_TRUE(skillFile.loadSkillTable());
    const kelvo::skillConfig* skill = skills.getSkillConfigFromTable(std::to_string(intOf(3, 1)).c_str());
    ASSERT_NE(nullptr, skill);
    EXPECT_EQ("line one\nline two\n", skill->skill_des);
    EXPECT_EQ("", skill->skill_effect);
    EXPECT_EQ(intOf(16, 1), skill->cg_type);
    EXPECT_EQ(textOf(17, 1), skill->skill_icon);
    ASSERT_TRUE(costFile.loadSkillCost());
    // A cost row has no id of its own; skill and level are joined instead, here to 1021_1022.
    const std::string costKey = std::to_string(intOf(21, 1)) + "_" + std::to_string(intOf(22, 1));
    EXPECT_EQ(costKey, kelvo::skillTree::costKey(intOf(21, 1), intOf(22, 1)));
    const kelvo::skillCostConfig* cost = skills.getSkillCostFromTable(costKey.c_str());
    ASSERT_NE(nullptr, cost);
    EXPECT_EQ(textOf(23, 1), cost->material_cost);
}

TEST_F(TableCacheTest, HeroLibraryKeepsTheOldRowWhileTheCacheGetsTheNew) {
    kelvo::HeroLib& lib = shelltest::freshHeroLib();
    kelvo::HeroLibData data;
    Json::Value first;
    first["hero_version"] = 1;
    first["hero"][0]["id"] = 5;
    first["hero"][0]["name"] = "old";
    // The recorder has to exist before the answer is handled, as it is asked for the line that the
    // handler logs for max_rank 6.
    testsupport::LogRecorder log;
    first["hero"][0]["max_rank"] = 6;
    kelvo::NetGetHeroInfo(&data).netReceiveHandle(first);
    EXPECT_TRUE(log.contains("go to 6"));
    Json::Value second = first;
    second["hero_version"] = 2;
    second["hero"][0]["name"] = "new";
    second["hero"][1]["id"] = 6;
    kelvo::NetGetHeroInfo(&data).netReceiveHandle(second);
    // Within one run the library keeps the first row it got for an id, so hero 5 is still old,
    // while the new hero 6 is added. The file already holds the new rows, which the restart at the
    // end of the test brings out.
    EXPECT_EQ("old", lib.GetHeroInfo(5)->name);
    ASSERT_NE(nullptr, lib.GetHeroInfo(6));
    EXPECT_EQ(0, lib.GetHeroInfo(6)->element_type) << "an absent key reads 0";

    // An empty list reloads the cache; the rows held stay.
    Json::Value empty;
    empty["hero"] = Json::Value(Json::arrayValue);
    kelvo::NetGetHeroInfo(&data).netReceiveHandle(empty);
    EXPECT_EQ("old", lib.GetHeroInfo(5)->name);
    // The empty answer carries no version. The 2 was read from the file, which also shows that the
    // empty list did not overwrite it.
    EXPECT_EQ(2, kelvo::cacheVersionNumber(data.getDocument().getVersion()));

    // A restart: an empty library loads the new rows from the cache.
    kelvo::HeroLib& restarted = shelltest::freshHeroLib();
    kelvo::HeroLibData again;
    ASSERT_TRUE(again.loadHeroLib());
    EXPECT_EQ("2", again.getDocument().getVersion());
    EXPECT_EQ("new", restarted.GetHeroInfo(5)->name);
}

TEST_F(TableCacheTest, NewRowDefaults) {
    kelvo::HeroDB hero;
    // A new row does not start all at 0: element_type begins at 3. readJson sets the member even
    // when its key is absent, so this default does not survive reading.
    EXPECT_EQ(3, hero.element_type);
    EXPECT_EQ(0, hero.id);
    EXPECT_EQ(0, hero.debris_need);
    EXPECT_EQ("", hero.name);
    hero.readJson(Json::Value());
    EXPECT_EQ(0, hero.element_type) << "read from the server, an absent key is 0";
    kelvo::skillConfig skill;
    EXPECT_EQ(0, skill.skill_id);
    // The array has no server key in the field lists above, so nothing but construction is
    // expected to set it here.
    for (int v : skill.extra) EXPECT_EQ(0, v);
}

TEST_F(TableCacheTest, VersionTexts) {
    // Digits are read up to the first other character, so 12abc gives 12, and a sign is allowed.
    // Text that starts with a letter gives 0, and so does 99999999999, which is too large for an
    // int.
    const std::pair<const char*, int> cases[] = {{"", 0},    {"12", 12}, {"12abc", 12},
                                                 {"-3", -3}, {"x1", 0},  {"99999999999", 0}};
    for (const auto& c : cases) EXPECT_EQ(c.second, kelvo::cacheVersionNumber(c.first)) << c.first;
}

// Outside data never throws: each hostile answer reaches every handler.
TEST_F(TableCacheTest, HostileAnswers) {
    const char* answers[] = {
        R"({"hero": "list", "skill": "list", "cost_of_skill_upgrade": 3, "material": {"a": 1}})",
        R"({"hero": [{"id": -1, "rank": -5, "name": {"a": 1}, "max_rank": 1e300}], "hero_version": "7"})",
        R"({"skill": [null, [], {"skill_id": 4000000000, "skill_des": 5, "skill_effect": {"x": null}}]})",
        R"({"cost_of_skill_upgrade": [{"skill_id": null, "material_cost": [1, 2]}], "skill_version": {}})",
        R"({"material": [{"id": true, "des": null, "title": 1.5}], "material_version": 1e40})",
        R"([1, 2, 3])",
        R"(null)",
    };
    for (const char* text : answers) {
        SCOPED_TRACE(text);
        Json::Value answer;
        // The answers must be well formed, so that the handlers really receive the odd types and
        // sizes and not just a failed parse.
        ASSERT_TRUE(Json::Reader().parse(text, answer));
        for (const Table& table : kTables) EXPECT_NO_THROW(writeThroughHandler(table, answer));
    }
    // The file still stems from the second answer, the only one with a real hero list; the others
    // left it alone. A negative id is kept, unlike 0. The value 1e300 does not fit an int and
    // reads as 0.
    kelvo::HeroLib& lib = shelltest::freshHeroLib();
    kelvo::HeroLibData data;
    ASSERT_TRUE(data.loadHeroLib());
    EXPECT_EQ("0", data.getDocument().getVersion()) << "a version that is no number reads 0";
    ASSERT_NE(nullptr, lib.GetHeroInfo(-1));
    EXPECT_EQ(-5, lib.GetHeroInfo(-1)->rank);
    EXPECT_EQ("", lib.GetHeroInfo(-1)->name);
    EXPECT_EQ(0, lib.GetHeroInfo(-1)->max_rank);
}

}  // namespace

namespace {

TEST_F(TableCacheTest, SkillAnswersOnOneAnswer) {
    kelvo::skillTree tree;
    kelvo::skillData skills(&tree);
    kelvo::skillCost costs(&tree);
    Json::Value first;
    first["skill_version"] = 1;
    first["skill"].append(element(kSkillOrder, 1));
    // Three cost rows go into the first file, so that rows left over from it would be noticed
    // after the second answer with its single row.
    for (int i = 1; i <= 3; ++i) first["cost_of_skill_upgrade"].append(element(kCostOrder, i));
    kelvo::NetSkillTable(&skills).netReceiveHandle(first);
    kelvo::NetSkillCost(&costs).netReceiveHandle(first);

    // No skill list: the skill table reloads from its cache; the cost cache
    // is rewritten whole.
    Json::Value second;
    second["skill_version"] = 2;
    second["skill"] = Json::Value(Json::arrayValue);
    second["cost_of_skill_upgrade"].append(element(kCostOrder, 9));
    // The empty list sends the handler to its cache, and this load is what puts skill 1003 into
    // the tree: the first answer had only written it to the file.
    kelvo::NetSkillTable(&skills).netReceiveHandle(second);
    EXPECT_NE(nullptr, tree.getSkillConfigFromTable(std::to_string(intOf(3, 1)).c_str()));
    kelvo::NetSkillCost(&costs).netReceiveHandle(second);

    qk::qkDocument raw("skillcostinfo");
    ASSERT_TRUE(raw.loadWritablePathFile("skillCostFile.data"));
    EXPECT_EQ("2", raw.getVersion());
    // One child under the root shows that the new top trunk replaced the old one and was not added
    // beside it.
    EXPECT_EQ(1, raw.getRoot()->getChildrenCount());
    qk::qkDocTrunk* top = raw.getRoot()->getTrunk(18, 0);
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(1, top->getInt(19, 0, -1));
    // The row has the skill id 9021, from row 9 of the second answer, and no second row follows
    // it.
    EXPECT_EQ(intOf(21, 9), top->getTrunk(20, 0)->getInt(21, 0, -1));
    EXPECT_EQ(nullptr, top->getTrunk(20, 1));
    // The tree is filled from the rewritten file only by this call, since the cost handler too
    // writes without filling it.
    ASSERT_TRUE(costs.loadSkillCost());
    EXPECT_NE(nullptr, tree.getSkillCostFromTable(kelvo::skillTree::costKey(intOf(21, 9), intOf(22, 9)).c_str()));
}

TEST_F(TableCacheTest, SkillRowsWithTheSameIdKeepTheLastRead) {
    Json::Value answer;
    answer["skill_version"] = 1;
    // Two rows share the id 4. Both go into the file, and on loading the later one replaces the
    // earlier, so the tree ends with one entry. The hero library does the opposite and keeps the
    // first.
    answer["skill"][0]["skill_id"] = 4;
    answer["skill"][0]["skill_name"] = "first";
    answer["skill"][1]["skill_id"] = 4;
    answer["skill"][1]["skill_name"] = "last";
    kelvo::skillTree tree;
    kelvo::skillData skills(&tree);
    kelvo::NetSkillTable(&skills).netReceiveHandle(answer);
    ASSERT_TRUE(skills.loadSkillTable());
    EXPECT_EQ(1, tree.getSkillTable()->count());
    EXPECT_EQ("last", tree.getSkillConfigFromTable("4")->skill_name);
    EXPECT_EQ(nullptr, tree.getSkillConfigFromTable("5"));
    EXPECT_EQ("4_2", kelvo::skillTree::costKey(4, 2));
}

// Each row class's members by the server key they come from: the format
// names every member after its key.
template <typename Row>
struct Member {
    const char* key;
    // Exactly one of the two pointers is set, by num() or txt(). It tells expectFilled whether to
    // compare a number or a text.
    int Row::*number;
    std::string Row::*text;
};
template <typename Row>
Member<Row> num(const char* key, int Row::*m) {
    return {key, m, nullptr};
}
template <typename Row>
Member<Row> txt(const char* key, std::string Row::*m) {
    return {key, nullptr, m};
}

int tagOf(const std::vector<Field>& order, const std::string& key) {
    for (const Field& f : order)
        if (key == f.key) return f.tag;
    // A fatal assertion needs a function that returns void, so the failure is only recorded here.
    // The -1 then goes on to the caller, whose comparison fails as well.
    ADD_FAILURE() << "no field " << key;
    return -1;
}

// Every member of the list holds the value element(order, row) gave its key.
template <typename Row>
void expectFilled(const Row& filled, const std::vector<Member<Row>>& members, const std::vector<Field>& order,
                  int row) {
    // The sizes are compared first, as a member missing from the list would otherwise go unchecked
    // without notice. A mismatch ends only this function; the calling test goes on.
    ASSERT_EQ(order.size(), members.size());
    for (const Member<Row>& m : members) {
        const int tag = tagOf(order, m.key);
        // Here m.number is read first and then applied to the row as a pointer to member, so one
        // loop serves every row class.
        if (m.number)
            EXPECT_EQ(intOf(tag, row), filled.*m.number) << m.key;
        else
            EXPECT_EQ(textOf(tag, row), filled.*m.text) << m.key;
    }
}

TEST_F(TableCacheTest, EveryFieldLandsInTheMemberOfItsKeyAndCopiesWhole) {
    using H = kelvo::HeroDB;
    // Each key is paired by hand with the member it must reach, in the order of kHeroOrder to make
    // comparing easy. Only the number of entries is enforced, as tagOf looks keys up by name.
    const std::vector<Member<H>> heroMembers = {
        num("act", &H::act),
        num("active_skill_id", &H::active_skill_id),
        num("after_id", &H::after_id),
        num("debris_need", &H::debris_need),
        num("armor_formula_id", &H::armor_formula_id),
        txt("cost_of_upgrade", &H::cost_of_upgrade),
        num("damage_formula_id", &H::damage_formula_id),
        num("element_type", &H::element_type),
        num("energy_recover_formula_id", &H::energy_recover_formula_id),
        num("exp_formula_id", &H::exp_formula_id),
        num("hp_formula_id", &H::hp_formula_id),
        num("hp_recovery_formula_id", &H::hp_recovery_formula_id),
        num("id", &H::id),
        num("leader_skill_id", &H::leader_skill_id),
        num("max_level", &H::max_level),
        num("hero_price", &H::hero_price),
        num("cost", &H::cost),
        num("hero_group", &H::hero_group),
        txt("name", &H::name),
        txt("pic_res", &H::pic_res),
        txt("hero_phras", &H::hero_phras),
        txt("hero_provenance", &H::hero_provenance),
        txt("pic_hero", &H::pic_hero),
        num("rank", &H::rank),
        num("max_rank", &H::max_rank),
        num("rank_type", &H::rank_type),
        txt("title", &H::title),
    };
    using S = kelvo::skillConfig;
    const std::vector<Member<S>> skillMembers = {
        num("skill_id", &S::skill_id),         txt("skill_name", &S::skill_name),
        txt("skill_des", &S::skill_des),       txt("skill_effect_des", &S::skill_effect_des),
        txt("skill_effect", &S::skill_effect), num("max_lv", &S::max_lv),
        num("skill_cost", &S::skill_cost),     num("act_cost", &S::act_cost),
        num("skill_group", &S::skill_group),   num("skill_cd", &S::skill_cd),
        num("cg_type", &S::cg_type),           txt("skill_icon", &S::skill_icon),
        num("skill_type", &S::skill_type),     num("skill_limit", &S::skill_limit),
    };
    using C = kelvo::skillCostConfig;
    const std::vector<Member<C>> costMembers = {num("skill_id", &C::skill_id), num("skill_level", &C::skill_level),
                                                txt("material_cost", &C::material_cost)};
    using M = kelvo::MaterialConfig;
    const std::vector<Member<M>> materialMembers = {num("id", &M::id),
                                                    txt("material_pic", &M::material_pic),
                                                    txt("material_name", &M::material_name),
                                                    txt("des", &M::des),
                                                    txt("title", &M::title),
                                                    num("type", &M::type),
                                                    num("attr_type", &M::attr_type)};

    Json::Value answer;
    answer["hero_version"] = answer["skill_version"] = answer["material_version"] = 4;
    answer["hero"].append(element(kHeroOrder, 3));
    answer["skill"].append(element(kSkillOrder, 3));
    answer["cost_of_skill_upgrade"].append(element(kCostOrder, 3));
    answer["material"].append(element(kMaterialOrder, 3));

    // From the server element.
    kelvo::HeroDB fromElement;
    // readJson is tested directly first. If only the checks after the cache fail, the fault lies
    // in writing or loading and not in the mapping from server keys.
    fromElement.readJson(answer["hero"][0]);
    expectFilled(fromElement, heroMembers, kHeroOrder, 3);
    kelvo::skillConfig skillFromElement;
    skillFromElement.readJson(answer["skill"][0]);
    expectFilled(skillFromElement, skillMembers, kSkillOrder, 3);

    // From the caches, through each handler and loader.
    for (const Table& table : kTables) writeThroughHandler(table, answer);
    // The handler has filled the previous library from the answer. The new one can get hero 3007
    // only from the file.
    kelvo::HeroLib& heroes = shelltest::freshHeroLib();
    kelvo::HeroLibData heroData;
    ASSERT_TRUE(heroData.loadHeroLib());
    const kelvo::HeroDB* hero = heroes.GetHeroInfo(intOf(7, 3));
    ASSERT_NE(nullptr, hero);
    expectFilled(*hero, heroMembers, kHeroOrder, 3);
    kelvo::skillTree skills;
    kelvo::skillData skillFile(&skills);
    kelvo::skillCost costFile(&skills);
    ASSERT_TRUE(skillFile.loadSkillTable());
    ASSERT_TRUE(costFile.loadSkillCost());
    const kelvo::skillConfig* skill = skills.getSkillConfigFromTable(std::to_string(intOf(3, 3)).c_str());
    ASSERT_NE(nullptr, skill);
    expectFilled(*skill, skillMembers, kSkillOrder, 3);
    const kelvo::skillCostConfig* cost =
        skills.getSkillCostFromTable(kelvo::skillTree::costKey(intOf(21, 3), intOf(22, 3)).c_str());
    ASSERT_NE(nullptr, cost);
    expectFilled(*cost, costMembers, kCostOrder, 3);
    kelvo::CardMaterial& materials = shelltest::freshCardMaterial();
    kelvo::MaterialData materialFile;
    ASSERT_TRUE(materialFile.loadMaterial());
    const kelvo::MaterialConfig* material = materials.getMaterialFromTable(std::to_string(intOf(66, 3)).c_str());
    ASSERT_NE(nullptr, material);
    expectFilled(*material, materialMembers, kMaterialOrder, 3);

    // A copy has every field and is an object of its own; an assignment keeps
    // the target's count.
    kelvo::HeroDB copy(*hero);
    expectFilled(copy, heroMembers, kHeroOrder, 3);
    // The count belongs to the object, not to its data: the copy starts at 1 whatever the count of
    // the hero in the library.
    EXPECT_EQ(1u, copy.retainCount());
    // HeroDB has a data member id that hides the base class function of the same name, so the
    // object's own id needs the qualified call.
    EXPECT_NE(hero->engine::Object::id(), copy.engine::Object::id());
    kelvo::skillConfig assigned;
    // Raised to 2 so that the target differs from a newly made object. Had the assignment replaced
    // the count or started it again at 1, the check for 2 would fail.
    assigned.retain();
    assigned = *skill;
    expectFilled(assigned, skillMembers, kSkillOrder, 3);
    EXPECT_EQ(2u, assigned.retainCount());
    // Gives back the extra count before the object, which lives on the stack, goes out of scope.
    assigned.release();
}

// One row of each cache as bytes, written down once: the writer's format
// may not drift, whatever its layout tables look like.
TEST_F(TableCacheTest, OneRowOfEachCacheKeepsItsBytes) {
    // The other tests build their expected bytes with helper code, which could change together
    // with the writer. These texts are fixed, so a change in header, tags, order or number format
    // shows up here. They hold for version 12 and row 1 of element(), and must be replaced if
    // either function or the field lists change.
    const struct {
        const char* table;
        const char* hex;
    } golden[] = {
        {"skill cost",
         "73 6b 69 6c 6c 63 6f 73 74 69 6e 66 6f 00 02 31 32 01 00 00 00 01 12 00 "
         "00 00 02 00 00 00 02 13 00 00 00 01 00 00 00 01 14 00 00 00 03 00 00 00 "
         "02 15 00 00 00 fd 03 00 00 02 16 00 00 00 fe 03 00 00 05 17 00 00 00 05 "
         "74 32 33 72 31"},
        {"material",
         "6d 61 74 65 72 69 61 6c 49 6e 66 6f 00 02 31 32 01 00 00 00 01 3f 00 00 "
         "00 02 00 00 00 02 40 00 00 00 01 00 00 00 01 41 00 00 00 07 00 00 00 02 "
         "42 00 00 00 2a 04 00 00 05 43 00 00 00 05 74 36 37 72 31 05 44 00 00 00 "
         "05 74 36 38 72 31 05 45 00 00 00 05 74 36 39 72 31 05 46 00 00 00 05 74 "
         "37 30 72 31 02 47 00 00 00 2f 04 00 00 02 48 00 00 00 30 04 00 00"},
    };
    for (const auto& g : golden) {
        SCOPED_TRACE(g.table);
        const Table* table = nullptr;
        // The entry is found by name and not by index, so the order of kTables does not matter
        // here. A name that fits none leaves the pointer null and ends the test at the assertion.
        for (const Table& t : kTables)
            if (std::string(t.name) == g.table) table = &t;
        ASSERT_NE(nullptr, table);
        Json::Value answer;
        answer[table->versionKey] = 12;
        answer[table->listKey].append(element(*table->order, 1));
        writeThroughHandler(*table, answer);
        // The texts must follow the output style of testsupport::hex, pairs in lower case with
        // single blanks, as plain strings are compared.
        EXPECT_EQ(g.hex, testsupport::hex(fileBytes(table->file)));
    }
}

}  // namespace
