// Recording bodies of the neighbours the static data and holdings call.
#include "net/messages/NetHelpList.h"
#include "net/messages/NetHeroSynthetic.h"
#include "shop/GalleryMgr.h"
#include "stubs/StubJournal.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

CGalleryMgr* CGalleryMgr::GetInstance() {
    static CGalleryMgr instance;
    return &instance;
}

void CGalleryMgr::OnGetCard(int heroId) { stubs::record("CGalleryMgr::OnGetCard", heroId); }

void CGalleryMgr::OnSelectHero(int heroId) { stubs::record("CGalleryMgr::OnSelectHero", heroId); }

BagDB* CGalleryMgr::GetSelectBagDB() {
    stubs::record("CGalleryMgr::GetSelectBagDB");
    return static_cast<BagDB*>(stubs::pointerAnswer("CGalleryMgr::GetSelectBagDB"));
}

void CGalleryMgr::BackupCollectStatus() { stubs::record("CGalleryMgr::BackupCollectStatus"); }

void PvpRankMgr::clearScoreSection() { stubs::record("PvpRankMgr::clearScoreSection"); }

void PvpRankMgr::push_back_ScoreSection(int score) { stubs::record("PvpRankMgr::push_back_ScoreSection", score); }

void NetHeroSynthetic::request(int heroId) { stubs::record("NetHeroSynthetic::request", heroId); }

void NetHelpList::request() { stubs::record("NetHelpList::request"); }

void NetHelpSetHeroPos::request(int slot, int id) { stubs::record("NetHelpSetHeroPos::request", slot, id); }

}  // namespace kelvo
