/*
 * Takes the push that names a rival and copies it into the shared EnemyInfo record and its hero
 * tree, then tells the waiting screen to get ready. A qualifying match goes to PvpRankMgr first.
 * The screen is told last because the record must be complete by then.
 */
#include "net/messages/NetPvpMatchEnemy.h"

#include <json/value.h>

#include <string>

#include "base/qkAvlTree.h"
#include "net/PlayError.h"
#include "net/ReplyRead.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "shell/Singleton.h"
#include "shell/platform/PlatBridge.h"
#include "world/PvpRankMgr.h"
#include "world/WorldRecords.h"

namespace kelvo {

namespace {
constexpr int kQualifying = 2;
}  // namespace

void NetPvpMatchEnemy::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPvpMatchEnemy::setPvpRelaxDelegate(readyToRelaxPvp* delegate) { m_relax.set(delegate); }

readyToRelaxPvp* NetPvpMatchEnemy::getPvpRelaxDelegate() const { return m_relax.running(kRoute); }

void NetPvpMatchEnemy::fillRival(EnemyInfo& rival, const Json::Value& message) {
    rival.setLat(replyText(message, "latitudeMatch"));
    rival.setAreaInfo(replyText(message, "areaInfoMatch"));
    rival.setEnemyName(replyText(message, "enemyName"));
    // The level sits in the nested "race" object and is kept as text.
    rival.setEnemyLevel(std::to_string(replyInt(replyMember(message, "race"), "level")));
    qk::qkAVLTree* tree = rival.getEnemyTree();
    // The texts above are already set; only the heroes are skipped.
    if (!tree) return;
    // Heroes of the previous rival must not stay in slots the new one leaves empty.
    tree->clear();
    const Json::Value& heroes = replyList(message, "hero");
    const int read = replyReadCount(heroes, kMaxHeroes, kRoute, "heroes");
    for (int i = 0; i < read; ++i) {
        const Json::Value& hero = heroes[i];
        BagDB* card = BagDB::create();
        card->hero_id = replyInt(hero, "hero_id");
        card->heroDB.id = card->hero_id;
        card->heroDB.element_type = replyInt(hero, "element_type");
        card->slot_id = replyInt(hero, "slot_id");
        card->level = replyInt(hero, "level");
        card->active_skill_level = replyInt(hero, "active_skill_level");
        // Keyed by slot, not by hero: a card in slot 3 is filed under "3", so the slot ids of a
        // line-up must differ.
        tree->setObject(std::to_string(card->slot_id), card);
    }
}

void NetPvpMatchEnemy::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    // An error leaves before the slot is cleared, so the screen stays set for a later push.
    if (replyErrorTip(message, true)) return;
    if (replyInt(message, "type") == kQualifying) {
        PvpRankMgr* ranks = Singleton<PvpRankMgr>::getObject();
        // This call must stay ahead of s2c_start, which hands the manager the new match data.
        ranks->setPreRankInfo();
        ranks->s2c_start(message);
        Analytics_EndEvent("pvp_king_wait");
        Analytics_Event("pvp_king", nullptr);
    } else {
        Analytics_Event("pvp_aimlessly", nullptr);
    }
    EnemyInfo* rival = GameSingleton::shareGameSingleton()->getEnemyInfo();
    if (!rival) return;
    fillRival(*rival, message);
    // Read before the slot is cleared, and cleared before the call, so a delegate set from within
    // entryToReady is not wiped afterwards.
    readyToRelaxPvp* screen = getPvpRelaxDelegate();
    // The wait is over: a later push finds no screen waiting.
    m_relax.set(nullptr);
    if (screen) screen->entryToReady();
}

}  // namespace kelvo
