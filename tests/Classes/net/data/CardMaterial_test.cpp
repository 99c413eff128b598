/*
 * Tests how material counts from the server are split between a material store and the shared
 * fragment manager, and what follows when fragments are turned into a hero. Ids above 9999 with a
 * positive count go to the manager, which notifies its observers; the other counts stay in the
 * store's own tree, keyed by the id as text. The manager is a singleton, so the fixture resets it
 * around each test and watches it through an observer. Calls into stubbed classes are read back
 * from a journal.
 */
#include <gtest/gtest.h>

#include "Classes/shell/NavigationTestSupport.h"

#include <json/json.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "base/qkAvlTree.h"
#include "engine/base/AutoreleasePool.h"
#include "net/data/CardMaterial.h"
#include "net/data/FragmentMgr.h"
#include "net/data/HeroLib.h"
#include "shell/GameSingleton.h"
#include "shell/Subject.h"
#include "stubs/StubJournal.h"
#include "Classes/shell/SingletonHolders.h"

namespace {

// Keeps each notification as "id:arg", so a test can check both how many came and what they
// carried.
class Counter : public Observer {
public:
    void OnNotify(int id, long arg) override { events.push_back(std::to_string(id) + ":" + std::to_string(arg)); }
    std::vector<std::string> events;
};

class CardMaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        kelvo::CFragmentMgr::GetInstance()->Reset();
        kelvo::CFragmentMgr::GetInstance()->AddObserver(&m_counter);
    }
    // The manager outlives the fixture, so the observer has to be taken off before m_counter is
    // destroyed; otherwise the manager would be left with a dangling pointer. Draining the pool
    // last frees autoreleased objects before the next test.
    void TearDown() override {
        kelvo::CFragmentMgr::GetInstance()->DelObserver(&m_counter);
        kelvo::CFragmentMgr::GetInstance()->Reset();
        engine::AutoreleasePool::current().drain();
    }
    // Builds the list in the server's shape: {{7, 2}} becomes [{"material_id": 7, "num": 2}].
    static Json::Value counts(const std::vector<std::pair<int, int>>& rows) {
        Json::Value list(Json::arrayValue);
        for (const auto& r : rows) {
            Json::Value e;
            e["material_id"] = r.first;
            e["num"] = r.second;
            list.append(e);
        }
        return list;
    }
    stubs::ScopedJournal m_journal;
    Counter m_counter;
    kelvo::CardMaterial m_materials;
};

TEST_F(CardMaterialTest, UpdateMaterialNumCases) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> rows;
        std::vector<std::pair<int, int>> fragments;       // after
        std::vector<std::pair<std::string, int>> counts;  // after
        size_t notifications;
    };
    // The second case relies on the first: fragment 10023 is held with 5, and a count of 0 then
    // removes it from the manager, leaves a zero row in the store and notifies nobody. Keep these
    // two cases together and in this order.
    const Case cases[] = {
        {"a fragment", {{10023, 5}}, {{10023, 5}}, {}, 1},
        {"the same fragment spent", {{10023, 0}}, {}, {{"10023", 0}}, 0},
        {"an ordinary material", {{7, 2}}, {}, {{"7", 2}}, 0},
        {"the boundary id 9999", {{9999, 3}}, {}, {{"9999", 3}}, 0},
        {"two fragments and a material", {{10001, 1}, {3, 4}, {10002, 2}}, {{10001, 1}, {10002, 2}}, {{"3", 4}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kelvo::CardMaterial materials;
        stubs::resetJournal();
        // Resetting before the spent case would leave no fragment to remove, and its empty
        // expectation would hold without proving anything.
        if (std::string(c.name) != "the same fragment spent") kelvo::CFragmentMgr::GetInstance()->Reset();
        // Cleared after the reset, so that a notification raised by the reset itself is not
        // counted for this case.
        m_counter.events.clear();
        materials.UpdateMaterialNum(counts(c.rows));
        std::vector<std::pair<int, int>> fragments;
        for (const auto& f : kelvo::CFragmentMgr::GetInstance()->GetAllInfo())
            fragments.push_back({f.second.id, f.second.count});
        EXPECT_EQ(c.fragments, fragments);
        EXPECT_EQ(static_cast<int>(c.counts.size()), materials.getMaterialCounts()->count());
        for (const auto& count : c.counts) {
            const kelvo::MaterialConfig* row = materials.getMaterialFromTree(count.first.c_str());
            ASSERT_NE(nullptr, row);
            EXPECT_EQ(count.second, row->num);
        }
        // Notification is per update, not per fragment: the last case stores two fragments and
        // expects 1.
        EXPECT_EQ(c.notifications, m_counter.events.size());
        // A stored count of the PvP ticket (material 7) refreshes the PvP buttons.
        size_t tickets = 0;
        for (const auto& count : c.counts) tickets += count.first == "7";
        const std::vector<std::string> journal = stubs::journal();
        EXPECT_EQ(tickets, static_cast<size_t>(
                               std::count(journal.begin(), journal.end(), "PvpRankMgr::updateMainLayerBtnStates")));
        if (c.notifications) {
            EXPECT_EQ("0:0", m_counter.events.front());
        }
    }
}

TEST_F(CardMaterialTest, CountsReplaceAndHostileListsAreIgnored) {
    m_materials.UpdateMaterialNum(counts({{7, 2}}));
    m_materials.UpdateMaterialNum(counts({{7, 9}}));
    EXPECT_EQ(1, m_materials.getMaterialCounts()->count());
    EXPECT_EQ(9, m_materials.getMaterialFromTree("7")->num);
    Json::Value hostile;
    // The entries cover null, a bare string, an id given as text with an object for its count, and
    // a number far beyond int.
    Json::Reader().parse(R"([null, "x", {"material_id": "7", "num": {}}, {"material_id": 1e30}])", hostile);
    EXPECT_NO_THROW(m_materials.UpdateMaterialNum(hostile));
    EXPECT_NO_THROW(m_materials.UpdateMaterialNum(Json::Value("not a list")));
    // The result is dereferenced directly, so a row under "0" must exist: bad ids are stored there
    // instead of being dropped.
    EXPECT_EQ(0, m_materials.getMaterialFromTree("0")->num) << "unreadable ids read 0";
    m_materials.clearCounts();
    EXPECT_EQ(0, m_materials.getMaterialCounts()->count());
}

TEST_F(CardMaterialTest, AddMaterialKeepsCopiesAndHandsFragmentsOver) {
    kelvo::MaterialConfig row;
    row.id = 12;
    row.num = 3;
    row.material_name = "ore";
    // Changing row.num to 4 afterwards must not show in the store, which still reads 3. The caller
    // therefore keeps ownership of the row and may reuse it.
    EXPECT_TRUE(m_materials.addMaterial(12, &row));
    row.num = 4;
    EXPECT_EQ(3, m_materials.getMaterialFromTree("12")->num) << "a copy is stored";
    EXPECT_EQ("ore", m_materials.getMaterialFromTree("12")->material_name);

    kelvo::MaterialConfig fragment;
    fragment.id = 20001;
    fragment.num = 2;
    // False here means "not stored in this tree", not that the fragment was lost: the manager
    // holds it with count 2. A null row also gives false, so the result alone does not tell the
    // two apart.
    EXPECT_FALSE(m_materials.addMaterial(20001, &fragment));
    EXPECT_EQ(nullptr, m_materials.getMaterialFromTree("20001"));
    ASSERT_NE(nullptr, kelvo::CFragmentMgr::GetInstance()->GetInfo(20001));
    EXPECT_EQ(2, kelvo::CFragmentMgr::GetInstance()->GetInfo(20001)->count);
    EXPECT_FALSE(m_materials.addMaterial(1, nullptr));
    EXPECT_FALSE(m_materials.addMaterialInTree(1, nullptr));

    EXPECT_TRUE(m_materials.addMaterialTable("12", &row));
    EXPECT_EQ(4, m_materials.getMaterialFromTable("12")->num);
    EXPECT_EQ(nullptr, m_materials.getMaterialFromTable("13"));
    kelvo::MaterialConfig* own = kelvo::MaterialConfig::create();
    // Unlike addMaterialTable, this stores the given pointer itself. It replaces the entry already
    // under "12", so the count stays 1.
    EXPECT_TRUE(m_materials.addMaterialInTableTree("12", own));
    EXPECT_EQ(own, m_materials.getMaterialFromTable("12"));
    EXPECT_EQ(1, m_materials.getMaterialInTable()->count());
}

TEST_F(CardMaterialTest, SynthesisNeedAndEffect) {
    kelvo::CFragmentMgr* mgr = kelvo::CFragmentMgr::GetInstance();
    kelvo::HeroLib& lib = shelltest::freshHeroLib();
    // With no hero row the need is INT_MAX, so no real fragment count can reach it. Id 6 below has
    // no row either and gives the same number, 2147483647.
    EXPECT_EQ(INT_MAX, mgr->GetSyntheticNeed(5)) << "no hero row";
    kelvo::HeroDB* hero = kelvo::HeroDB::create();
    hero->id = 5;
    hero->debris_need = 40;
    lib.AddHeroInfo(5, hero);
    EXPECT_EQ(40, mgr->GetSyntheticNeed(5));
    EXPECT_EQ(2147483647, mgr->GetSyntheticNeed(6));

    stubs::resetJournal();
    kelvo::GameSingleton::purgeGameSingleton();
    navtest::start({24});
    int stateOnSelect = 0;
    // The final state would not show the order of events, so the hook samples the hero screen's
    // state at the moment OnSelectHero is called. The state must be set before the selection for
    // it to read 4.
    stubs::setCallHook([&](const std::string& line) {
        if (line.rfind("CGalleryMgr::OnSelectHero", 0) == 0)
            stateOnSelect = kelvo::GameSingleton::shareGameSingleton()->getHeroInfoState();
    });
    mgr->ReqSynthetic(5);
    // OnSyntheticSuc takes no id, so it depends on the earlier ReqSynthetic(5) to know which hero
    // was made; the journal line "OnSelectHero 5" shows it.
    mgr->OnSyntheticSuc();
    // The hook refers to the local stateOnSelect, so it must be removed before the test returns.
    stubs::setCallHook(nullptr);
    // The request itself is the synthesis message's (its own tests); the
    // screen reads the gallery's card of the hero.
    EXPECT_EQ((std::vector<std::string>{"CGalleryMgr::OnSelectHero 5", "CGalleryMgr::GetSelectBagDB"}),
              stubs::journal());
    EXPECT_EQ("at 20, 0, 0 back 24", navtest::where()) << "the synthesis screen, pushed";
    EXPECT_EQ(4, stateOnSelect) << "the hero screen opens on the synthesis";
    EXPECT_EQ(2, kelvo::GameSingleton::shareGameSingleton()->GetDBTypeHeroDetail()) << "the gallery's card";
    EXPECT_EQ(5, kelvo::GameSingleton::shareGameSingleton()->GetDetailId());
    kelvo::GameSingleton::purgeGameSingleton();
    EXPECT_EQ(0, mgr->GetInfoCount());
}

}  // namespace
