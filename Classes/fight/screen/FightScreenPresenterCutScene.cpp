// The cut scenes of a new monster group: the stage counter or the boss
// warning, and the background's transition between groups.
#include <cstdio>
#include <string>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/sprites/Sprite.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/FightScreenPresenter.h"
#include "shell/CommonHelper.h"
#include "shell/platform/GameSound.h"
#include "shell/text/Utility.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

using engine::FiniteTimeAction;

// Wait lasting from one key frame to another, so a timeline reads in frame numbers. The steps of
// one sequence must join end to end, or all that follows shifts.
FiniteTimeAction* frames(int from, int to) { return engine::DelayTime::create(GetKeyFrameInterval(from, to)); }

// The scale is an absolute target but dy is relative, so the dy values of one sequence add up and
// have to cancel for the sprite to end where it began.
FiniteTimeAction* scaleMove(int from, int to, float scale, float dy) {
    const float t = GetKeyFrameInterval(from, to);
    return engine::Spawn::createWithTwoActions(engine::ScaleTo::create(t, scale),
                                               engine::MoveBy::create(t, engine::Point(0, dy)));
}

}  // namespace

// Counts only actions on the container itself, which is the wait PlayCutscene starts last. Without
// a frame or container the answer is false.
bool FightScreenPresenter::IsCutScenePlaying() const {
    engine::Node* container = m_frame ? m_frame->GetCutSceneContainer() : nullptr;
    return container && container->numberOfRunningActions() > 0;
}

void FightScreenPresenter::PlayCutscene(int kind) {
    engine::Node* container = m_frame ? m_frame->GetCutSceneContainer() : nullptr;
    if (!container) return;
    // A wait left from an earlier scene goes first, so that only the new one decides how long the
    // scene counts as playing.
    container->stopAllActions();
    container->removeAllChildren();
    CFightMgr* mgr = CFightMgr::GetInstance();
    // The index counts from 0: the first group gives n = 1 and skips the transition, the second
    // gives 2 and plays it.
    const int n = mgr->GetMonsterGroupIndex() + 1;
    if (n > 1) PlaySceneTrans();
    UIMgr* ui = UIMgr::GetInstance();
    if (kind == 0) {
        if (engine::Node* counter = ui->CreateConfigNode("Fight_StageIndexBG")) {
            char text[32];
            if (mgr->GetActMode() == 1)
                std::snprintf(text, sizeof(text), "%d/*", n);
            else
                std::snprintf(text, sizeof(text), "%d/%d", n, mgr->GetMonsterGroupSize());
            if (engine::Node* digits = ui->CreateConfigDictImage("Fight_StageIndexValue", text))
                counter->addChild(digits);
            // The counter's steps take 0.24 + 0.08 + 0.04 + 0.44 + 0.2 = 1.0 s, equal to
            // kCutSceneSeconds, so it leaves as the container's wait ends. Change both together.
            container->addChild(counter);
            // The blur in and out of the counter keep their times here.
            counter->runAction(
                engine::Sequence::create(engine::DelayTime::create(0.24f), engine::ScaleTo::create(0.08f, 1.13f, 1.08f),
                                         engine::ScaleTo::create(0.04f, 1.0f), engine::DelayTime::create(0.44f),
                                         engine::FadeOut::create(0.2f), engine::RemoveSelf::create(), nullptr));
        }
        // The sparkle hangs in the front effects, so clearing the container for the next scene
        // does not remove it.
        if (engine::Node* effects = m_frame->GetFrontEffects())
            if (engine::Node* sparkle = ui->CreateConfigNode("Fight_CutSceneEffect")) effects->addChild(sparkle);
    } else if (m_frame->IsBossGroup()) {
        for (const char* name : {"Fight_BossWarning", "Fight_BossStar"})
            if (engine::Node* node = ui->CreateConfigNode(name)) container->addChild(node);
    } else if (engine::Node* node = ui->CreateConfigNode("Fight_BossWarning_Yellow")) {
        container->addChild(node);
    }
    // Started for either kind and even when no node could be created, so the scene keeps its
    // length for whoever asks IsCutScenePlaying.
    container->runAction(engine::DelayTime::create(kCutSceneSeconds));
}

void FightScreenPresenter::PlaySceneTrans() {
    engine::Node* background = m_frame ? m_frame->GetBackground() : nullptr;
    if (!background) return;
    UIMgr* ui = UIMgr::GetInstance();
    const std::string picture = GetImageFileName(CFightMgr::GetInstance()->GetSceneBG().c_str());
    engine::Node* first = ui->CreateConfigNode("Fight_SceneTrans");
    engine::Node* second = ui->CreateConfigNode("Fight_SceneTrans");
    // Both copies or none: each covers the time in which the other is hidden or faded.
    if (!first || !second) return;
    for (engine::Node* sprite : {first, second}) {
        QMyLayer::SpriteSetImage(dynamic_cast<engine::Sprite*>(sprite), picture.c_str());
        background->addChild(sprite);
    }
    // Both sprites' timelines start at frame 41 of the cut scene.
    const float start = GetKeyFrameTime(41);
    // Hidden until frame 44, then still until 52 while the second copy fades away above or below
    // it. It hides at 63 and makes its last move unseen. The offsets -12 + 29 - 17 give 0.
    first->setVisible(false);
    first->runAction(engine::Sequence::create(engine::DelayTime::create(start), frames(41, 44), engine::Show::create(),
                                              frames(44, 52), scaleMove(52, 57, 1.06f, -12),
                                              scaleMove(57, 63, 1.17f, 29), engine::Hide::create(),
                                              scaleMove(63, 66, 1.0f, -17), engine::RemoveSelf::create(), nullptr));
    // One length for fade, scale and move, so all three end at frame 56, where the next step
    // begins.
    const float fade = GetKeyFrameInterval(46, 56);
    // Fades out by frame 56, slips back to its place in one frame while transparent, and is opaque
    // again at 63, just when the first copy hides.
    second->runAction(engine::Sequence::create(
        engine::DelayTime::create(start), scaleMove(41, 46, 1.06f, -12),
        engine::Spawn::create(engine::FadeOut::create(fade), engine::ScaleTo::create(fade, 1.17f),
                              engine::MoveBy::create(fade, engine::Point(0, 29)), nullptr),
        scaleMove(56, 57, 1.0f, -17), engine::FadeIn::create(GetKeyFrameInterval(57, 63)), engine::RemoveSelf::create(),
        nullptr));
    // The sound starts at once, while the sprites still wait for frame 41.
    GameSound::PlayGameSound("SOUND_FIGHT_SCENE_TRANS");
}

}  // namespace kelvo
