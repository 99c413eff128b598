// The guide helpers of the game singleton over its guide layer.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/qkAvlTree.h"
#include "engine/base/Macros.h"
#include "engine/services/UserDefault.h"
#include "net/NetInGame.h"
#include "net/data/HeroStorageLib.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/Singleton.h"
#include "shop/SignMgr.h"
#include "world/GuideItem.h"
#include "world/GuideStepLayer.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {

// Guide numbers stay small; a longer text is cut with a log line.
constexpr int kMaxGuides = 256;
// Base name for the saved guide number. confirmLoadGuide and saveGuideInfo both pass it through
// spellUserString, so the two must keep using the same base or a saved guide is never found again.
constexpr const char* kGuideStepKey = "guideStepData";

}  // namespace

// Rebuilds the set of pending guides from a ':' separated text, where the piece at position i
// stands for guide i + 1 and only the value 1 makes it pending. "0:1:1" leaves guides 2 and 3
// pending. The tree is cleared before the text is looked at, so null or empty text leaves none.
void GameSingleton::setGuideStep(const char* text) {
    qk::qkAVLTree* tree = m_guideStepContent ? m_guideStepContent->getTreeGuide() : nullptr;
    if (!tree) return;
    tree->clear();
    if (!text || !*text) return;
    const std::string steps(text);
    size_t start = 0;
    for (int i = 0; start <= steps.size(); ++i) {
        if (i == kMaxGuides) {
            engine::log("GameSingleton: guide text cut at %d guides", kMaxGuides);
            break;
        }
        size_t end = steps.find(':', start);
        if (end == std::string::npos) end = steps.size();
        const std::string piece = steps.substr(start, end - start);
        char* stop = nullptr;
        errno = 0;
        const long value = std::strtol(piece.c_str(), &stop, 10);
        // An empty piece, "1x" or "2" adds no guide but still uses up its number, because i
        // advances for it too.
        if (!piece.empty() && *stop == '\0' && errno != ERANGE && value == 1) {
            GuideItem* item = GuideItem::create();
            item->state = 1;
            m_guideStepContent->addGuideInfo(i + 1, item);
        }
        start = end + 1;
    }
}

// Picks the guide to show now, or 0 for none. The order of the checks is the priority: the first
// pending guide whose conditions hold wins.
int GameSingleton::JudgeGuide() {
    GuideStepLayer* layer = m_guideStepContent;
    if (!layer) return 0;
    auto pending = [layer](int n) { return layer->hasSearchItem(n); };
    const int cur = getCurPassId();
    if (CmpPassId(cur, 10) >= 0 && pending(14)) return 14;
    if (CmpPassId(cur, 16) >= 0 && pending(6) && !pending(1)) return 6;
    if (CmpPassId(cur, 18) >= 0 && pending(16)) return 16;
    // While guide 13 is pending, a sign window that needs showing holds back the guides below as
    // well. If only the offer or the hero count fails, the checks go on to 7 and 15.
    if (pending(13)) {
        if (Singleton<SignMgr>::getObject()->isNeedShow()) return 0;
        if (m_guide13Offer && m_heroStorageLib->count() > 3) return 13;
    }
    if (CmpPassId(cur, 40) < 0) return 0;
    if (pending(7)) return 7;
    if (WorldBossMgr::GetInstance()->GetStageStatus() == 3 && pending(15)) return 15;
    return 0;
}

// The arrow is touched for any n, but only a pending guide is sent to the server and resets the
// layer.
void GameSingleton::isFinishWhichGuide(int n) {
    GuideStepLayer* layer = m_guideStepContent;
    if (!layer) return;
    layer->TouchArrow();
    if (!layer->hasSearchItem(n)) return;
    m_netInGame->requestGuideType(n);
    layer->resetGuide();
}

void GameSingleton::reloadConfirmGuide(int state, int trigger) {
    m_storageState = state;
    if (!m_guideStepContent) return;
    m_guideStepContent->resetGuide();
    m_guideStepContent->setGuideArea(trigger);
    m_guideStepContent->TouchArrow();
}

// Resumes the guide stored by saveGuideInfo. The stored number may be out of date, so it is used
// only if setGuideStep left that guide pending.
void GameSingleton::confirmLoadGuide() {
    std::string key;
    spellUserString(kGuideStepKey, key);
    const int n = engine::UserDefault::shared().getIntegerForKey(key.c_str(), 0);
    if (!m_guideStepContent || !m_guideStepContent->hasSearchItem(n)) return;
    m_guideStepContent->resetGuide();
    m_guideStepContent->setGuideArea(n);
    m_guideStepContent->TouchArrow();
}

void GameSingleton::saveGuideInfo(int n) {
    std::string key;
    spellUserString(kGuideStepKey, key);
    engine::UserDefault::shared().setIntegerForKey(key.c_str(), n);
    engine::UserDefault::shared().flush();
}

void GameSingleton::closeGuide() {
    if (m_guideStepContent) m_guideStepContent->resetGuide();
}

}  // namespace kelvo
