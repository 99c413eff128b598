/*
 * Holds the lent support heroes by id, applies the server's changes to them and tracks which one
 * stands in the fighting team. Server lists fill the table, and later changes set or use up the
 * remaining uses and remove heroes. The fighter is stored twice, as m_fightId with m_fightSlot and
 * as slot_id in the hero, and SetFightSlotInfo keeps the two in step. For display and fighting, a
 * support hero is merged with its hero library row into a BagDB card.
 */
#include "net/data/SupportBag.h"

#include <json/json.h>

#include <cerrno>
#include <cstdlib>

#include "base/qkAvlTree.h"
#include "engine/services/UserDefault.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/messages/NetHelpList.h"
#include "net/ReplyRead.h"
#include "shell/GameSingleton.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

constexpr int kSupportScene = 7;

// A member name counts as an id only when the whole name is a decimal integer.
bool decimalId(const std::string& name, int& id) {
    if (name.empty()) return false;
    // A single leading minus is allowed, but a minus alone is not a number: "-" is refused here
    // and "-5" goes on.
    size_t i = name[0] == '-' ? 1 : 0;
    if (i == name.size()) return false;
    // strtol stops quietly at the first foreign character, so without this check "12a" would pass
    // as 12. A refused name leaves id unchanged.
    for (size_t k = i; k < name.size(); ++k)
        if (name[k] < '0' || name[k] > '9') return false;
    errno = 0;
    const long value = std::strtol(name.c_str(), nullptr, 10);
    if (errno == ERANGE || value > 2147483647L || value < -2147483647L - 1) return false;
    id = static_cast<int>(value);
    return true;
}

}  // namespace

void SupportHero::readJson(const Json::Value& element) {
    id = replyInt(element, "id");
    hero_id = replyInt(element, "hero_id");
    slot_id = replyInt(element, "slot_id");
    level = replyInt(element, "level");
    use_num = replyInt(element, "use_num");
    exp = replyInt(element, "exp");
    act = replyInt(element, "act");
    hp = replyDouble(element, "hp");
    hp_recovery = replyDouble(element, "hp_recovery");
    energy_recovery = replyDouble(element, "energy_recovery");
    damage = replyDouble(element, "damage");
    armor = replyDouble(element, "armor");
    active_skill_level = replyInt(element, "active_skill_level");
    leader_skill_level = replyInt(element, "leader_skill_level");
    help_friend_id = replyInt(element, "help_friend_id");
}

// The bag holds one reference to each of these objects for its whole life. m_selected is a single
// card that SetSelectHero fills again and again, so a pointer from GetSelectBagDB shows the latest
// selection.
SupportBag::SupportBag()
    : m_table(new qk::qkAVLTree()),
      m_selected(new BagDB()),
      m_listMessage(new NetHelpList()),
      m_positionMessage(new NetHelpSetHeroPos()) {}

SupportBag::~SupportBag() {
    m_table->release();
    m_selected->release();
    m_listMessage->release();
    m_positionMessage->release();
}

void SupportBag::AddSupportHeroes(const Json::Value& list) {
    if (!list.isArray()) return;
    // The world flag is raised when the list really brings heroes and the stored hasNewAid setting
    // is on; an empty list does not raise it.
    if (!list.empty() && engine::UserDefault::shared().getBoolForKey("hasNewAid", false))
        GameSingleton::shareGameSingleton()->setIsWorldReceiveSupportBag(true);
    for (const Json::Value& element : list) {
        SupportHero* hero = new SupportHero();
        hero->readJson(element);
        // With several slotted heroes in one list the last wins: after hero 4 in slot 2, hero 9 in
        // slot 3 sets hero 4's slot_id back to 0 and makes 9 the fighter.
        if (hero->slot_id != 0) SetFightSlotInfo(hero->slot_id, hero->id);
        // Ids are keyed as unsigned here, in the lookup and in the removal. The same cast in all
        // three places lets a negative id find its own row.
        m_table->setObject(static_cast<unsigned int>(hero->id), hero);
        hero->release();
    }
}

void SupportBag::UpdateSupportHeroes(const Json::Value& change) {
    const int type = replyInt(change, "type");
    const Json::Value& data = replyMember(change, "data");
    if (type == 2) {
        DelSupportHeroes(data);
        return;
    }
    if (type == 3) {
        if (!data.isArray()) return;
        for (const Json::Value& element : data) {
            const int id = replyInt(element, "id");
            const int uses = replyInt(element, "use_num");
            // The server sends the uses left, not a difference, so zero means the hero is spent
            // and leaves the table. An unknown id is passed over.
            if (uses == 0) {
                DelSupportHero(id);
            } else if (SupportHero* hero = GetSupportHeroInfo(id)) {
                hero->use_num = uses;
            }
        }
        return;
    }
    // The remaining types send an object keyed by hero id: {"15": {"use_num": 2}} sets hero 15 to
    // 2 uses. Names that are not whole decimal numbers are skipped.
    if (data.isObject()) {
        for (const std::string& name : data.getMemberNames()) {
            int id = 0;
            if (!decimalId(name, id)) continue;
            if (SupportHero* hero = GetSupportHeroInfo(id)) hero->use_num = replyInt(data[name], "use_num");
        }
    }
    UpdateSceneView();
}

// Takes one use per entry, so an id listed twice costs two: with 2 uses left, [7, 7] brings hero 7
// to 1, then to 0 and out of the table. The hero must not be touched after DelSupportHero, which
// may free it.
void SupportBag::DecSupportHeroes(const Json::Value& ids) {
    if (ids.isArray()) {
        for (const Json::Value& value : ids) {
            const int id = replyAsInt(value);
            SupportHero* hero = GetSupportHeroInfo(id);
            if (!hero) continue;
            hero->use_num -= 1;
            if (hero->use_num <= 0) DelSupportHero(id);
        }
    }
    UpdateSceneView();
}

void SupportBag::DelSupportHeroes(const Json::Value& ids) {
    if (ids.isArray())
        for (const Json::Value& value : ids) DelSupportHero(replyAsInt(value));
    UpdateSceneView();
}

void SupportBag::DelSupportHero(int id) {
    m_table->removeObject(static_cast<unsigned int>(id), true);
    // Removing the fighter also empties the team slot, so that m_fightId does not name a hero that
    // is gone.
    if (m_fightId == id) {
        m_fightId = 0;
        m_fightSlot = 0;
    }
}

void SupportBag::ClearSupportHero() { m_table->clear(); }

SupportHero* SupportBag::GetSupportHeroInfo(int id) const {
    return static_cast<SupportHero*>(m_table->searchObject(static_cast<unsigned int>(id)));
}

// The old fighter gives up its slot before the new one takes it, so a hero that merely changes
// slot ends with the new number. With hero 5 in slot 2, the call (3, 8) sets hero 5 to 0 and hero
// 8 to 3. Slot 0 takes the hero off the team and leaves no fighter.
void SupportBag::SetFightSlotInfo(int slot, int id) {
    if (m_fightId != 0)
        if (SupportHero* old = GetSupportHeroInfo(m_fightId)) old->slot_id = 0;
    m_fightSlot = slot;
    m_fightId = slot != 0 ? id : 0;
    if (id != 0)
        if (SupportHero* hero = GetSupportHeroInfo(id)) hero->slot_id = slot;
}

void SupportBag::SetSelectHero(int id) {
    // An unknown id leaves the previously selected card in place.
    if (const SupportHero* hero = GetSupportHeroInfo(id)) FillBagDBwithSupportHero(m_selected, hero);
}

// Joins two sources: the library row gives heroDB and the rank, the support hero gives its id,
// slot, level and fighting values. All lookups come before the first write, so when one fails the
// card is left untouched.
void SupportBag::FillBagDBwithSupportHero(BagDB* card, const SupportHero* hero) const {
    const HeroLib* lib = GameSingleton::shareGameSingleton()->getHeroLib();
    if (!card || !hero || !lib) return;
    const HeroDB* row = lib->GetHeroInfo(hero->hero_id);
    if (!row) return;
    card->heroDB = *row;
    card->id = hero->id;
    card->slot_id = hero->slot_id;
    card->hero_id = hero->hero_id;
    card->level = hero->level;
    card->exp = hero->exp;
    card->act = hero->act;
    card->hp = hero->hp;
    card->hp_recovery = hero->hp_recovery;
    card->energy_recovery = hero->energy_recovery;
    card->damage = hero->damage;
    card->armor = hero->armor;
    card->active_skill_level = hero->active_skill_level;
    card->leader_skill_level = hero->leader_skill_level;
    card->rank = row->rank;
    card->isHelper = true;
}

BagDB* SupportBag::CreateFightBagDB() const {
    if (m_fightId == 0 || m_fightSlot == 0) return nullptr;
    const SupportHero* hero = GetSupportHeroInfo(m_fightId);
    // The fight id can outlast its row, for instance after ClearSupportHero, so the row is looked
    // up again and a missing one gives no card.
    if (!hero) return nullptr;
    BagDB* card = BagDB::create();
    FillBagDBwithSupportHero(card, hero);
    return card;
}

void SupportBag::RequestInfo() { m_listMessage->request(); }

void SupportBag::RequestSetHeroPos(int slot, int id) { m_positionMessage->request(slot, id); }

void SupportBag::UpdateSceneView() {
    UIMgr* ui = UIMgr::GetInstance();
    if (ui->GetCurrentSceneType() == kSupportScene) ui->ReplaceScene(kSupportScene, 0, 0, true);
}

}  // namespace kelvo
