// The holder of the hero card the hero screens show, whatever list it was
// picked from (storage, support bag, gallery).
#pragma once

#include "engine/base/Object.h"

namespace kelvo {

class BagDB;

class HeroStorage : public engine::Object {
public:
    ~HeroStorage() override;

    // An autoreleased holder of the storage's card with the id; it holds
    // nothing when no card has that id. Never null.
    static HeroStorage* create(int cardId);
    // An autoreleased holder of the card remembered by the game singleton's
    // SetDetailId: kind 0 the storage's card, 1 the support bag's selected
    // hero, 2 the gallery's; null for another kind or without a support bag.
    static HeroStorage* create();

    // The card (retained by the holder), or null.
    BagDB* getCard() const { return m_card; }
    // The card of a holder; an empty card for no holder or an empty one, so
    // screens show empty texts and zeros alike for both.
    static const BagDB& cardOf(const HeroStorage* holder);

private:
    explicit HeroStorage(BagDB* card);
    BagDB* m_card = nullptr;
};

}  // namespace kelvo
