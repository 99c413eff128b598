// The resolve and sell screen's choice: which cards may be given up, the
// cards picked (in the order they were picked) and the running totals.
// Soul is summed in double and coins in 64 bits, so a long selection loses
// no units. Main thread only.
#pragma once

#include <json/value.h>

#include <vector>

#include "net/data/HeroStorageLib.h"

namespace kelvo {

// False for the player's own main heroes (10011 to 10015, 10021 to 10025).
bool isNotMainRole(int heroId);

class ResolveSelection {
public:
    // Neither a favourite, nor in a team slot, nor a main hero.
    static bool IsCandidate(const BagDB& card);
    // An advanced card has a star rank above 2.
    static bool IsAdvanced(const BagDB& card) { return card.rank > 2; }

    // Deselects the card when picked, else picks a copy of it; a card in a
    // team slot changes nothing (false).
    bool toggle(const BagDB& card);
    bool contains(int cardId) const;
    int count() const { return static_cast<int>(m_cards.size()); }
    void clear() { m_cards.clear(); }

    // Over every picked card, shown or scrolled away.
    double soul() const;
    long long coins() const;
    int advanced() const;
    // The picked cards' ids in picking order, as the requests take them.
    Json::Value ids() const;

private:
    std::vector<BagDB> m_cards;
};

}  // namespace kelvo
