// The role of a login: the reset before it is applied, and the role data of
// the account check and of the role-update push.
#include <json/value.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/qkAvlTree.h"
#include "base/qkDateTime.h"
#include "base/qkIntent.h"
#include "engine/base/Macros.h"
#include "fight/model/FightMgr.h"
#include "net/ReplyRead.h"
#include "net/data/CardMaterial.h"
#include "net/data/FragmentMgr.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/IntegerObject.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "shell/Singleton.h"
#include "shell/platform/PlatBridge.h"
#include "shell/platform/UpdateMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "shop/ActivityMgr.h"
#include "shop/EMoneyShopMgr.h"
#include "shop/GalleryMgr.h"
#include "shop/LotteryMgr.h"
#include "shop/MailMgr.h"
#include "shop/SignMgr.h"
#include "shop/VipMgr.h"
#include "world/CombatReportMgr.h"
#include "world/CustomizeChallengeMgr.h"
#include "world/DungeonInfoMgr.h"
#include "world/GuideStepLayer.h"

namespace kelvo {

namespace {

constexpr int kServerSelectScene = 37;
// More "last_endless" entries than any map has gates: the rest is dropped.
constexpr int kMaxFreeGates = 1024;
// Energy comes back within a day; a longer wait is a bad value, kept at this.
constexpr double kMaxEnergyWaitSeconds = 86400.0 * 365.0;

// The integers of text between separators, in order; pieces that are not
// a whole int are skipped. At most limit are read.
template <class Visit>
int forEachInt(const std::string& text, char separator, int limit, Visit visit) {
    // Counts accepted integers, not pieces, so the indexes passed to visit have no gaps: "3,x,5"
    // visits (0, 3) and (1, 5).
    int taken = 0;
    size_t start = 0;
    while (start <= text.size() && taken < limit) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        char* stop = nullptr;
        errno = 0;
        const long value = std::strtol(piece.c_str(), &stop, 10);
        // An overflow of long shows in errno, and the int bounds matter where long is 64 bits
        // wide. The check on stop rejects trailing text such as "5a".
        if (!piece.empty() && *stop == '\0' && errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX) {
            visit(taken, static_cast<int>(value));
            ++taken;
        }
        start = end + 1;
    }
    return taken;
}

}  // namespace

// Empties what the previous role left behind before new role data is applied. m_reconnect must be
// set beforehand, as it decides whether the account's own data is kept.
void GameSingleton::Reset() {
    if (UIMgr::GetInstance()->GetCurrentSceneType() == kServerSelectScene && m_guideStepContent)
        m_guideStepContent->resetGuide();
    CFragmentMgr::GetInstance()->Reset();
    // A reconnect keeps the account: its shop, gallery and lottery stay.
    if (!m_reconnect) {
        CEMoneyShopMgr::GetInstance()->Reset();
        CGalleryMgr::GetInstance()->Reset();
        CLotteryMgr::GetInstance()->Reset();
    }
    CMailMgr::GetInstance()->Reset();
    CFightMgr::GetInstance()->Reset();
    CustomizeChallengeMgr::GetInstance()->reset();
    DungeonInfoMgr::GetInstance()->reset();
    Singleton<UpdateMgr>::getObject()->reset();
    m_heroStorageLib->heroTree->clear();
    m_skillTree->getSkillCost()->clear();
    m_cardMaterial->clearCounts();
    m_curMaterialArray->clear();
    qk::qkIntent::shareIntent()->cleanAllObjects();
    // These also survive a reconnect, like the shop, gallery and lottery above.
    if (!m_reconnect) {
        m_assess.clear();
        CActivityMgr::GetInstance()->reset();
        Singleton<SignMgr>::getObject()->reset();
    }
    m_differentGate = 0;
}

// Copies the role reply into the singleton and the managers. Most values simply replace the old
// ones, but the star gain is measured against the old count, so the order matters there.
void GameSingleton::OnReceiveRoleData(const Json::Value& role, bool isLogin) {
    m_coin = replyInt(role, "gold");
    m_cuteSoleNum = replyInt(role, "soul");
    m_gems = replyInt(role, "gems");
    m_energyNum = replyInt(role, "energy");
    m_userLevel = replyInt(role, "level");
    m_supportCount = replyInt(role, "support_count");
    m_userExp = replyDouble(role, "exp");
    m_maxBagNum = replyInt(role, "max_hero");
    m_playerSex = replyInt(role, "gender");
    CombatReportMgr::GetInstance()->setSelfVictory(replyInt(role, "win_num"), replyInt(role, "cur_count_win_num"));

    // Cleared first, because a shorter list would otherwise leave old gates at the higher indexes.
    // "5,9" stores 5 at index 0 and 9 at index 1.
    m_freeGate->clear();
    const int gates = forEachInt(replyText(role, "last_endless"), ',', kMaxFreeGates, [this](int i, int value) {
        IntegerObject* gate = IntegerObject::create(value);
        m_freeGate->setObject(i, gate);
    });
    if (gates == kMaxFreeGates) engine::log("GameSingleton: last_endless cut at %d entries", kMaxFreeGates);

    double wait = replyDouble(role, "energyRecoverSpeed");
    // The negated comparison also catches NaN, which fails every ordered comparison and would give
    // llround no defined result.
    if (!(wait >= 0.0) || wait > kMaxEnergyWaitSeconds) {
        engine::log("GameSingleton: energyRecoverSpeed out of range, taken as 0");
        wait = 0.0;
    }
    // Turns the wait in seconds into a point on the tick clock in milliseconds: 12.5 gives the
    // current tick plus 12500.
    m_energyCdTime = qk::qkDateTime::getTickCount() + static_cast<uint64_t>(std::llround(wait * 1000.0));

    CEMoneyShopMgr::GetInstance()->SetShopCost(replyInt(role, "shop_cost"), isLogin);
    setGuideStep(replyText(role, "guide").c_str());

    const int stars = replyInt(role, "star");
    CGalleryMgr* gallery = CGalleryMgr::GetInstance();
    // Read before SetPlayerLumoStar overwrites it below. With 120 stars before and 180 in the
    // reply, the gain is 60.
    const int oldStars = gallery->GetPlayerLumoStar();
    if (replyBool(role, "is_shop") && stars > oldStars) {
        // Subtracted in 64 bits and capped, since a negative old count could push the difference
        // past the int range.
        const int gain = static_cast<int>(
            static_cast<int64_t>(stars) - oldStars > INT32_MAX ? INT32_MAX : static_cast<int64_t>(stars) - oldStars);
        CLotteryMgr* lottery = CLotteryMgr::GetInstance();
        // With the flag set, the gain is handed to the lottery manager instead of popping up now.
        if (lottery->GetLumoStarPopLaterFlag()) {
            lottery->SetLumoStarPopLater(gain);
        } else {
            TipBox("GetLumoStar", CStringMgr::Instance()->GetStr("STR_BUY_GET_LUMOSTAR"), std::to_string(gain).c_str());
        }
    }
    // Stored even when no gain was shown, so the next reply is compared with the current count.
    gallery->SetPlayerLumoStar(stars);

    CLotteryMgr::GetInstance()->SetPoint(replyInt(role, "lottery_point"));
    CVipMgr::GetInstance()->SetVipInfo(replyInt(role, "vip"));
    // Attempts left: a maximum of 10 with 3 used gives 7. The 64-bit difference is clamped to int
    // at both ends, and it may be negative.
    const int64_t surplus = static_cast<int64_t>(replyInt(role, "max_endless_num")) - replyInt(role, "endless_num");
    CustomizeChallengeMgr::GetInstance()->setSurplus(static_cast<int>(surplus > INT32_MAX   ? INT32_MAX
                                                                      : surplus < INT32_MIN ? INT32_MIN
                                                                                            : surplus));

    // Only the first whole integer counts: "2:0" sets m_paid and "1:5" clears it. If the text
    // holds no integer, the visitor does not run and m_paid keeps its value.
    forEachInt(replyText(role, "first"), ':', 1, [this](int, int first) { m_paid = first > 1; });
    // Called last, when the fields above already hold the new role.
    Analytics_OnUserInfoChange();
}

}  // namespace kelvo
