// Support heroes: cards friends lent the player, each good for a number of
// fights; one may stand in a slot of the fighting team.
#pragma once

#include "engine/base/Object.h"
#include "shell/Subject.h"

namespace Json {
class Value;
}
namespace qk {
class qkAVLTree;
}

namespace kelvo {

class BagDB;
class NetHelpList;
class NetHelpSetHeroPos;

class SupportHero : public engine::Object {
public:
    // Every field from a server element (absent: 0).
    void readJson(const Json::Value& element);

    int id = 0;
    int hero_id = 0;
    int slot_id = 0;
    int level = 0;
    int use_num = 0;
    int exp = 0;
    int act = 0;
    double hp = 0;
    double hp_recovery = 0;
    double energy_recovery = 0;
    double damage = 0;
    double armor = 0;
    int active_skill_level = 0;
    int leader_skill_level = 0;
    int help_friend_id = 0;
};

class SupportBag : public engine::Object, public Subject {
public:
    SupportBag();
    ~SupportBag() override;
    SupportBag(const SupportBag&) = delete;
    SupportBag& operator=(const SupportBag&) = delete;

    virtual qk::qkAVLTree* getSupportHeroTree() { return m_table; }

    void AddSupportHeroes(const Json::Value& list);
    // {"type", "data"}: 2 removes ids, 3 sets uses (0 removes), others set
    // uses by decimal member names.
    void UpdateSupportHeroes(const Json::Value& change);
    void DecSupportHeroes(const Json::Value& ids);
    void DelSupportHeroes(const Json::Value& ids);
    void DelSupportHero(int id);
    void ClearSupportHero();
    SupportHero* GetSupportHeroInfo(int id) const;

    void SetFightSlotInfo(int slot, int id);
    int GetFightId() const { return m_fightId; }
    int GetFightSlot() const { return m_fightSlot; }
    void SetSelectHero(int id);
    BagDB* GetSelectBagDB() const { return m_selected; }
    void FillBagDBwithSupportHero(BagDB* card, const SupportHero* hero) const;
    // A new autoreleased card of the support hero in the fighting team, or null.
    BagDB* CreateFightBagDB() const;

    void RequestInfo();
    void RequestSetHeroPos(int slot, int id);
    // Rebuilds the support screen (scene 7) when it is running.
    void UpdateSceneView();

private:
    qk::qkAVLTree* m_table;
    int m_fightSlot = 0;
    int m_fightId = 0;
    BagDB* m_selected;
    NetHelpList* m_listMessage;
    NetHelpSetHeroPos* m_positionMessage;
};

}  // namespace kelvo
