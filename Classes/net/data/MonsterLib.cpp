/*
 * Holds the monsters and groups of one gate in two trees keyed by number, and hands out wrappers
 * that keep single records alive. InitWithData empties both trees, then parses each element into a
 * temporary config whose copy goes into a tree. Groups are numbered by their place in the list,
 * and a group refers to its monsters by integer id only. Monster and MonsterGroup retain the
 * record they find, so a later clean does not destroy it under them.
 */
#include "net/data/MonsterLib.h"

#include <json/json.h>

#include "base/qkAvlTree.h"
#include "engine/base/Array.h"
#include "net/data/IntegerObject.h"
#include "net/ReplyRead.h"
#include "shell/text/Utility.h"

namespace kelvo {

void MonsterDB::readJson(const Json::Value& element) {
    monster_id = replyInt(element, "monster_id");
    monster_atk = static_cast<float>(replyInt(element, "monster_atk"));
    atk_interval = replyInt(element, "atk_interval");
    monster_skill_id = replyInt(element, "monster_skill_id");
    skill_interval = replyInt(element, "skill_interval");
    start_round_of_atk = replyInt(element, "start_round_of_atk");
    start_round_of_skill = replyInt(element, "start_round_of_skill");
    monster_type = replyInt(element, "monster_type");
    monster_name = replyText(element, "monster_name");
    pic_res = replyText(element, "pic_res");
}

MonsterGroupDB::MonsterGroupDB() : monster_ids(new engine::Array()) {}

MonsterGroupDB::~MonsterGroupDB() { monster_ids->release(); }

// The array must exist before the assignment, which empties and refills it. The base is built anew
// instead of being copied from the other object.
MonsterGroupDB::MonsterGroupDB(const MonsterGroupDB& other) : engine::Object(), monster_ids(new engine::Array()) {
    *this = other;
}

MonsterGroupDB& MonsterGroupDB::operator=(const MonsterGroupDB& other) {
    // Without this check the clearing below would empty the very array that is about to be copied.
    if (this == &other) return *this;
    monster_ids->removeAllObjects();
    for (unsigned int i = 0; i < other.monster_ids->count(); ++i)
        monster_ids->addObject(other.monster_ids->objectAtIndex(i));
    monster_hp = other.monster_hp;
    monster_armor = other.monster_armor;
    // Copies the items pointer as well, so both groups then refer to the same array, which neither
    // owns.
    reward = other.reward;
    group_number = other.group_number;
    boss_hp_type = other.boss_hp_type;
    boss_site = other.boss_site;
    music_res = other.music_res;
    monster_group_skill_id = other.monster_group_skill_id;
    bomb_damage_formula = other.bomb_damage_formula;
    moster_group_skill_start_round = other.moster_group_skill_start_round;
    moster_group_skill_interval = other.moster_group_skill_interval;
    damage_conditions_of_combo = other.damage_conditions_of_combo;
    damage_conditions_of_eliminate = other.damage_conditions_of_eliminate;
    return *this;
}

void MonsterGroupDB::readJson(const Json::Value& element, int number) {
    group_number = number;
    monster_armor = static_cast<float>(replyInt(element, "monster_armor"));
    // Read as unsigned so that values above 2147483647 fit. The float holds whole numbers exactly
    // only up to 16777216; larger ones may be rounded.
    monster_hp = static_cast<float>(replyUInt(element, "monster_hp"));
    boss_hp_type = replyInt(element, "boss_hp_type");
    boss_site = StringSplitInt(replyText(element, "boss_site").c_str(), " ");
    music_res = replyText(element, "music_res");
    monster_group_skill_id = replyInt(element, "monster_group_skill_id");
    bomb_damage_formula = replyInt(element, "bomb_damage_formula");
    moster_group_skill_start_round = replyInt(element, "moster_group_skill_start_round");
    moster_group_skill_interval = replyInt(element, "moster_group_skill_interval");
    damage_conditions_of_combo = replyInt(element, "damage_conditions_of_combo");
    damage_conditions_of_eliminate = replyInt(element, "damage_conditions_of_eliminate");
    // Cleared first so that reading into a used record does not append to its old ids. If
    // "monster_ids" is not an array, the group ends up with no monsters.
    monster_ids->removeAllObjects();
    const Json::Value& ids = replyMember(element, "monster_ids");
    if (ids.isArray())
        for (const Json::Value& id : ids) monster_ids->addObject(IntegerObject::create(replyAsInt(id)));
}

MonsterLib::MonsterLib()
    : PersistentObject("MonsterLib"), m_monsters(new qk::qkAVLTree()), m_groups(new qk::qkAVLTree()) {}

MonsterLib::~MonsterLib() {
    m_monsters->release();
    m_groups->release();
}

bool MonsterLib::InitWithData(const Json::Value& data) {
    // Must come first: the add methods refuse a key already present, so records of the previous
    // gate would otherwise win over the new ones.
    clean();
    const Json::Value& table = replyMember(data, "monster_table");
    if (table.isArray()) {
        for (const Json::Value& element : table) {
            MonsterDBConfig config;
            config.monster.readJson(element);
            addMonsterWithConfig(&config);
        }
    }
    const Json::Value& list = replyMember(data, "monster_list");
    setMonsterListNum(replyListSize(data, "monster_list"));
    for (int n = 0; n < getMonsterListNum(); ++n) {
        MonsterGroupDBConfig config;
        // The position serves as the group number, so the third element becomes group 2 and no two
        // elements share a key.
        config.group.readJson(list[static_cast<Json::ArrayIndex>(n)], n);
        addMonsterGroupWithConfig(&config);
    }
    return true;
}

void MonsterLib::load() {
    MonsterDBConfig config;
    config.monster.monster_id = 0;
    config.monster.monster_atk = 10;
    config.monster.atk_interval = 1;
    config.monster.pic_res = "monster1.png";
    addMonsterWithConfig(&config);
}

// The three zero ids refer to the monster that load() adds under id 0. Neither method clears the
// trees, so an entry already stored under 0 stays.
void MonsterLib::loadGroup() {
    MonsterGroupDBConfig config;
    config.group.group_number = 0;
    for (int i = 0; i < 3; ++i) config.group.monster_ids->addObject(IntegerObject::create(0));
    config.group.monster_hp = 30;
    config.group.monster_armor = 1;
    addMonsterGroupWithConfig(&config);
}

// addMonsterWithConfig applies the same cast, so a negative id still finds its entry: -1 becomes
// 4294967295 both times. The result is borrowed and null for an unknown id.
MonsterDB* MonsterLib::getMonster(int monsterId) const {
    return static_cast<MonsterDB*>(m_monsters->searchObject(static_cast<unsigned int>(monsterId)));
}

MonsterGroupDB* MonsterLib::getMonsterGroup(int number) const {
    return static_cast<MonsterGroupDB*>(m_groups->searchObject(static_cast<unsigned int>(number)));
}

void MonsterLib::addMonsterWithConfig(const MonsterDBConfig* config) {
    // The first record under an id wins; a later duplicate in the table is dropped.
    if (!config || getMonster(config->monster.monster_id)) return;
    MonsterDB* copy = new MonsterDB(config->monster);
    m_monsters->addObject(static_cast<unsigned int>(copy->monster_id), copy);
    // Drops the creation reference; from here the tree keeps the copy alive.
    copy->release();
}

void MonsterLib::addMonsterGroupWithConfig(const MonsterGroupDBConfig* config) {
    if (!config || getMonsterGroup(config->group.group_number)) return;
    MonsterGroupDB* copy = new MonsterGroupDB(config->group);
    m_groups->addObject(static_cast<unsigned int>(copy->group_number), copy);
    copy->release();
}

void MonsterLib::clean() {
    m_monsters->clear();
    m_groups->clear();
}

// A wrapper comes back even when the library is null or the id unknown; its getMonsterDB() is then
// null, so callers must check that and not the wrapper.
Monster* Monster::create(MonsterLib* lib, int monsterId) {
    Monster* monster = new Monster();
    monster->m_monster = lib ? lib->getMonster(monsterId) : nullptr;
    if (monster->m_monster) monster->m_monster->retain();
    return monster;
}

Monster::~Monster() {
    if (m_monster) m_monster->release();
}

// As with Monster, the wrapper is not autoreleased and may hold a null record.
MonsterGroup* MonsterGroup::create(MonsterLib* lib, int number) {
    MonsterGroup* group = new MonsterGroup();
    group->m_group = lib ? lib->getMonsterGroup(number) : nullptr;
    if (group->m_group) group->m_group->retain();
    return group;
}

MonsterGroup::~MonsterGroup() {
    if (m_group) m_group->release();
}

}  // namespace kelvo
