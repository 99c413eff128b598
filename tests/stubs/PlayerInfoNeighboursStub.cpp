// What the player bar reads or calls in subsystems not built yet: the VIP
// flag ("CVipMgr::GetVipStatus"), the qualifying standing
// ("PvpRankMgr::getRankInfo.rank" / ".points"), the medal picture (the text
// answer, else "medal_<rank>_<points>.png") and the news ticker.
#include <string>

#include "shop/ScrollMessageMgr.h"
#include "shop/VipMgr.h"
#include "stubs/StubJournal.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

bool CVipMgr::GetVipStatus() {
    stubs::tally("CVipMgr::GetVipStatus");
    return stubs::intAnswer("CVipMgr::GetVipStatus") != 0;
}

PvpRankInfo PvpRankMgr::getRankInfo() {
    stubs::tally("PvpRankMgr::getRankInfo");
    PvpRankInfo info;
    info.points = static_cast<int>(stubs::intAnswer("PvpRankMgr::getRankInfo.points"));
    info.rank = static_cast<int>(stubs::intAnswer("PvpRankMgr::getRankInfo.rank"));
    return info;
}

std::string PvpRankMgr::getMedalsPath(int rank, int points) {
    stubs::record("PvpRankMgr::getMedalsPath", rank, points);
    const std::string answer = stubs::textAnswer("PvpRankMgr::getMedalsPath");
    return answer.empty() ? "medal_" + std::to_string(rank) + "_" + std::to_string(points) + ".png" : answer;
}

void ScrollMessageMgr::setVisible(bool visible) { stubs::record("ScrollMessageMgr::setVisible", visible); }

}  // namespace kelvo
