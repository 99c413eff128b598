// The neighbours of the end-of-fight layers until their bodies land:
// recorded; layers that build when the test answered their create with a
// non-zero value; the qualifying changes and result type, the boss killer,
// the gallery's backup and the PvP result type as answered; the casual
// rewards the ";"-separated "type:id:amount" answer lists.
#include <algorithm>
#include <string>
#include <vector>

#include "fight/model/FightMgr.h"
#include "shell/ResourceInfo.h"
#include "shell/ui/CreateNode.h"
#include "shop/GalleryMgr.h"
#include "stubs/StubJournal.h"
#include "world/CombatReportLayer.h"
#include "world/CombatReportMgr.h"
#include "world/PVERankLayer.h"
#include "world/PvpRankMgr.h"
#include "world/WorldBossMgr.h"
#include "world/ZDNForwardList.h"

namespace kelvo {

namespace {

template <class Layer>
Layer* builtWhenAnswered(const char* call) {
    stubs::record(call);
    return stubs::intAnswer(call) ? CreateNode<Layer>() : nullptr;
}

}  // namespace

PVERankLayer* PVERankLayer::create() { return builtWhenAnswered<PVERankLayer>("PVERankLayer::create"); }

CombatReportLayer* CombatReportLayer::create() {
    return builtWhenAnswered<CombatReportLayer>("CombatReportLayer::create");
}

void ZDNForwardList::clearOther() { stubs::record("ZDNForwardList::clearOther"); }

void CombatReportMgr::finish() { stubs::record("CombatReportMgr::finish"); }

void CombatReportMgr::addRoleIdData(const Json::Value& roleIds) {
    stubs::record("CombatReportMgr::addRoleIdData", stubs::jsonText(roleIds));
}

void CombatReportMgr::c2s_data() { stubs::record("CombatReportMgr::c2s_data"); }

PvpRankInfo PvpRankMgr::getDiffRankInfo() {
    stubs::record("PvpRankMgr::getDiffRankInfo");
    PvpRankInfo info;
    info.points = static_cast<int>(stubs::intAnswer("PvpRankMgr::getDiffRankInfo.points"));
    info.rank = static_cast<int>(stubs::intAnswer("PvpRankMgr::getDiffRankInfo.rank"));
    return info;
}

int PvpRankMgr::getResultType() { return static_cast<int>(stubs::intAnswer("PvpRankMgr::getResultType")); }

void PvpRankMgr::copyResultInfoToRankInfo() { stubs::record("PvpRankMgr::copyResultInfoToRankInfo"); }

bool WorldBossMgr::IsBossKiller() { return stubs::intAnswer("WorldBossMgr::IsBossKiller") != 0; }

bool CGalleryMgr::IsHeroCollectedBefore(int heroId) {
    const std::string owned = stubs::textAnswer("CGalleryMgr::IsHeroCollectedBefore");
    return (" " + owned + " ").find(" " + std::to_string(heroId) + " ") != std::string::npos;
}

int CFightMgr::GetTimeOutFlag() { return static_cast<int>(stubs::intAnswer("CFightMgr::GetTimeOutFlag")); }

std::vector<RESOUCRE_INFO> CFightMgr::getCasualReward() {
    std::vector<RESOUCRE_INFO> out;
    const std::string list = stubs::textAnswer("CFightMgr::getCasualReward");
    size_t start = 0;
    while (start < list.size()) {
        const size_t end = std::min(list.find(';', start), list.size());
        out.push_back(GetResourceInfo(list.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return out;
}

}  // namespace kelvo
