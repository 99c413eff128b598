/*
 * Builds the card pop-up from a card handed in by the caller: create lends the pointer to loadCard
 * for the length of init, and loadCard copies the card and its static row, so the caller's card is
 * not needed afterwards.
 */
#include "hero/TeamHeroInfoLayer.h"

#include "net/data/HeroLib.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {
GameSingleton* game() { return GameSingleton::shareGameSingleton(); }
}  // namespace

TeamHeroInfoLayer* TeamHeroInfoLayer::create(const BagDB* card) {
    if (!card) return nullptr;
    auto* layer = new TeamHeroInfoLayer();
    layer->m_given = card;
    const bool built = layer->init();
    layer->m_given = nullptr;
    if (!built) {
        // The new layer starts with one reference: a failed build gives it up here, a good one
        // hands it to the autorelease pool.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TeamHeroInfoLayer::loadCard() {
    if (!m_given) return false;
    HeroLib* heroes = game()->getHeroLib();
    const HeroDB* row = heroes ? heroes->GetHeroInfo(m_given->hero_id) : nullptr;
    if (!row) return false;
    copyBagDB_BtoA(&m_card, m_given);
    copyBtoA(&m_row, row);
    m_state = 0;
    m_pictures = CardPicturesOf(m_row.rank_type);
    // Ranks 4 and 5 have their own colours; every other rank the lower ranks'.
    m_colours = ColoursOf(m_row.rank == 4 || m_row.rank == 5 ? m_row.rank : 1);
    ApplyConfig("TeamHeroInfo");
    return true;
}

bool TeamHeroInfoLayer::playsVoice() const { return game()->getHeroInfoState() != 2; }

void TeamHeroInfoLayer::leave() {
    // A second tap while the pop-up is closing ends here.
    if (m_acted) return;
    m_acted = true;
    // Alive until the touch that closed it has returned.
    retain();
    autorelease();
    close(false);
}

}  // namespace kelvo
