// The monsters and monster groups of the gate about to be fought, filled
// from the gate answer (and restored from the snapshot "MonsterLib").
#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "net/data/RecordObject.h"
#include "shell/PersistentObject.h"

namespace engine {
class Array;
}
namespace qk {
class qkAVLTree;
}

namespace kelvo {

class MonsterDB : public RecordObject {
public:
    void readJson(const Json::Value& element);

    int monster_id = 0;
    float monster_atk = 0;
    int atk_interval = 0;
    int monster_skill_id = 0;
    int skill_interval = 0;
    int start_round_of_atk = 0;
    int start_round_of_skill = 0;
    int monster_type = 0;
    std::string monster_name;
    std::string pic_res;
};

class MonsterDBConfig : public engine::Object {
public:
    MonsterDB monster;
};

// Not filled from the gate answer.
struct RewardGroup {
    int id = 0;
    engine::Array* items = nullptr;  // not owned
};

class MonsterGroupDB : public engine::Object {
public:
    MonsterGroupDB();
    ~MonsterGroupDB() override;
    MonsterGroupDB(const MonsterGroupDB& other);
    // The id array's objects are shared (retained).
    MonsterGroupDB& operator=(const MonsterGroupDB& other);
    // Every field from a "monster_list" element at position number.
    void readJson(const Json::Value& element, int number);

    engine::Array* monster_ids;  // integer objects, in list order
    float monster_hp = 0;
    float monster_armor = 0;
    RewardGroup reward;
    int group_number = 0;
    int boss_hp_type = 0;
    std::vector<int> boss_site;
    std::string music_res;
    int monster_group_skill_id = 0;
    int bomb_damage_formula = 0;
    int moster_group_skill_start_round = 0;
    int moster_group_skill_interval = 0;
    int damage_conditions_of_combo = 0;
    int damage_conditions_of_eliminate = 0;
};

class MonsterGroupDBConfig : public engine::Object {
public:
    MonsterGroupDB group;
};

class MonsterLib : public engine::Object, public PersistentObject {
public:
    MonsterLib();
    ~MonsterLib() override;
    MonsterLib(const MonsterLib&) = delete;
    MonsterLib& operator=(const MonsterLib&) = delete;

    // Replaces the content with the answer's "monster_table" and
    // "monster_list"; true.
    bool InitWithData(const Json::Value& data) override;
    // Fixed placeholders, not used by the gate flow.
    virtual void load();
    virtual void loadGroup();
    virtual int getMonsterListNum() const { return m_groupCount; }
    virtual void setMonsterListNum(int count) { m_groupCount = count; }

    MonsterDB* getMonster(int monsterId) const;
    MonsterGroupDB* getMonsterGroup(int number) const;
    // A copy under its id or number; one already present keeps its entry.
    void addMonsterWithConfig(const MonsterDBConfig* config);
    void addMonsterGroupWithConfig(const MonsterGroupDBConfig* config);
    void clean();

private:
    int m_groupCount = 0;
    qk::qkAVLTree* m_monsters;
    qk::qkAVLTree* m_groups;
};

// A monster of the library, kept alive while the fight screen holds it.
class Monster : public engine::Object {
public:
    // Not autoreleased: the caller owns the new wrapper.
    static Monster* create(MonsterLib* lib, int monsterId);
    ~Monster() override;
    MonsterDB* getMonsterDB() const { return m_monster; }
    void SetGroupBossFlag(bool boss) { m_boss = boss; }
    bool IsGroupBoss() const { return m_boss; }

private:
    Monster() = default;
    MonsterDB* m_monster = nullptr;
    bool m_boss = false;
};

class MonsterGroup : public engine::Object {
public:
    static MonsterGroup* create(MonsterLib* lib, int number);
    ~MonsterGroup() override;
    MonsterGroupDB* getMonsterGroupDB() const { return m_group; }

private:
    MonsterGroup() = default;
    MonsterGroupDB* m_group = nullptr;
};

}  // namespace kelvo
