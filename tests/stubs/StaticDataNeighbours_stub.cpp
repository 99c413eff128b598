// Recording bodies of the neighbours the static data and holdings call.
#include "fight/FightMgr.h"
#include "net/NetHelpList.h"
#include "net/NetHeroSynthetic.h"
#include "shop/GalleryMgr.h"
#include "stubs/StubJournal.h"
#include "world/GatePointConfig.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

CGalleryMgr* CGalleryMgr::GetInstance() {
    static CGalleryMgr instance;
    return &instance;
}

void CGalleryMgr::OnGetCard(int heroId) { stubs::record("CGalleryMgr::OnGetCard", heroId); }

void CGalleryMgr::OnSelectHero(int heroId) { stubs::record("CGalleryMgr::OnSelectHero", heroId); }

void CFightMgr::AddPassInfo(const GatePointConfig* config) {
    if (!config) return stubs::record("CFightMgr::AddPassInfo", "null");
    stubs::record("CFightMgr::AddPassInfo", config->pass_id, config->energy_cost, config->background_pic,
                  config->pass_name);
}

void PvpRankMgr::clearScoreSection() { stubs::record("PvpRankMgr::clearScoreSection"); }

void PvpRankMgr::push_back_ScoreSection(int score) { stubs::record("PvpRankMgr::push_back_ScoreSection", score); }

void NetHeroSynthetic::request(int heroId) { stubs::record("NetHeroSynthetic::request", heroId); }

void NetHelpList::request() { stubs::record("NetHelpList::request"); }

void NetHelpSetHeroPos::request(int slot, int id) { stubs::record("NetHelpSetHeroPos::request", slot, id); }

}  // namespace kelvo
