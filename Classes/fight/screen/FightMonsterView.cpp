/*
 * Draws the enemy side of a fight on nodes supplied by the hero frame: monster figures with
 * cool-down panels and layered hp bars, or a single rival with one bar. UpdateMonsterGroup
 * rebuilds the figures and layers for a group; the update and play methods then read fight values
 * and queue delayed actions on those nodes. In fight mode 1 the hp goes to the layered bars, in
 * other modes to the rival's bar, which is built when first needed. The view holds its own
 * reference to the nodes it keeps and has to give it back when a group changes or the view ends.
 */
#include "fight/screen/FightMonsterView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "draw/qkShaderSprite.h"
#include "draw/qkShatteredSprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Protocols.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightMgr.h"
#include "net/data/HeroLib.h"
#include "net/data/MonsterLib.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "shell/NumberCast.h"
#include "shell/platform/GameSound.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/GameActions.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

// The flashing of a label whose monster acts this enemy turn.
constexpr int kFlashTag = 0x464C;
constexpr int kFocusTag = 0x464F;
constexpr int kMaxLayers = 5;
// The time of a whole hp move, shared out among the bars it crosses.
constexpr float kLayerSeconds = 0.3f;

engine::Node* addConfig(engine::Node* parent, const char* name) { return AddFightConfig(parent, name); }

// Takes a reference so the node outlives its removal from the parent. The old content of the slot
// is not released, so the slot must be empty when this is called.
void keep(engine::Node*& slot, engine::Node* node) {
    if (node) node->retain();
    slot = node;
}

// Opacity goes to 0 at once, or the node would show in full during the delay.
void fadeInLater(engine::Node* node, float delay, float duration) {
    if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(node)) rgba->setOpacity(0);
    node->runAction(
        engine::Sequence::createWithTwoActions(engine::DelayTime::create(delay), engine::FadeIn::create(duration)));
}

const MonsterGroupDB* currentGroupRow(const HeroFrame* frame) {
    const MonsterGroup* group = frame ? frame->GetCurrentGroupObject() : nullptr;
    return group ? group->getMonsterGroupDB() : nullptr;
}

}  // namespace

// Undoes keep. The view's own reference holds the node alive through removeFromParent, so release
// has to come after it; clearing the slot makes a second call do nothing.
void DropRetained(engine::Node*& node) {
    if (!node) return;
    node->stopAllActions();
    node->removeFromParent();
    node->release();
    node = nullptr;
}

void PlayNumberPopEffect(engine::Node* node, bool up, float delay, float distance, float pop, float fly, float settle) {
    if (!node) return;
    node->setScale(0.8f);
    if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(node)) rgba->setOpacity(0);
    node->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::Spawn::createWithTwoActions(engine::ScaleTo::create(pop, 1.9f), engine::FadeIn::create(pop)),
        engine::ScaleTo::create(settle, 1.5f),
        engine::Spawn::createWithTwoActions(engine::MoveBy::create(fly, engine::Point(0, up ? distance : -distance)),
                                            engine::FadeOut::create(fly)),
        engine::RemoveSelf::create(), nullptr));
}

// The frame has to outlive the view, since RemoveMonsters still asks it for the monster area.
FightMonsterView::~FightMonsterView() {
    RemoveMonsters();
    releaseLayers();
    DropRetained(m_rival);
    engine::Node* bar = m_rivalBar;
    DropRetained(bar);
    m_rivalBar = nullptr;
}

void FightMonsterView::RemoveMonsters() {
    for (Figure& f : m_figures) {
        for (engine::Node** node : {&f.figure, &f.overlay, &f.touch, &f.panel}) DropRetained(*node);
        // The labels hang under the panel or its icon and leave the scene with it; only the view's
        // own reference is given back here.
        for (engine::Node** node : {&f.atkLabel, &f.skillLabel})
            if (*node) (*node)->release(), *node = nullptr;
    }
    m_figures.clear();
    // The fires and fog of a last group stand on the layer too.
    if (engine::Node* area = m_frame ? m_frame->GetMonsterArea() : nullptr) area->removeAllChildren();
}

// Clears the previous group, then places the monsters side by side in the order given, which must
// be the order of the fight's units because UpdateMonsterInfo counts them that way. Without a
// monster area no figures remain.
void FightMonsterView::UpdateMonsterGroup(const std::vector<FIGHT_MONSTER_INFO>& monsters, bool lastGroup) {
    RemoveMonsters();
    engine::Node* area = m_frame ? m_frame->GetMonsterArea() : nullptr;
    if (!area) return;
    UIMgr* ui = UIMgr::GetInstance();
    const float spacing =
        static_cast<float>(CIniMgr::GetInstance()->GetValue("ini/info.ini", "Fight", "MonsterSpaceX", 0));
    const int count = static_cast<int>(monsters.size());
    const bool redFire = m_frame->IsBossGroup();
    skillTree* skills = GameSingleton::shareGameSingleton()->getSkillTree();
    // Centres the row on 0: three monsters at a spacing of 200 stand at -200, 0 and 200, two at
    // -100 and 100.
    float x = -(count - 1) * 0.5f * spacing;
    for (const FIGHT_MONSTER_INFO& info : monsters) {
        Figure f;
        f.info = info;
        const MonsterDB* row = info.row;
        const char* picture = row && !row->pic_res.empty() ? row->pic_res.c_str() : nullptr;
        const std::string name = picture ? FightPictureName(picture) : std::string();
        const char* figureConfig = info.boss ? "Fight_MonsterImage_Boss" : "Fight_MonsterImage";
        engine::Node* figure = ui->CreateConfigSprite(figureConfig, name.empty() ? nullptr : name.c_str());
        if (!figure) figure = engine::Sprite::create();
        if (info.boss) {
            engine::Node* overlay =
                ui->CreateConfigSprite("Fight_MonsterImage_Boss", name.empty() ? nullptr : name.c_str());
            if (overlay) {
                // A boss has a second copy of its picture, hidden until PlayMonsterAction places
                // it over the figure and lets it swell and fade.
                overlay->setVisible(false);
                area->addChild(overlay, 1);
                keep(f.overlay, overlay);
            }
        }
        const bool lone = count == 1 && info.boss;
        keep(f.touch, addConfig(area, lone ? "Fight_MonsterTouch_Boss" : "Fight_MonsterTouch"));
        if (f.touch) f.touch->setPosition(engine::Point(x, 0));
        if (lastGroup) {
            // Fires and fog keep the offset from their config and are shifted by x. The back fire
            // is added before the figure, the fog and the front fire after it.
            if (engine::Node* back = addConfig(area, redFire ? "Fight_BossRedFire_Back" : "Fight_BossBlueFire_Back"))
                back->setPositionX(back->getPositionX() + x);
        }
        area->addChild(figure);
        figure->setPosition(engine::Point(x, 0));
        if (lastGroup) {
            if (redFire)
                if (engine::Node* fog = addConfig(area, "Fight_BossFog")) fog->setPositionX(fog->getPositionX() + x);
            if (engine::Node* front = addConfig(area, redFire ? "Fight_BossRedire_Front" : "Fight_BossBlueFire_Front"))
                front->setPositionX(front->getPositionX() + x);
        }
        fadeInLater(figure, 0.16f, 0.5f);
        if (ui && figure->getContentSize().width > 0)
            figure->runAction(engine::Sequence::createWithTwoActions(
                engine::DelayTime::create(0.16f),
                CBlurActionFromTo::create(0.5f, figure->getContentSize(), 0, 5.0f, 0.0f)));
        // Stored before any action scales the figure: PlayMonsterAction multiplies these for its
        // jump and returns to them.
        f.info.scaleX = figure->getScaleX();
        f.info.scaleY = figure->getScaleY();
        keep(f.figure, figure);
        // The cool-down panel below the figure.
        engine::Node* panel = addConfig(area, "Fight_Monster_CDPanel");
        if (!panel) panel = engine::Node::create(), area->addChild(panel);
        panel->setPosition(engine::Point(x, 0));
        // Without cascading, the fade would change the panel alone and leave its icons and digits
        // at full opacity.
        if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(panel)) rgba->setCascadeOpacityEnabled(true);
        panel->setVisible(false);
        panel->runAction(engine::Sequence::create(engine::DelayTime::create(0.16f), engine::Show::create(), nullptr));
        fadeInLater(panel, 0.16f, 0.5f);
        keep(f.panel, panel);
        // An interval of 0 gives no icon or label of that kind, and later updates skip the null
        // label. A monster with both kinds uses the paired icons, one with a single kind the
        // single icon.
        const bool attacks = row && row->atk_interval != 0;
        const bool casts = row && row->skill_interval != 0;
        if (attacks) {
            engine::Node* icon = addConfig(panel, casts ? "Fight_MonsterAtkCD_Icon" : "Fight_MonsterSingleAtk_Icon");
            keep(f.atkLabel, ui->CreateConfigDictImage("Fight_MonsterAtkCD"));
            if (f.atkLabel) (icon ? icon : panel)->addChild(f.atkLabel);
        }
        if (casts) {
            const skillConfig* skill =
                skills ? skills->getSkillConfigFromTable(skillTree::skillKey(row->monster_skill_id).c_str()) : nullptr;
            const std::string iconPicture = skill ? FightPictureName(skill->skill_icon) : std::string();
            engine::Node* icon =
                ui->CreateConfigSprite(attacks ? "Fight_MonsterSkillCD_Icon" : "Fight_MonsterSingleSkill_Icon",
                                       iconPicture.empty() ? nullptr : iconPicture.c_str());
            if (icon) panel->addChild(icon);
            keep(f.skillLabel, ui->CreateConfigDictImage("Fight_MonsterSkillCD"));
            if (f.skillLabel) (icon ? icon : panel)->addChild(f.skillLabel);
        }
        m_figures.push_back(f);
        x += spacing;
    }
    buildLayers();
}

void FightMonsterView::releaseLayers() {
    for (engine::ProgressTimer*& bar : m_layers) {
        engine::Node* node = bar;
        DropRetained(node);
    }
    m_layers.clear();
}

// Makes the hp bars of the current group, as many as its row asks for. They start at 0 and stay
// empty until moveLayers fills them.
void FightMonsterView::buildLayers() {
    releaseLayers();
    const MonsterGroupDB* row = currentGroupRow(m_frame);
    engine::Node* parent = m_frame ? m_frame->GetMonsterHpBg() : nullptr;
    // Outside 1 to 5 the hp shows only as the text and the numbers.
    if (!row || row->boss_hp_type < 1 || row->boss_hp_type > kMaxLayers || !parent) return;
    UIMgr* ui = UIMgr::GetInstance();
    for (int layer = 1; layer <= row->boss_hp_type; ++layer) {
        engine::ProgressTimer* bar = ui->CreateConfigProgress("Fight_EnemyHpProgress");
        // The loop ends with the bars made so far; moveLayers divides the hp by the bars that
        // exist, not by the row's number.
        if (!bar) break;
        char picture[32];
        std::snprintf(picture, sizeof picture, "bosshp%d.png", layer);
        if (engine::Sprite* sprite = engine::Sprite::create(picture)) bar->setSprite(sprite);
        bar->setPercentage(0);
        if (!bar->getParent()) parent->addChild(bar);
        bar->retain();
        m_layers.push_back(bar);
    }
}

// Splits the maximum evenly over the bars and moves them one after another to the new hp. With
// 1000 over 4 bars, a bar stands for 250; hp 600 fills 2 bars and leaves 100, or 40 percent, so
// the target is 240. From four full bars the difference is -160: the fourth empties in 100 * 0.3 /
// 160 = 0.1875 s, then the third drops to 40 in 0.1125 s, 0.3 s together.
void FightMonsterView::moveLayers(float delay, float hp, float maxHp) {
    const int layers = static_cast<int>(m_layers.size());
    const int max = ClampCast<int>(maxHp);
    // A maximum smaller than the number of bars would make per 0, and per is a divisor below.
    if (layers == 0 || max / layers == 0) return;
    const int per = max / layers;
    const int whole = std::max(ClampCast<int>(hp), 0);
    const int full = whole / per;
    const int rem = whole - full * per;
    // Gives whole percents, since the division is in integers; the product is taken in 64 bits
    // because 100 * rem can pass the int range.
    const float remainder = static_cast<float>(100 * static_cast<long long>(rem) / per);
    const float target = static_cast<float>(full) * 100 + remainder;
    // Reads the position from the bars as they stand, up to the first that is not full, so a new
    // change starts from where an unfinished move has got to.
    float current = 0;
    for (engine::ProgressTimer* bar : m_layers) {
        if (bar->getPercentage() < 100) {
            current += bar->getPercentage();
            break;
        }
        current += 100;
    }
    const float diff = target - current;
    if (std::fabs(diff) < 0.001f) return;
    float at = delay;
    auto run = [&at](engine::ProgressTimer* bar, float goal, float seconds) {
        // Replaces a move still waiting or running on this bar. The bar then waits for the time
        // used by those before it, so the change runs through the layers in sequence.
        bar->stopAllActions();
        bar->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(at),
                                                              CMyProgressTo::create(seconds, goal)));
        at += seconds;
    };
    if (diff < 0) {
        // Losses empty the top bar first and stop at the layer that holds the remainder; the bars
        // below it are left alone.
        for (int layer = kMaxLayers - 1; layer >= full; --layer) {
            if (layer >= layers) continue;
            engine::ProgressTimer* bar = m_layers[layer];
            const float goal = layer == full ? remainder : 0;
            if (bar->getPercentage() <= 0) continue;
            run(bar, goal, (bar->getPercentage() - goal) * kLayerSeconds / std::fabs(diff));
        }
    } else {
        // Gains fill from the bottom. At full hp the number of full bars reaches the number of
        // layers, so the second test keeps the index in range.
        for (int layer = 0; layer <= full && layer < layers; ++layer) {
            engine::ProgressTimer* bar = m_layers[layer];
            const float goal = layer == full ? remainder : 100;
            if (bar->getPercentage() >= 100) continue;
            run(bar, goal, (goal - bar->getPercentage()) * kLayerSeconds / diff);
        }
    }
}

// Losses and changes that round to 0 use the down style. The number drifts down by 25 for gains
// too.
void FightMonsterView::popChange(float delay, float change) {
    engine::Node* layer = m_frame ? m_frame->GetFrontEffects() : nullptr;
    if (!layer) return;
    const int n = MyRound(change);
    const std::string text = std::to_string(n);
    engine::Node* number =
        UIMgr::GetInstance()->CreateConfigDictImage(n > 0 ? "Fight_EnemyHpUp" : "Fight_EnemyHpDown", text.c_str());
    if (!number) return;
    layer->addChild(number);
    PlayNumberPopEffect(number, false, delay, 25, 0.22f, 0.4f, 0.18f);
}

// Called on hp updates outside mode 1 and does nothing once the rival exists. The picture comes
// from the hero row found by the opponent's face id; without one the config's own picture or an
// empty sprite stands in.
void FightMonsterView::buildRival() {
    if (m_rival || !m_frame || !m_frame->GetMonsterArea()) return;
    CFightMgr* mgr = CFightMgr::GetInstance();
    HeroLib* heroes = GameSingleton::shareGameSingleton()->getHeroLib();
    const HeroDB* row = heroes ? heroes->GetHeroInfo(mgr->GetFightInfo(1).faceId) : nullptr;
    const std::string picture = row ? FightPictureName(row->pic_res) : std::string();
    engine::Node* rival =
        UIMgr::GetInstance()->CreateConfigSprite("Fight_EnemyPlayerImage", picture.empty() ? nullptr : picture.c_str());
    if (!rival) rival = engine::Sprite::create();
    m_frame->GetMonsterArea()->addChild(rival);
    if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(rival)) rgba->setOpacity(0);
    rival->runAction(engine::FadeIn::create(1.0f));
    keep(m_rival, rival);
    m_rivalBar = UIMgr::GetInstance()->CreateConfigProgress("Fight_EnemyHpProgress");
    if (m_rivalBar) {
        if (!m_rivalBar->getParent() && m_frame->GetMonsterHpBg()) m_frame->GetMonsterHpBg()->addChild(m_rivalBar);
        m_rivalBar->setPercentage(100);
        m_rivalBar->retain();
    }
}

void FightMonsterView::UpdateEnemyInfo(float delay, float hp, float maxHp, float change) {
    // Outside mode 1 the rival's bar moves over 1 s to the hp in percent, 300 of 1200 giving 25,
    // and no number pops.
    if (CFightMgr::GetInstance()->GetFightMode() != 1) {
        buildRival();
        if (!m_rivalBar) {
            CFightMgr::FightTrace("%s ===Debug=== UpdateEnemyInfo Failed EnemyHp Node NULL\n", GetDebugTime().c_str());
            return;
        }
        // No maximum: the bar stays as it is.
        if (!(maxHp > 0)) return;
        m_rivalBar->stopAllActions();
        m_rivalBar->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(delay),
                                                                     CMyProgressTo::create(1.0f, hp * 100 / maxHp)));
        return;
    }
    if (change != 0) popChange(delay, change);
    moveLayers(delay, hp, maxHp);
}

void FightMonsterView::FocusEnemyHp(bool focus, float delay) {
    engine::Node* text = m_frame ? m_frame->GetEnemyHpLabel() : nullptr;
    if (!text) return;
    CFightMgr* mgr = CFightMgr::GetInstance();
    const int hp = MyFloor(mgr->GetStatusValue(1, 1, 0));
    // The hp is floored first, so 0.5 left counts as 0: the numbers go away at once and a pending
    // show is cancelled.
    if (hp <= 0) {
        text->stopActionByTag(kFocusTag);
        text->setVisible(false);
        return;
    }
    const std::string shown = std::to_string(hp) + "/" + std::to_string(MyFloor(mgr->GetStatusValue(1, 6, 0)));
    text->removeAllChildren();
    UIMgr::GetInstance()->SetConfigDictImage(text, "Fight_EnemyHpValue", shown.c_str());
    // A focus while the numbers show keeps their running time.
    if (focus && text->isVisible()) return;
    // Starts the delay and the 2 s anew, either on a call without focus or when the numbers are
    // hidden, even if an earlier show is still waiting.
    text->stopActionByTag(kFocusTag);
    text->setVisible(false);
    engine::Action* show = engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                                    engine::DelayTime::create(2.0f), engine::Hide::create(), nullptr);
    show->setTag(kFocusTag);
    text->runAction(show);
}

void FightMonsterView::setLabel(engine::Node* label, const char* config, int value, std::string& text, bool& flashing,
                                bool flash) {
    if (!label) return;
    text = std::to_string(value);
    label->removeAllChildren();
    UIMgr::GetInstance()->SetConfigDictImage(label, config, text.c_str());
    // Stopped before the colour is reset, because a stopped tint leaves the label at whatever
    // colour it had reached.
    label->stopActionByTag(kFlashTag);
    flashing = flash;
    // The digits are the label's children: its tint reaches them only so.
    if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(label)) {
        rgba->setCascadeColorEnabled(true);
        rgba->setColor(engine::Color3B{255, 255, 255});
    }
    if (!flash) return;
    engine::Action* blink = engine::RepeatForever::create(engine::Sequence::createWithTwoActions(
        engine::TintTo::create(0.25f, 255, 0, 0), engine::TintTo::create(0.25f, 255, 255, 0)));
    blink->setTag(kFlashTag);
    label->runAction(blink);
}

void FightMonsterView::UpdateMonsterInfo() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    int unit = 0;
    for (Figure& f : m_figures) {
        ++unit;
        // The test is the same for the whole group: with no maximum or no hp left, the labels keep
        // their last text.
        if (!(mgr->GetStatusValue(1, 6, 0) > 0) || !(mgr->GetValue(1, 1, 1, 0) > 0)) break;
        // A cool-down of 0 acts this enemy turn: it shows 1 and flashes.
        const double atk = std::trunc(static_cast<double>(mgr->GetValue(1, 13, 1, unit)));
        const double skill = std::trunc(static_cast<double>(mgr->GetValue(1, 14, 1, unit)));
        // Fractions are cut, so 2.7 shows 3, while 0.4 shows 1 and flashes. The 1 is added as a
        // double before the clamp, so a huge value cannot overflow the int.
        setLabel(f.atkLabel, "Fight_MonsterAtkCD", ClampCast<int>(atk + 1), f.atkText, f.atkFlashing, atk == 0);
        setLabel(f.skillLabel, "Fight_MonsterSkillCD", ClampCast<int>(skill + 1), f.skillText, f.skillFlashing,
                 skill == 0);
    }
}

// Plays a monster's turn on its figure: a wait, a jump to a larger size together with the begin
// callback, then a return to the stored scale. The monster is matched by unit; an unknown unit
// does nothing.
void FightMonsterView::PlayMonsterAction(const FIGHT_MONSTER_INFO& monster, float delay, bool isAttack) {
    const Figure* found = nullptr;
    for (const Figure& f : m_figures)
        if (f.info.unit == monster.unit) found = &f;
    if (!found || !found->figure) return;
    const Figure& f = *found;
    engine::Node* effects = m_frame ? m_frame->GetFrontEffects() : nullptr;
    bool bruise = false;
    if (isAttack) {
        // A figure flagged groupBoss or with an overlay gets the paw and a shaking background; the
        // others leave a bruise, added d seconds after the jump.
        if (f.info.groupBoss || f.overlay) {
            addConfig(effects, "Fight_BossPaw");
            if (m_frame->GetBackground()) RunCommonShakeAction(m_frame->GetBackground(), 10, 0);
        } else {
            bruise = true;
        }
    }
    const float d = f.overlay ? 0.3f : 0.2f;
    const float grow = f.overlay ? 1.15f : 1.1f;
    // Copied, because the callback runs after the delay, when the figures may have been rebuilt
    // and f would no longer exist.
    const FIGHT_MONSTER_INFO info = f.info;
    HeroFrame* frame = m_frame;
    engine::FiniteTimeAction* back = engine::ScaleTo::create(d, info.scaleX, info.scaleY);
    engine::FiniteTimeAction* tint = f.figure->getContentSize().width > 0
                                         ? static_cast<engine::FiniteTimeAction*>(CDiffuseColorActionFromTo::create(
                                               d, engine::Color3B{255, 255, 255}, engine::Color3B{255, 255, 255}, 30))
                                         : engine::DelayTime::create(d);
    engine::FiniteTimeAction* settle =
        bruise ? engine::Spawn::create(
                     back, tint,
                     engine::Sequence::createWithTwoActions(
                         engine::DelayTime::create(d), engine::CallFunc::create([frame] { frame->AddBruiseEffect(); })),
                     nullptr)
               : engine::Spawn::createWithTwoActions(back, tint);
    // Scaling in 0 s is a jump. With delay 0 a monster without an overlay goes to 1.1 times its
    // size and is back at 0.2 s; with an overlay it is 1.15 times and 0.3 s.
    f.figure->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::Spawn::createWithTwoActions(engine::ScaleTo::create(0, info.scaleX * grow, info.scaleY * grow),
                                            engine::CallFunc::create([info, isAttack] {
                                                if (isAttack)
                                                    info.OnAtkBegin();
                                                else
                                                    info.OnSkillBegin();
                                            })),
        settle, nullptr));
    if (!f.overlay) return;
    // The overlay was not placed when the group was built, so it takes the figure's position now.
    f.overlay->setPosition(f.figure->getPosition());
    f.overlay->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::ScaleTo::create(0, info.scaleX * grow, info.scaleY * grow),
        engine::Show::create(),
        engine::Spawn::create(engine::ScaleTo::create(d, info.scaleX * 1.29f),
                              CBlurActionFromTo::create(d, f.overlay->getContentSize(), 2, 0, 5),
                              engine::FadeOut::create(d), nullptr),
        engine::Hide::create(), nullptr));
}

// Attribute 13 is the attack cool-down and 14 the skill one, the same numbers UpdateMonsterInfo
// reads. Monsters without that cool-down or without its label get neither marker nor arrow.
void FightMonsterView::OnMonsterDelay(int attribute) {
    for (const Figure& f : m_figures) {
        const MonsterDB* row = f.info.row;
        if (!row || !f.figure) continue;
        engine::Node* label = nullptr;
        const char* marker = nullptr;
        if (attribute == 13 && row->atk_interval != 0) {
            label = f.atkLabel;
            marker = "Fight_DelayAtk";
        } else if (attribute == 14 && row->skill_interval != 0) {
            label = f.skillLabel;
            marker = "Fight_DelaySkill";
        }
        if (!label) continue;
        if (engine::Node* node = addConfig(f.figure->getParent(), marker))
            node->setPosition(node->getPosition() + f.figure->getPosition());
        // The arrow hangs under the label for 0.3 s; a label update in that time clears it with
        // the digits.
        if (engine::Node* arrow = addConfig(label, "Fight_Monster_CDArrow"))
            arrow->runAction(engine::Sequence::createWithTwoActions(
                CElasticActionBy::create(0.3f, engine::Point(0, -5), 3), engine::RemoveSelf::create()));
    }
}

// Shatter sizes are matched to the figures by position; figures past the end of the list use 30.
void FightMonsterView::PlayEnemyDeadAction(float delay, const std::vector<int>& shatterSizes) {
    size_t index = 0;
    for (Figure& f : m_figures) {
        const int size = index < shatterSizes.size() ? shatterSizes[index] : 30;
        ++index;
        if (f.figure) {
            // A plain pointer is enough: the action runs on the figure itself, and DropRetained
            // stops it before giving up the node.
            engine::Node* figure = f.figure;
            f.figure->runAction(
                engine::Sequence::create(engine::DelayTime::create(delay), engine::Blink::create(1.0f, 5),
                                         engine::CallFunc::create([figure, size] {
                                             engine::Node* parent = figure->getParent();
                                             figure->setVisible(false);
                                             GameSound::PlayGameSound("SOUND_MONSTER_DEAD");
                                             if (!parent || figure->getContentSize().width <= 0) return;
                                             // The figure is shown again just while the pieces are
                                             // made from it, then hidden so that only the pieces
                                             // remain.
                                             figure->setVisible(true);
                                             qk::qkShatteredSprite* pieces = qk::qkShatteredSprite::create(
                                                 figure, static_cast<float>(size), static_cast<float>(size), false);
                                             figure->setVisible(false);
                                             if (!pieces) return;
                                             pieces->setGravity(engine::Point(0, -0.9f));
                                             pieces->setAnchorPoint(figure->getAnchorPoint());
                                             pieces->setPosition(figure->getPosition() + engine::Point(0, 60));
                                             parent->addChild(pieces);
                                             pieces->runAction(engine::Sequence::createWithTwoActions(
                                                 engine::DelayTime::create(1.8f), engine::RemoveSelf::create()));
                                         }),
                                         nullptr));
        }
        if (f.panel)
            f.panel->runAction(engine::Sequence::create(
                engine::DelayTime::create(delay), engine::Blink::create(1.0f, 5), engine::Hide::create(), nullptr));
    }
}

// Returns a pointer into the figure list, usable until the next group is built or the monsters are
// removed.
const FightMonsterView::Figure* FightMonsterView::MonsterAt(engine::Touch* touch) const {
    if (!touch) return nullptr;
    // Bosses first, then the others: a normal monster before a boss that
    // covers it wins, and within a pass the last one.
    const Figure* found = nullptr;
    for (const bool boss : {true, false})
        for (const Figure& f : m_figures) {
            engine::Node* node = f.figure;
            if ((f.info.boss != 0) != boss || !node || !node->getParent() || !node->isVisible()) continue;
            // The bounding box is in the parent's space, so the touch is converted there and not
            // into the figure's own.
            if (node->boundingBox().containsPoint(node->getParent()->convertTouchToNodeSpace(touch))) found = &f;
        }
    return found;
}

}  // namespace kelvo
