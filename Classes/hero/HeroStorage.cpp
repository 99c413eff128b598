/*
 * Finds the hero card picked on another screen and wraps it in an autoreleased holder. The card is
 * looked up first, by the detail kind when no id is given, and the constructor then retains it
 * until the destructor lets it go. A failed lookup still gives a holder, only without a card.
 */
#include "hero/HeroStorage.h"

#include <string>

#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "shell/GameSingleton.h"
#include "shop/GalleryMgr.h"

namespace kelvo {

HeroStorage::HeroStorage(BagDB* card) { engine::assignRetained(m_card, card); }

HeroStorage::~HeroStorage() { engine::assignRetained(m_card, nullptr); }

HeroStorage* HeroStorage::create(int cardId) {
    HeroStorageLib* storage = GameSingleton::shareGameSingleton()->getHeroStorageLib();
    BagDB* card = storage ? storage->getHeroFromStorage(std::to_string(cardId).c_str()) : nullptr;
    HeroStorage* holder = new HeroStorage(card);
    holder->autorelease();
    return holder;
}

HeroStorage* HeroStorage::create() {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    BagDB* card = nullptr;
    switch (game->GetDBTypeHeroDetail()) {
    case 0: return create(game->GetDetailId());
    case 1: {
        SupportBag* support = game->getSupportBag();
        if (!support) return nullptr;
        card = support->GetSelectBagDB();
        // The bag's selection card stays blank until a hero is selected.
        if (card && card->id == 0) card = nullptr;
        break;
    }
    case 2: card = CGalleryMgr::GetInstance()->GetSelectBagDB(); break;
    default: return nullptr;
    }
    HeroStorage* holder = new HeroStorage(card);
    holder->autorelease();
    return holder;
}

const BagDB& HeroStorage::cardOf(const HeroStorage* holder) {
    // Made on first use and never deleted, so a reference to it stays valid; a reference to a real
    // card lasts only while something retains that card.
    static const BagDB* const empty = new BagDB();
    return holder && holder->m_card ? *holder->m_card : *empty;
}

}  // namespace kelvo
