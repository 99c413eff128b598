/*
 * Opens message boxes and fills reward boxes with icons. Both full MsgBox overloads construct a
 * ConfirmLayer, pass it through built for init and ownership, and then show it with
 * MakeSureShowMe. PopRewardMsgBox opens its box through the template overload and afterwards adds
 * a row of icons, optionally popping in one after another. Null comes back when no box was built,
 * and also when the reward list is empty.
 */
#include "shell/ui/MsgBox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Macros.h"
#include "shell/ResourceInfo.h"
#include "shell/text/Utility.h"
#include "shell/ui/ConfirmLayer.h"

namespace kelvo {

namespace {

constexpr size_t kRewardIconsMax = 100;

// Built or deleted: a box whose init failed is never shown.
ConfirmLayer* built(ConfirmLayer* box) {
    // On failure the name and action are logged before release, because the box may be gone
    // afterwards. Callers must test for null before showing the box.
    if (!box->init()) {
        engine::log("MsgBox: box %s (action %d) was not built", box->GetTemplateName().c_str(), box->GetAction());
        box->release();
        return nullptr;
    }
    box->autorelease();
    return box;
}

// The icon pops in after delay: fade in while shrinking from 1.5 to 0.95,
// then settle at 1.0 (frames 4 to 8 of 24 a second).
void popIn(engine::Node* icon, float delay) {
    // Opacity has to cascade first, or the fade would not reach the icon's children. The icon
    // stays hidden through the delay, and Show runs together with the fade. The first ScaleTo
    // after that goes from 0.95 to 0.95, so it is only a pause of two frames.
    SetAllChildCascadeOpacityEnabled(icon, true);
    icon->setVisible(false);
    icon->setScale(1.5f);
    const float appear = GetKeyFrameTime(4);
    icon->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::Spawn::create(engine::FadeIn::create(appear), engine::ScaleTo::create(appear, 0.95f),
                              engine::Show::create(), nullptr),
        engine::ScaleTo::create(2 / 24.0f, 0.95f), engine::ScaleTo::create(2 / 24.0f, 1.0f), nullptr));
}

}  // namespace

ConfirmLayer* MsgBox(const char* templateName, int action, const char* text, const char* extraText, int param,
                     engine::Object* target) {
    // The constructor takes param ahead of the texts, unlike this function, so keep the order in
    // mind when editing either.
    ConfirmLayer* box = built(new ConfirmLayer(templateName, action, param, text, extraText, target));
    if (!box) return nullptr;
    // The built-in layout reads no template: it takes the keys' defaults.
    box->MakeSureShowMe(box->GetTemplate().module != 0, box->GetTemplate().allowAddToModuleLayer != 0);
    return box;
}

ConfirmLayer* MsgBox(int action, const char* text, const char* extraText, int param, engine::Object* target,
                     bool modal) {
    ConfirmLayer* box = built(new ConfirmLayer(action, param, text, extraText, target));
    if (!box) return nullptr;
    // Here the caller chooses modal and the second flag is fixed to true; the template overload
    // reads both from the template.
    box->MakeSureShowMe(modal, true);
    return box;
}

ConfirmLayer* MsgBox(int action, const char* text, int param, engine::Object* target, bool modal) {
    return MsgBox(action, text, "", param, target, modal);
}

ConfirmLayer* PopRewardMsgBox(const char* templateName, bool animate, int action, const char* rewardText,
                              const char* text, engine::Object* target) {
    // A null reward text is split as an empty one. The list is checked before the box is opened,
    // so an empty list never shows a box.
    std::vector<std::string> items = StringSplit(rewardText ? rewardText : "", ";");
    if (items.empty()) return nullptr;
    // The list comes from the server: a box holds at most this many icons.
    if (items.size() > kRewardIconsMax) {
        engine::log("PopRewardMsgBox: %zu rewards, the first %zu shown", items.size(), kRewardIconsMax);
        items.resize(kRewardIconsMax);
    }
    const int step = items.size() == 2 ? 165 : 126;
    const int shown = static_cast<int>(std::min<size_t>(items.size(), 3));
    // Centres the first three icons at most: one starts at 0, two at -82 (integer division) and
    // 83, three at -126, 0 and 126. Five also start at -126 and run on to 378.
    int x = (1 - shown) * step / 2;
    ConfirmLayer* box = MsgBox(templateName, action, text, nullptr, 0, target);
    if (!box) return nullptr;
    // The first icon pops in at frame 31 and each later one 6 frames after the one before: 31, 37,
    // 43.
    int frame = 31;
    for (const std::string& item : items) {
        engine::Node* icon = CreateResourceNode(item.c_str(), "Reward_Resource");
        if (icon) {
            QMyLayer::NodePositionMove(icon, engine::Point(static_cast<float>(x), 0));
            box->addChild(icon);
            if (animate) {
                popIn(icon, GetKeyFrameTime(frame));
                frame += 6;
            }
        }
        // Moves on even when no icon could be made, leaving a gap in the row; the frame counter
        // does not, so there is no gap in the timing.
        x += step;
    }
    return box;
}

}  // namespace kelvo
