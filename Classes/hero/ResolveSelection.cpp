/*
 * Holds the picked cards as copies in one vector, matched by id. The totals and the id list are
 * worked out from that vector on each call, so a toggle has nothing else to keep in step.
 */
#include "hero/ResolveSelection.h"

#include <algorithm>

#include "formulas/Formula.h"
#include "net/data/HeroLib.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"

namespace kelvo {

bool isNotMainRole(int heroId) {
    // Both ends of each range count as main heroes: 10015 gives false, 10016 gives true.
    return !((heroId >= 10011 && heroId <= 10015) || (heroId >= 10021 && heroId <= 10025));
}

bool ResolveSelection::IsCandidate(const BagDB& card) {
    return card.lock_flag == 0 && card.slot_id == 0 && isNotMainRole(card.hero_id);
}

bool ResolveSelection::toggle(const BagDB& card) {
    // Tested before the search, so it bars deselecting as well as picking.
    if (card.slot_id != 0) return false;
    auto found = std::find_if(m_cards.begin(), m_cards.end(), [&](const BagDB& kept) { return kept.id == card.id; });
    if (found != m_cards.end()) {
        m_cards.erase(found);
        return true;
    }
    // The copy keeps rank, level and hero id as they were when picked, whatever later happens to
    // the bag's record.
    BagDB copy;
    GameCommonFun::copyBagDB_BtoA(&copy, &card);
    m_cards.push_back(copy);
    return true;
}

bool ResolveSelection::contains(int cardId) const {
    return std::any_of(m_cards.begin(), m_cards.end(), [&](const BagDB& kept) { return kept.id == cardId; });
}

double ResolveSelection::soul() const {
    double sum = 0;
    for (const BagDB& card : m_cards)
        sum += formula_baseValue_JS(static_cast<float>(card.rank), static_cast<float>(card.level));
    return sum;
}

long long ResolveSelection::coins() const {
    HeroLib* heroes = GameSingleton::shareGameSingleton()->getHeroLib();
    long long sum = 0;
    // A hero without a table row adds nothing to the sum.
    for (const BagDB& card : m_cards)
        if (const HeroDB* row = heroes ? heroes->GetHeroInfo(card.hero_id) : nullptr) sum += row->hero_price;
    return sum;
}

int ResolveSelection::advanced() const {
    return static_cast<int>(std::count_if(m_cards.begin(), m_cards.end(), IsAdvanced));
}

Json::Value ResolveSelection::ids() const {
    Json::Value out(Json::arrayValue);
    for (const BagDB& card : m_cards) out.append(card.id);
    return out;
}

}  // namespace kelvo
