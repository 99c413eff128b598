// A fight manager between tests: reset outside the fight scene, both sides
// cleared, the journal, the trace and the events recorded, skill rows from
// a table of the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Classes/fight/FightValueSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "fight/model/FightMgr.h"
#include "shell/GameSingleton.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SkillTree.h"
#include "shell/Subject.h"
#include "base/qkAvlTree.h"
#include "stubs/StubJournal.h"

namespace fighttest {

// Every event as "id arg", and what a test runs on one of them.
class EventLog : public Observer {
public:
    void OnNotify(int id, long arg) override {
        lines.push_back(std::to_string(id) + " " + std::to_string(arg));
        if (onEvent) onEvent(id, arg);
    }
    std::vector<std::string> lines;
    std::function<void(int, long)> onEvent;
};

class FlowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kelvo::SetFightTraceSink(collect, &traces);
        mgr->Reset();
        for (int side = 0; side < kelvo::kFightSides; ++side) {
            kelvo::FIGHT_INFO& info = mgr->GetFightInfo(side);
            info = kelvo::FIGHT_INFO();
        }
        mgr->SetFightResultType(0);
        mgr->AddObserver(&events);
        freshJournal();
    }
    // An empty journal and a fresh game singleton; answers are forgotten
    // too, but for the tables.
    void freshJournal() {
        stubs::resetJournal();
        // The new singleton's holders get the rows of the old one's.
        qk::qkAVLTree skillRows;
        qk::qkAVLTree cards;
        skillRows.initWithTree(skills().getSkillTable());
        cards.initWithTree(storage().heroTree);
        kelvo::GameSingleton::purgeGameSingleton();
        skills().getSkillTable()->initWithTree(&skillRows);
        storage().heroTree->initWithTree(&cards);
    }
    void TearDown() override {
        mgr->DelObserver(&events);
        kelvo::SetFightTraceSink(nullptr, nullptr);
        for (int side = 0; side < kelvo::kFightSides; ++side) mgr->GetFightInfo(side) = kelvo::FIGHT_INFO();
        stubs::resetJournal();
        kelvo::GameSingleton::purgeGameSingleton();
        mgr->Reset();
        engine::AutoreleasePool::current().drain();
    }
    static void collect(const char* text, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(text);
    }
    void addSkill(int id, const std::string& effect, int type) {
        kelvo::skillConfig row;
        row.skill_id = id;
        row.skill_effect = effect;
        row.skill_type = type;
        skills().addSkillTable(kelvo::skillTree::skillKey(id).c_str(), &row);
    }
    kelvo::BagDB* addCard(int id, int slot, double hp, double armor, int act) {
        kelvo::BagDB* card = kelvo::BagDB::create();
        card->id = id;
        card->hero_id = 100 + id;
        card->slot_id = slot;
        card->hp = hp;
        card->armor = armor;
        card->act = act;
        card->heroDB.leader_skill_id = 3000 + id;
        card->leader_skill_level = id;
        storage().setHeroInStorage(std::to_string(id).c_str(), card);
        return card;
    }
    // Journal lines that begin with the text.
    static std::vector<std::string> linesOf(const std::string& head) {
        std::vector<std::string> found;
        for (const std::string& line : stubs::journal())
            if (line.rfind(head, 0) == 0) found.push_back(line);
        return found;
    }
    float plain(int side, int attribute, int unit) { return mgr->GetValue(side, attribute, 1, unit); }

    stubs::ScopedJournal journal;
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    static kelvo::skillTree& skills() { return *kelvo::GameSingleton::shareGameSingleton()->getSkillTree(); }
    static kelvo::HeroStorageLib& storage() { return *kelvo::GameSingleton::shareGameSingleton()->getHeroStorageLib(); }
    EventLog events;
    std::vector<std::string> traces;
};

}  // namespace fighttest
