// The model behind the gates of the PvE side: the gate list of the current
// source (tutorial map, a map point of an area, the pass-gift map), the
// selection, the bosses the server sent, the gate dialog, and the friends'
// scores per gate and in total with the player's rank among them. One
// process-wide object (Singleton<DungeonInfoMgr>), never destroyed; main
// thread only.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Json {
class Value;
}

namespace kelvo {

struct GatePointConfig;
class SelectGateLayer;
class WorldScrollLayer;
class NetFriendSendEnergy;
class NetPassBossInfo;
class NetOnAddFriendPass;
class NetOnFriendPassUpdate;

// One friend's score: in total, or on one gate.
struct DUNGEONINFO {
    int icon_id = 0;  // the hero id of the friend's icon
    int level = 0;
    int role_id = 0;
    int score = 0;
    bool isSend = true;  // energy already sent (totals only; false on gates)
    std::string name;
};
// Highest score first (sorted unstably: equal scores in no fixed order).
bool CmpPoints(const DUNGEONINFO& a, const DUNGEONINFO& b);

// One gate's boss.
struct BOSSINFO {
    int monster_skill_id = 0;
    int monster_id = 0;  // 0: no boss known
    int monster_type = 0;
    int pass_id = 0;
    int monster_armor = 0;
    std::string pic_res;
    std::string monster_name;
};
// Smallest pass id first.
bool CmpGate(const GatePointConfig* a, const GatePointConfig* b);

class DungeonInfoMgr {
public:
    // The Singleton<DungeonInfoMgr> object.
    static DungeonInfoMgr* GetInstance();
    DungeonInfoMgr();
    DungeonInfoMgr(const DungeonInfoMgr&) = delete;
    DungeonInfoMgr& operator=(const DungeonInfoMgr&) = delete;

    // Registers the message objects' routes with the current network
    // manager (again after a new one; a route holds one delegate).
    void registerRoutes();
    // Rank and recorded rank 1, the friend scores emptied (at every login).
    // The boss list and the gate list stay.
    void reset();

    // ---- gates ----
    // Rebuilds the gate list for the source mode (getDifferentGate).
    void InitialGateInfo();
    // The gate list, the selection, and the bosses of every gate asked for.
    void c2s_boss();
    // The boss reply: its records appended; the dialog opened (on the world
    // map only) or refreshed.
    void s2c_boss(const Json::Value& reply);
    // The selected gate's boss asked for when it is not known yet.
    void c2s_pass();
    // The selection one gate on (next) or back, while the dialog's strip is
    // still.
    void passMove(bool next);
    // The gates (borrowed: valid until the list is rebuilt or cleared).
    const std::vector<GatePointConfig*>& getGateInfo() const { return m_gates; }
    int getSelectPass() const { return m_select; }
    int getMaxSelect() const { return m_maxSelect; }
    // The selected gate's boss; an empty record when none has come.
    BOSSINFO getBossInfo() const;
    // Every boss record, in arrival order (lookups take the first of a pass).
    const std::vector<BOSSINFO>& getBossList() const { return m_bosses; }
    // The selected gate's boss picture, or "".
    std::string getBossIcon() const;
    // (earned, maximum) stars of a map point of the current world.
    std::pair<int, int> getAreaAspr(int pointId);
    // The settlement score of the gate just fought; 0 for a value the
    // formula gives out of int's range.
    int getAspt();

    // ---- friends ----
    void recordRank();
    // The rank after the fight; true when it rose.
    bool isDisplayRankChange();
    int getRank() const { return m_rank; }
    const std::vector<DUNGEONINFO>& getFriendRank() const { return m_totals; }
    const std::map<int, std::vector<DUNGEONINFO>>& getDungeonInfo() const { return m_perGate; }
    // The friend list reply's "friend_pass" (per gate) and "total_pass".
    void s2c_rank(const Json::Value& friendPass);
    void s2c_total(const Json::Value& totalPass);
    // Pushes: a new friend's scores; a friend's better gate score.
    void s2c_add(const Json::Value& push);
    void s2c_update(const Json::Value& push);
    // Drops a friend who is no friend any more from the score lists.
    void delFriendInfo(int roleId);
    // The energy gift to the friend at index of the totals (none outside them).
    void c2s_send(int index);

    // ---- screens ----
    // The world map that opened the area (borrowed; its destructor forgets it).
    void setWorldScene(WorldScrollLayer* layer) { m_worldLayer = layer; }
    void forgetWorldScene(WorldScrollLayer* layer);
    // Out of the area on the remembered world map; storage state 16.
    void toWorldLayer();
    // Closes the open dialog and forgets it.
    void clearGateLayer();
    // Closes the dialog and opens a fresh one when the list has gates.
    void updateGateLayer();
    // Forgets the dialog without closing it, when it is the one remembered.
    void setNullptr(SelectGateLayer* layer);
    SelectGateLayer* getGateLayer() const { return m_gateLayer; }
    // Empties the gate list.
    void clearGateInfo();

private:
    const BOSSINFO* selectedBoss() const;
    void openGateLayer();
    void rememberGateLayer(SelectGateLayer* layer);
    int rankOnSelectedGate() const;

    int m_rank = 1;
    int m_recordedRank = 1;
    int m_maxSelect = -1;
    int m_select = -1;
    bool m_reselect = true;
    std::vector<BOSSINFO> m_bosses;
    std::pair<int, int> m_areaStars{0, 0};
    std::map<int, std::vector<DUNGEONINFO>> m_perGate;
    std::vector<DUNGEONINFO> m_totals;
    std::vector<GatePointConfig*> m_gates;   // retained
    SelectGateLayer* m_gateLayer = nullptr;  // retained while remembered
    WorldScrollLayer* m_worldLayer = nullptr;
    NetFriendSendEnergy* m_sendEnergy;
    NetPassBossInfo* m_bossInfo;
    NetOnAddFriendPass* m_addFriendPass;
    NetOnFriendPassUpdate* m_friendPassUpdate;
};

}  // namespace kelvo
