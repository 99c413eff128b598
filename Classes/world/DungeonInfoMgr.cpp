/*
 * Turns server messages and scene data into the gate list, the boss records and the friend scores
 * that the gate dialog shows. c2s_boss rebuilds and sorts the list, fixes the selection and
 * requests the bosses; s2c_boss stores the answer and then refreshes the open dialog or opens one.
 * The selection is an index into the sorted list, and boss lookup, stepping and ranking all go
 * through it, so a rebuild can change which gate it means. Friend scores arrive whole through
 * s2c_rank and s2c_total and are then changed in place by the pushes. For a rank change to show,
 * recordRank has to run before the new score arrives and isDisplayRankChange after it.
 */
#include "world/DungeonInfoMgr.h"

#include <json/value.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/base/Macros.h"
#include "fight/model/FightMgr.h"
#include "formulas/Formula.h"
#include "net/NetFamily.h"
#include "net/ReplyRead.h"
#include "net/data/SceneData.h"
#include "net/messages/NetFriendSendEnergy.h"
#include "net/messages/NetOnAddFriendPass.h"
#include "net/messages/NetOnFriendPassUpdate.h"
#include "net/messages/NetPassBossInfo.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/Singleton.h"
#include "shell/text/Utility.h"
#include "shell/ui/PlayerInfo.h"
#include "shell/ui/UIMgr.h"
#include "shop/ChatMgr.h"
#include "shop/VipMgr.h"
#include "world/GatePointConfig.h"
#include "world/GateScrollLayer.h"
#include "world/SelectGateLayer.h"
#include "world/WorldMath.h"
#include "world/WorldScrollLayer.h"

namespace kelvo {

// ---- private helpers ----

namespace {

constexpr int kWorldScene = 17;
constexpr int kPassGiftMode = 4;
constexpr int kGuideMode = 1;
// The order of the three states matters: tests of the form state >= kStatePlayable count passed
// gates as enterable too, so the numbers must keep rising from locked to passed.
constexpr int kStateLocked = 1;
constexpr int kStatePlayable = 2;
constexpr int kStatePassed = 3;
constexpr int kStarsPerGate = 3;
constexpr int kStorageAfterWorld = 16;
constexpr double kVipDiscount = 0.8;

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

// The cost after the discount, truncated toward zero.
int discounted(int cost, double discount) {
    // The product is taken in double and cut, not rounded: a cost of 6 at 0.8 gives 4.8 and so 4.
    return clampToInt(static_cast<long long>(std::trunc(static_cast<double>(cost) * discount)));
}

// A member name that is a whole decimal int ("12"; not "12a", "", " 1").
bool wholeInt(const std::string& text, int& value) {
    // Eleven characters is the length of "-2147483648", the longest int. The first-character test
    // is needed because strtoll itself would skip leading blanks and accept a plus sign.
    if (text.empty() || text.size() > 11) return false;
    if (!(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // "12a" stops at the a, so *end is not zero. "2147483648" fits a long long without an error,
    // and only the int bounds turn it away. The output value is untouched on every failure.
    if (errno || *end || end == text.c_str() || parsed < std::numeric_limits<int>::min() ||
        parsed > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// The gates of a map point: scene "1"/sub_scene/<world>/sub_scene/<point>/sub_scene.
const Json::Value& pointGates(int pointId) {
    // A static null value gives the function something to return by reference when there is no
    // scene data; callers test for an object before they iterate.
    static const Json::Value kNone;
    SceneData* scene = game()->getSceneData();
    if (!scene) return kNone;
    const Json::Value& world = replyMember(replyMember(replyMember(scene->getSceneJson(), "1"), "sub_scene"),
                                           std::to_string(game()->getWorldSceneId()).c_str());
    return replyMember(replyMember(replyMember(world, "sub_scene"), std::to_string(pointId).c_str()), "sub_scene");
}

// Plain integer comparison with the gate after the current one.
int normalState(int passId) {
    // With current pass 12 the next gate is 13, so 12 is passed, 13 playable and 14 locked.
    const int next = game()->getCurPassId() + 1;
    return passId == next ? kStatePlayable : passId < next ? kStatePassed : kStateLocked;
}

// For gate lists readSent is false and isSend is forced to false, since the struct's own default
// is true.
DUNGEONINFO friendScore(const Json::Value& entry, bool readSent) {
    DUNGEONINFO info;
    info.icon_id = replyInt(entry, "icon_id");
    info.level = replyInt(entry, "level");
    info.role_id = replyInt(entry, "role_id");
    info.score = replyInt(entry, "score");
    info.isSend = readSent ? replyBool(entry, "isSend") : false;
    info.name = replyText(entry, "name");
    return info;
}

void sortScores(std::vector<DUNGEONINFO>& list) { std::sort(list.begin(), list.end(), CmpPoints); }

void hideHud() {
    if (PlayerInfo* bar = game()->getPlayerInfo()) bar->hide();
}

}  // namespace

// The comparison must stay strict: std::sort needs equal scores to compare false both ways, and >=
// would break that.
bool CmpPoints(const DUNGEONINFO& a, const DUNGEONINFO& b) { return a.score > b.score; }

bool CmpGate(const GatePointConfig* a, const GatePointConfig* b) { return a->pass_id < b->pass_id; }

// ---- life ----

DungeonInfoMgr* DungeonInfoMgr::GetInstance() { return Singleton<DungeonInfoMgr>::getObject(); }

// The message objects are only created here; their init waits for registerRoutes, which has to run
// before replies can be routed.
DungeonInfoMgr::DungeonInfoMgr()
    : m_sendEnergy(new NetFriendSendEnergy()),
      m_bossInfo(new NetPassBossInfo()),
      m_addFriendPass(new NetOnAddFriendPass()),
      m_friendPassUpdate(new NetOnFriendPassUpdate()) {
    reset();
}

void DungeonInfoMgr::registerRoutes() {
    m_sendEnergy->init();
    m_bossInfo->init();
    m_addFriendPass->init();
    m_friendPassUpdate->init();
}

// The selection and its upper limit survive as well; the next c2s_boss settles them against a
// rebuilt list.
void DungeonInfoMgr::reset() {
    m_rank = 1;
    m_recordedRank = 1;
    m_perGate.clear();
    m_totals.clear();
}

// ---- gates ----

void DungeonInfoMgr::clearGateInfo() {
    // Gives back the reference that keep() took in InitialGateInfo. Pointers read earlier through
    // getGateInfo must not be used after this.
    for (GatePointConfig* gate : m_gates) gate->release();
    m_gates.clear();
}

void DungeonInfoMgr::InitialGateInfo() {
    clearGateInfo();
    const double discount = CVipMgr::GetInstance()->GetVipStatus() ? kVipDiscount : 1.0;
    const int mode = game()->getDifferentGate();
    // Tells c2s_boss whether to jump to the last playable gate. Only the pass-gift map lets an
    // earlier selection stand.
    m_reselect = mode != kPassGiftMode;
    auto keep = [this](GatePointConfig* gate) {
        gate->retain();
        m_gates.push_back(gate);
    };
    if (mode == kPassGiftMode) {
        const Json::Value& gifts = game()->getPassGiftJson();
        if (gifts.isArray() || gifts.isObject()) {
            for (const Json::Value& entry : gifts) {
                GatePointConfig* gate = GatePointConfig::create();
                SceneData::LoadPassData(gate, entry, true);
                if (gate->area_id != game()->getPassGiftAreaId() || !isOpenPassGift(*gate)) continue;
                gate->energy_cost = discounted(gate->energy_cost, discount);
                // Gift gates do not depend on the player's progress: each one that passes the area
                // and opening checks is playable.
                gate->state = kStatePlayable;
                gate->activity = true;
                keep(gate);
            }
        }
        hideHud();
    } else if (mode == kGuideMode) {
        const int area = game()->getGuideAreaId();
        // Guide gates are loaded by a name built from the section, such as "GuidePassId_3", and
        // keep their loaded energy cost; the discount is not applied to them.
        auto guideGate = [&](int section, int state) {
            GatePointConfig* gate = GatePointConfig::create();
            char name[32];
            std::snprintf(name, sizeof name, "GuidePassId_%d", section);
            GateScrollLayer::loadGuideGate(gate, name);
            gate->state = state;
            keep(gate);
        };
        if (area == 1 || area == 2) {
            guideGate(area, kStatePlayable);
        } else if (area == 3) {
            guideGate(3, kStatePlayable);
            // Area 3 holds two gates. Section 4 is listed from the start but stays locked until
            // the current pass id reaches 10003.
            guideGate(4, game()->getCurPassId() >= 10003 ? kStatePlayable : kStateLocked);
        }
        hideHud();
    } else {
        const Json::Value& gates = pointGates(game()->getAreaSceneId());
        if (gates.isObject()) {
            for (const Json::Value& entry : gates) {
                GatePointConfig* gate = GatePointConfig::create();
                SceneData::LoadPassData(gate, entry, false);
                gate->state = normalState(gate->pass_id);
                gate->energy_cost = discounted(gate->energy_cost, discount);
                keep(gate);
            }
        }
    }
    // Ascending pass ids put the passed gates first, then the playable one, then the locked ones
    // in the normal mode. c2s_boss relies on this when it turns a count into an index.
    std::sort(m_gates.begin(), m_gates.end(), CmpGate);
    const int count = static_cast<int>(m_gates.size());
    // Keeps the index inside a shorter list: selection 5 with 3 gates becomes 2, and an empty list
    // gives -1.
    if (m_select >= count) m_select = count - 1;
}

void DungeonInfoMgr::c2s_boss() {
    InitialGateInfo();
    if (m_gates.empty()) return;
    // The count of enterable gates less one is the index of the last of them. States 3, 3, 2, 1, 1
    // count 3, so the limit is index 2; with none enterable it is -1.
    const int playable = static_cast<int>(std::count_if(
        m_gates.begin(), m_gates.end(), [](const GatePointConfig* gate) { return gate->state >= kStatePlayable; }));
    m_maxSelect = playable - 1;
    const int count = static_cast<int>(m_gates.size());
    // A kept selection past the playable gates would enter a locked one.
    if (m_select == -1 || m_select >= count || m_reselect || m_select > m_maxSelect) m_select = m_maxSelect;
    // Locked gates are asked for too, so the request covers the whole list and not just the
    // selection.
    std::vector<int> ids;
    for (const GatePointConfig* gate : m_gates) ids.push_back(gate->pass_id);
    m_bossInfo->request(ids);
}

void DungeonInfoMgr::s2c_boss(const Json::Value& reply) {
    if (!reply.isObject() || reply.empty() || !replyText(reply, "error").empty()) return;
    // The ids come from the request that belongs to this reply, joined by "|", so the records
    // follow the order asked and not the order of the reply's members.
    for (const std::string& text : StringSplit(replyText(sentRequest(reply), "pass_id").c_str(), "|")) {
        int passId = 0;
        if (!wholeInt(text, passId)) continue;
        const bool held = std::any_of(m_bosses.begin(), m_bosses.end(),
                                      [passId](const BOSSINFO& boss) { return boss.pass_id == passId; });
        // The first record of a gate is kept and a repeated answer does not replace it.
        if (held) continue;
        const Json::Value& gate = replyMember(reply, text.c_str());
        const Json::Value& table = replyMember(gate, "monster_table");
        BOSSINFO boss;
        boss.pass_id = passId;
        boss.monster_armor = replyInt(gate, "monster_armor");
        if (table.isArray() && !table.empty()) {
            // A table with one monster uses that one; with two or more, the second entry is taken
            // as the boss.
            const Json::Value& monster = table[table.size() == 1 ? 0u : 1u];
            boss.monster_id = replyInt(monster, "monster_id");
            boss.monster_skill_id = replyInt(monster, "monster_skill_id");
            boss.monster_type = replyInt(monster, "monster_type");
            boss.monster_name = replyText(monster, "monster_name");
            boss.pic_res = replyText(monster, "pic_res");
        }
        // A gate without a usable monster table is still recorded, with monster_id 0. selectedBoss
        // then finds it, so c2s_pass does not ask for it again.
        m_bosses.push_back(boss);
    }
    if (m_gateLayer) {
        m_gateLayer->updateInterface();
        return;
    }
    // The reply may arrive after the player has left the map, so a new dialog opens only while the
    // world scene is current. The records are stored by then either way.
    if (UIMgr::GetInstance()->GetCurrentSceneType() != kWorldScene) {
        LogLineToAll("DungeonInfoMgr: gate information came off the world map; no gate dialog opened");
        return;
    }
    openGateLayer();
    ChatMgr::GetInstance()->setVisible(false);
}

// The pointer leads into m_bosses and is good only until the next record is appended, as the
// vector may move its storage. The public getters therefore return copies.
const BOSSINFO* DungeonInfoMgr::selectedBoss() const {
    if (m_select < 0 || m_select >= static_cast<int>(m_gates.size())) return nullptr;
    const int passId = m_gates[static_cast<size_t>(m_select)]->pass_id;
    for (const BOSSINFO& boss : m_bosses)
        if (boss.pass_id == passId) return &boss;
    return nullptr;
}

BOSSINFO DungeonInfoMgr::getBossInfo() const {
    const BOSSINFO* boss = selectedBoss();
    return boss ? *boss : BOSSINFO();
}

std::string DungeonInfoMgr::getBossIcon() const {
    const BOSSINFO* boss = selectedBoss();
    return boss ? boss->pic_res : std::string();
}

void DungeonInfoMgr::c2s_pass() {
    if (m_select < 0 || m_select >= static_cast<int>(m_gates.size())) return;
    // A known boss refreshes the dialog at once; an unknown one is requested, and s2c_boss does
    // the refresh when the answer comes.
    if (selectedBoss()) {
        if (m_gateLayer) m_gateLayer->updateInterface();
        return;
    }
    m_bossInfo->request({m_gates[static_cast<size_t>(m_select)]->pass_id});
}

void DungeonInfoMgr::passMove(bool next) {
    if (!m_gateLayer || !m_gateLayer->canMovePass()) return;
    // No playable gate: the selection stays -1.
    if (m_maxSelect < 0) return;
    if (next) {
        // At the last playable gate the step ends here, without a request or a strip movement. The
        // assignment also pulls back a selection that lies beyond the limit.
        if (m_select >= m_maxSelect) {
            m_select = m_maxSelect;
            return;
        }
        ++m_select;
    } else {
        if (m_select <= 0) {
            m_select = 0;
            return;
        }
        --m_select;
    }
    SelectGateLayer* layer = m_gateLayer;
    // The extra reference keeps the dialog alive through both calls, even if the manager lets go
    // of it meanwhile. The selection has already moved, so c2s_pass works on the new gate before
    // the strip moves.
    layer->retain();
    c2s_pass();
    layer->passMove(next);
    layer->release();
}

std::pair<int, int> DungeonInfoMgr::getAreaAspr(int pointId) {
    // Cleared first, so a point without gates returns {0, 0} and not the previous point's stars.
    // The gates are read straight from the scene data, which leaves the dialog's list untouched.
    m_areaStars = {0, 0};
    const Json::Value& gates = pointGates(pointId);
    if (!gates.isObject()) return m_areaStars;
    for (const Json::Value& gate : gates) {
        const int passId = replyInt(gate, "pass_id");
        // Locked gates add nothing to either number, so the maximum grows with progress: five
        // gates with three reached give 9, not 15.
        if (normalState(passId) < kStatePlayable) continue;
        m_areaStars.first += game()->findAssess(passId);
        m_areaStars.second += kStarsPerGate;
    }
    return m_areaStars;
}

int DungeonInfoMgr::getAspt() {
    CFightMgr* fight = CFightMgr::GetInstance();
    const int rounds = fight->GetFightRound(0);
    auto stat = [fight](int id) { return static_cast<float>(fight->StatisticsGet(id)); };
    // Zero rounds are passed as 1, so the formula never receives a round count of zero.
    const float score = formula_battleReward_JS(
        stat(5), stat(6), stat(7), stat(8), static_cast<float>(rounds == 0 ? 1 : rounds), stat(12), stat(9),
        static_cast<float>(fight->GetAveFirstScrClean()), static_cast<float>(game()->GetGateCost(fight->GetPassId())),
        static_cast<float>(fight->GetMonsterGroupIndex()));
    // MyFloor of a value outside int is undefined.
    if (!std::isfinite(score) || score <= static_cast<float>(std::numeric_limits<int>::min()) ||
        score >= static_cast<float>(std::numeric_limits<int>::max())) {
        // NaN would pass both comparisons, hence the separate finite test. The upper bound needs
        // >= because INT_MAX as a float rounds up to 2147483648, which is already outside int.
        LogLineToAll("DungeonInfoMgr: the settlement score is not a number in range; 0 used");
        return 0;
    }
    return MyFloor(score);
}

// ---- friends ----

int DungeonInfoMgr::rankOnSelectedGate() const {
    // The callers check m_select first; this indexing does no check of its own. A gate without a
    // score list gives rank 1.
    const auto found = m_perGate.find(m_gates[static_cast<size_t>(m_select)]->pass_id);
    if (found == m_perGate.end()) return 1;
    const int me = game()->GetUserId();
    int ahead = 0;
    for (const DUNGEONINFO& entry : found->second) {
        // The rank is the player's position in the list, so it depends on the list's order: two
        // entries ahead give 3. If the player is not in it, the rank is one past the last entry.
        if (entry.role_id == me) break;
        ++ahead;
    }
    return 1 + ahead;
}

void DungeonInfoMgr::recordRank() {
    if (m_select < 0 || m_select >= static_cast<int>(m_gates.size())) return;
    m_recordedRank = rankOnSelectedGate();
}

bool DungeonInfoMgr::isDisplayRankChange() {
    if (m_select < 0 || m_select >= static_cast<int>(m_gates.size())) return false;
    m_rank = rankOnSelectedGate();
    // A smaller number is a better rank: recorded 3 and now 2 returns true, while an equal or
    // worse rank returns false.
    return m_rank < m_recordedRank;
}

void DungeonInfoMgr::s2c_rank(const Json::Value& friendPass) {
    // An empty or malformed answer keeps the scores already held.
    if (!friendPass.isObject() || friendPass.empty()) return;
    m_perGate.clear();
    for (const std::string& name : friendPass.getMemberNames()) {
        int passId = 0;
        const Json::Value& list = friendPass[name];
        if (!wholeInt(name, passId) || !list.isArray()) continue;
        // The entry is created even for an empty list, and that matters to s2c_add, which adds
        // only to gates that have one.
        std::vector<DUNGEONINFO>& scores = m_perGate[passId];
        for (const Json::Value& entry : list) scores.push_back(friendScore(entry, false));
    }
}

void DungeonInfoMgr::s2c_total(const Json::Value& totalPass) {
    if (!totalPass.isArray() || totalPass.empty()) return;
    m_totals.clear();
    for (const Json::Value& entry : totalPass) m_totals.push_back(friendScore(entry, true));
    sortScores(m_totals);
}

void DungeonInfoMgr::s2c_add(const Json::Value& push) {
    const Json::Value& friendPass = replyMember(push, "friend_pass");
    const Json::Value& totalPass = replyMember(push, "total_pass");
    // Both members must be present; with one missing, the other is ignored as well.
    if (!replyHas(push, "friend_pass") || !replyHas(push, "total_pass")) return;
    if (friendPass.isObject()) {
        for (const std::string& name : friendPass.getMemberNames()) {
            int passId = 0;
            const Json::Value& list = friendPass[name];
            if (!wholeInt(name, passId) || !list.isArray() || list.empty()) continue;
            auto found = m_perGate.find(passId);
            // A gate with no list yet is skipped, not created, unlike in s2c_update. Only the
            // first score sent for each gate is read.
            if (found == m_perGate.end()) continue;
            found->second.push_back(friendScore(list[0u], false));
            sortScores(found->second);
        }
    }
    if (totalPass.isArray() && !totalPass.empty()) {
        m_totals.push_back(friendScore(totalPass[0u], true));
        sortScores(m_totals);
    }
}

void DungeonInfoMgr::s2c_update(const Json::Value& push) {
    const int roleId = replyInt(push, "role_id");
    for (DUNGEONINFO& entry : m_totals) {
        if (entry.role_id != roleId) continue;
        entry.level = replyInt(push, "level");
        // The push carries an increase for the total but a complete new score for the gate. The
        // sum is formed in long long so that it cannot overflow before it is narrowed.
        entry.score = clampToInt(static_cast<long long>(entry.score) + replyInt(push, "total_add"));
    }
    sortScores(m_totals);
    DUNGEONINFO fresh;
    fresh.icon_id = replyInt(push, "icon_id");
    fresh.level = replyInt(push, "level");
    fresh.role_id = roleId;
    fresh.score = replyInt(push, "new_score");
    fresh.isSend = false;
    fresh.name = replyText(push, "role_name");
    // Indexing the map creates the gate's list when there is none. A friend already in it gets
    // only the new score; the other fields of that record stay as they were.
    std::vector<DUNGEONINFO>& list = m_perGate[replyInt(push, "pass_id")];
    auto own = std::find_if(list.begin(), list.end(), [roleId](const DUNGEONINFO& e) { return e.role_id == roleId; });
    if (own != list.end())
        own->score = fresh.score;
    else
        list.push_back(fresh);
    sortScores(list);
}

void DungeonInfoMgr::delFriendInfo(int roleId) {
    // Matches the friend to be dropped, so remove_if moves the others forward and erase cuts off
    // the tail. A gate whose list becomes empty keeps its map entry.
    auto other = [roleId](const DUNGEONINFO& e) { return e.role_id == roleId; };
    m_totals.erase(std::remove_if(m_totals.begin(), m_totals.end(), other), m_totals.end());
    for (auto& gate : m_perGate)
        gate.second.erase(std::remove_if(gate.second.begin(), gate.second.end(), other), gate.second.end());
}

// The index refers to the present order of the totals, which a push may re-sort. The friend is
// marked as sent right after the request, without waiting for an answer.
void DungeonInfoMgr::c2s_send(int index) {
    if (index < 0 || index >= static_cast<int>(m_totals.size())) return;
    DUNGEONINFO& entry = m_totals[static_cast<size_t>(index)];
    m_sendEnergy->request(entry.role_id);
    entry.isSend = true;
}

// ---- screens ----

void DungeonInfoMgr::forgetWorldScene(WorldScrollLayer* layer) {
    // The comparison lets an older map be destroyed late without wiping out a newer one that has
    // been set since.
    if (m_worldLayer == layer) m_worldLayer = nullptr;
}

void DungeonInfoMgr::toWorldLayer() {
    if (m_worldLayer) m_worldLayer->backToUnScale();
    game()->setStorageState(kStorageAfterWorld);
}

void DungeonInfoMgr::rememberGateLayer(SelectGateLayer* layer) { engine::assignRetained(m_gateLayer, layer); }

// The dialog is remembered before it opens, so getGateLayer already returns it during open. If it
// cannot be created, nothing changes.
void DungeonInfoMgr::openGateLayer() {
    SelectGateLayer* layer = SelectGateLayer::create();
    if (!layer) return;
    rememberGateLayer(layer);
    layer->open(true, false);
}

void DungeonInfoMgr::clearGateLayer() {
    // The member is cleared before close, so a call back into the manager during closing finds no
    // dialog. The local pointer still holds the manager's reference, which is released last, after
    // the final use.
    SelectGateLayer* layer = m_gateLayer;
    if (!layer) return;
    m_gateLayer = nullptr;
    layer->close(true);
    layer->release();
}

// Sends no request: the fresh dialog works from the gates, selection and bosses already held. With
// an empty list the old dialog just closes.
void DungeonInfoMgr::updateGateLayer() {
    clearGateLayer();
    if (m_gates.empty()) return;
    openGateLayer();
    hideHud();
}

void DungeonInfoMgr::setNullptr(SelectGateLayer* layer) {
    if (m_gateLayer == layer) m_gateLayer = nullptr;
}

}  // namespace kelvo
