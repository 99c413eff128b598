/*
 * Keeps the player's hero fragments by id and runs the synthesis of a hero from them. Material
 * rows arrive through ProcessAddMaterial, which does not notify observers; that is left to the
 * caller. ReqSynthetic must come before OnSyntheticSuc, which shows the hero remembered from the
 * latest request.
 */
#include "net/data/FragmentMgr.h"

#include <climits>

#include "net/data/CardMaterial.h"
#include "net/data/HeroLib.h"
#include "net/messages/NetHeroSynthetic.h"
#include "shell/GameSingleton.h"
#include "shell/ui/UIMgr.h"
#include "shop/GalleryMgr.h"

namespace kelvo {

namespace {
CFragmentMgr* s_instance = nullptr;
constexpr int kLastMaterialId = 9999;
}  // namespace

CFragmentMgr* CFragmentMgr::GetInstance() {
    if (!s_instance) s_instance = new CFragmentMgr();
    return s_instance;
}

void CFragmentMgr::Release() {
    delete s_instance;
    s_instance = nullptr;
}

CFragmentMgr::CFragmentMgr() : m_synthetic(new NetHeroSynthetic()) {}

CFragmentMgr::~CFragmentMgr() { m_synthetic->release(); }

void CFragmentMgr::Reset() { m_fragments.clear(); }

const FRAGMENT_INFO* CFragmentMgr::GetInfo(int fragmentId) const {
    auto found = m_fragments.find(fragmentId);
    // The pointer leads into the map and dies when the entry is erased or Reset runs.
    return found == m_fragments.end() ? nullptr : &found->second;
}

int CFragmentMgr::GetSyntheticNeed(int heroId) const {
    const HeroLib* lib = GameSingleton::shareGameSingleton()->getHeroLib();
    const HeroDB* row = lib ? lib->GetHeroInfo(heroId) : nullptr;
    // INT_MAX keeps a hero without a row out of reach of any real count.
    return row ? row->debris_need : INT_MAX;
}

bool CFragmentMgr::ProcessAddMaterial(const MaterialConfig* row) {
    // Id 9999 is still a plain material; 10000 is the first fragment.
    if (!row || row->id <= kLastMaterialId) return false;
    if (row->num > 0) {
        // Replaces the count: 5 followed by 3 leaves 3, not 8.
        m_fragments[row->id] = FRAGMENT_INFO{row->id, row->num};
        return true;
    }
    m_fragments.erase(row->id);
    return false;
}

void CFragmentMgr::ReqSynthetic(int heroId) {
    m_synthesisHeroId = heroId;
    m_synthetic->request(heroId);
}

void CFragmentMgr::OnSyntheticSuc() { PlaySyntheticEffect(m_synthesisHeroId); }

void CFragmentMgr::PlaySyntheticEffect(int heroId) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    game->setHeroInfoState(4);
    CGalleryMgr::GetInstance()->OnSelectHero(heroId);
    // Scene 20 shows the card HeroStorage gives: the gallery's, for this hero.
    game->SetDetailId(heroId, 2);
    UIMgr::GetInstance()->ReplaceScene(20, 0, 0, true);
}

}  // namespace kelvo
