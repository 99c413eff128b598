/*
 * Shows the seconds left of a fight pause over a touch mask. Entering the stage schedules
 * UpdateText, which compares the server's clock with the manager's pause end and rewrites the
 * label until that end has passed; leaving the stage unschedules it.
 */
#include "fight/screen/FightWaitingLayer.h"

#include <cmath>
#include <string>

#include "fight/model/FightMgr.h"
#include "shell/GameSingleton.h"
#include "shell/NumberCast.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

constexpr float kTextInterval = 0.5f;

}  // namespace

CFightWaitingLayer* CFightWaitingLayer::create() { return CreateNode<CFightWaitingLayer>(); }

bool CFightWaitingLayer::init() {
    if (!QMyLayer::init()) return false;
    ApplyConfig("FightWaitingLayer");
    AddConfigNode("FullScrTouchMask");
    AddConfigNode("FullScrMask");
    m_text = AddConfigTextLabel("Fight_WaitText");
    return true;
}

void CFightWaitingLayer::onEnter() {
    QMyLayer::onEnter();
    schedule(ENGINE_SCHEDULE_SELECTOR(CFightWaitingLayer::UpdateText), kTextInterval);
}

void CFightWaitingLayer::onExit() {
    unschedule(ENGINE_SCHEDULE_SELECTOR(CFightWaitingLayer::UpdateText));
    QMyLayer::onExit();
}

int CFightWaitingLayer::SecondsLeft(double end, double now) {
    // An end 2900 ms ahead gives 2.9 and shows 2, so the last second reads 0. The finite test
    // comes first because NaN has no int value to clamp to.
    const double seconds = (end - now) / 1000.0;
    return std::isfinite(seconds) ? ClampCast<int>(std::trunc(seconds)) : 0;
}

void CFightWaitingLayer::UpdateText(float) {
    const double now = GameSingleton::shareGameSingleton()->GetCurrentServerTimeMs();
    const double end = CFightMgr::GetInstance()->GetTimePauseEnd();
    // At now == end the text is still written, with 0. Once stopped, the count does not pick up a
    // later pause end until onEnter schedules it again.
    if (now > end) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(CFightWaitingLayer::UpdateText));
        return;
    }
    const std::string text = FormatDataText(CStringMgr::Instance()->GetStr("STR_FIGHT_WAIT"), SecondsLeft(end, now));
    if (m_text) m_text->setString(text.c_str());
}

}  // namespace kelvo
