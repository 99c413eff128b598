/*
 * Asks the server about eight static tables, one question each, and hands every answer to the code
 * that stores that table. Each cycle counts its open answers in s_nWaitingAmount; the answer that
 * brings the count to zero triggers the follow-up work once. Request ids separate the current
 * cycle from earlier ones, so a late answer still updates its table without ending the new cycle
 * early. Call init before request to ask with cached versions; otherwise the questions carry the
 * zeros set by the constructor.
 */
#include "net/messages/NetUpdate.h"

#include "net/NetInGame.h"
#include "net/ReplyRead.h"
#include "net/data/HeroLib.h"
#include "net/data/MaterialData.h"
#include "net/data/SceneData.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "shell/Singleton.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/TipBox.h"
#include "shop/EMoneyShopMgr.h"
#include "shop/GalleryMgr.h"
#include "shop/SignMgr.h"
#include "shop/SyncPriceMgr.h"

namespace kelvo {

namespace {

constexpr int kUpdateFlags = 2;
// Unanswered ids of earlier cycles kept to recognise their late answers; a
// request lost with its link never answers, so the oldest are forgotten.
constexpr size_t kEarlierIdsKept = 4 * NetUpdate::kKeyCount;

}  // namespace

// handleAnswer switches on positions in this array, so a key that moves here needs its case moved
// as well.
const char* const NetUpdate::kKeys[kKeyCount] = {"scene_version", "hero_version",    "material_version",
                                                 "skill_version", "gallery_version", "shop_version",
                                                 "sign_version",  "price_version"};

int NetUpdate::s_nWaitingAmount = 0;

NetUpdate::NetUpdate() {
    for (const char* key : kKeys) m_versions[key] = 0;
    qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this);
}

void NetUpdate::init(checkVer* versions) {
    if (!versions) return;
    // A forced check sends 0 for all eight keys, including the four whose versions come from the
    // managers. A null argument leaves the record untouched.
    if (versions->m_force) {
        for (const char* key : kKeys) m_versions[key] = 0;
        return;
    }
    m_versions["scene_version"] = versions->m_sceneVer;
    m_versions["hero_version"] = versions->m_heroVer;
    m_versions["material_version"] = versions->m_materialVer;
    m_versions["skill_version"] = versions->m_skillVer;
    m_versions["gallery_version"] = CGalleryMgr::GetInstance()->GetDocVer();
    m_versions["shop_version"] = CEMoneyShopMgr::GetInstance()->GetDocVer();
    m_versions["sign_version"] = Singleton<SignMgr>::getObject()->getDocVer();
    m_versions["price_version"] = Singleton<SyncPriceMgr>::getObject()->GetDocVer();
}

void NetUpdate::request(bool reconnect) {
    // Dropping the old count goes together with moving the open ids to the earlier set: those
    // answers can no longer reduce the new count.
    s_nWaitingAmount = 0;
    m_reconnect = reconnect;
    // With 32 ids already kept, eight more make 40, and the trim below removes the eight smallest,
    // as the set is ordered by number.
    m_earlierIds.insert(m_currentIds.begin(), m_currentIds.end());
    m_currentIds.clear();
    while (m_earlierIds.size() > kEarlierIdsKept) m_earlierIds.erase(m_earlierIds.begin());
    qk::qkNetManager* manager = qk::qkNetManager::shareNetManager();
    for (const char* key : kKeys) {
        Json::Value body(Json::objectValue);
        // One key per body, because the echoed question later tells which table an answer belongs
        // to.
        body[key] = replyInt(m_versions, key);
        if (manager->requestAsyn(kRoute, body, kUpdateFlags)) m_currentIds.insert(manager->lastRequestId());
        // Counted even when dropped: a cycle sent without a link never ends,
        // and the reconnect's cycle takes its place.
        ++s_nWaitingAmount;
    }
}

void NetUpdate::netReceiveHandle(Json::Value& message) {
    const uint32_t id = qk::qkNetManager::shareNetManager()->deliveringRequestId();
    // Id 0 is not looked up among the earlier cycles, so such a delivery counts towards the
    // current one.
    const bool earlier = id != 0 && m_earlierIds.erase(id) > 0;
    if (!earlier) {
        m_currentIds.erase(id);
        --s_nWaitingAmount;
    }
    qk::qkNetRequestDelegate::netReceiveHandle(message);

    // The table is picked by the question, not by the reply's content, so an answer without a
    // version still reaches its handler. The recorded version then stays as it was.
    const Json::Value& asked = replyMember(message, "_request");
    for (int position = 0; position < kKeyCount; ++position) {
        const char* key = kKeys[position];
        if (!replyHas(asked, key)) continue;
        handleAnswer(position, message);
        if (replyHas(message, key)) m_versions[key] = replyInt(message, key);
    }
    // A late answer stops here even when the count is zero; otherwise it would repeat the
    // finishing steps of a cycle that has already ended.
    if (earlier || s_nWaitingAmount != 0) return;

    GameSingleton* game = GameSingleton::shareGameSingleton();
    if (m_reconnect) TipBox(CStringMgr::Instance()->GetStr("STR_RECONNECT_SUC"), false);
    // Raised once per finished cycle, not once per answer.
    game->setReceiveDataNum(game->getReceiveDataNum() + 1);
    if (NetInGame* facade = game->getNetInGame()) facade->requestGetStorage();
    if (skillData* skills = game->getSkillData()) skills->loadSkillTable();
}

void NetUpdate::handleAnswer(int position, Json::Value& message) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    switch (position) {
    case 0: NetScene(game->getSceneData()).netReceiveHandle(message); break;
    case 1: NetGetHeroInfo(game->getHeroLibData()).netReceiveHandle(message); break;
    case 2: NetUpdateMaterial(game->getMaterialData()).netReceiveHandle(message); break;
    case 3:
        // One answer feeds two handlers here: the skill table and the skill costs both read the
        // same message.
        NetSkillTable(game->getSkillData()).netReceiveHandle(message);
        NetSkillCost(game->getSkillCost()).netReceiveHandle(message);
        break;
    case 4: CGalleryMgr::GetInstance()->OnReceiveUpdateInfo(message); break;
    case 5: CEMoneyShopMgr::GetInstance()->OnReceiveUpdateInfo(message); break;
    case 6: Singleton<SignMgr>::getObject()->s2c_reward(message); break;
    case 7: Singleton<SyncPriceMgr>::getObject()->OnReceiveUpdateInfo(message); break;
    default: break;
    }
}

NetOnRefreshStaticTable::NetOnRefreshStaticTable() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

// The push only shows a message box; no new version check starts from here.
void NetOnRefreshStaticTable::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    MsgBox(20, CStringMgr::Instance()->GetStr("STR_STATIC_TABLE_UPDATE"), "", 0, nullptr, false);
}

}  // namespace kelvo
