#include "shell/HeroFaceSprite.h"

#include "engine/services/UserDefault.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {

bool isMainHero(int heroId) { return (heroId >= 10011 && heroId <= 10015) || (heroId >= 10021 && heroId <= 10025); }

}  // namespace

std::string GetCardName(const BagDB* card) {
    if (!card) return std::string();
    HeroLib* lib = GameSingleton::shareGameSingleton()->getHeroLib();
    const HeroDB* row = lib ? lib->GetHeroInfo(card->hero_id) : nullptr;
    if (!row) return std::string();
    if (isMainHero(card->hero_id)) return engine::UserDefault::shared().getStringForKey("roleName");
    return row->name;
}

}  // namespace kelvo
