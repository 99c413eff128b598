/*
 * Compares the number of stored heroes with the bag limit and, at or above it, raises a box with
 * both numbers; the returned true tells the caller to stop.
 */
#include "world/WorldChecks.h"

#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/MsgBox.h"

namespace kelvo {

namespace {

constexpr int kBagFullAction = 33;

const char* text(const char* id) { return CStringMgr::Instance()->GetStr(id); }

}  // namespace

bool showBagFullBox() {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    HeroStorageLib* storage = game->getHeroStorageLib();
    const int heroes = storage ? storage->count() : 0;
    // Without a storage the count is 0, which passes under a positive limit; 50 heroes against 50
    // count as full.
    if (heroes < game->getMaxBagNum()) return false;
    MsgBox("BagIsFull", kBagFullAction, text("STR_YOUR_BAG_IS_FULL"),
           FormatDataText(text("STR_YOUR_BAG_IS_FULL_TIP"), heroes, game->getMaxBagNum()).c_str(), 0, nullptr);
    return true;
}

}  // namespace kelvo
