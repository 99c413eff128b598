// What a settlement shows: numbers over the heroes, first-screen labels and
// rating, the combo counter, pieces flying to the heroes, heart, steps and
// hp, blades on the monsters, shields, heals and reward drops.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/sprites/ParticleSystem.h"
#include "draw/qkShaderSprite.h"
#include "fight/board/ZDNChess.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/FightScreenPresenter.h"
#include "engine/input/MenuItem.h"
#include "actor/qkFlashActor.h"
#include "net/data/HeroStorageLib.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/GameActions.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

// The tier table (index 1 to 4).
struct Tier {
    const char* background;
    const char* digits;
    const char* text;
};
// Entry 0 is a blank, so the value of PercentTier is the index as it stands. Tier 4 has no digit
// or text picture because AddPercentEffect gives it a configured text node instead.
constexpr Tier kTiers[5] = {{nullptr, nullptr, nullptr},
                            {"score_1bg.png", "score_1num.png", "score_1.png"},
                            {"score_2bg.png", "score_2num.png", "score_2.png"},
                            {"score_3bg.png", "score_3num.png", "score_3.png"},
                            {"score_4BG1.png", nullptr, nullptr}};

// Let go without touching the node's actions (it may be running one).
void forget(engine::Node*& node) {
    // Drops just the presenter's reference. A node that still has a parent lives on and can finish
    // its sequence, which matters when the call comes from one of its own actions.
    if (node) node->release();
    node = nullptr;
}

// Does nothing for a node without colour and opacity support. The value must be 0 to 255, since
// the cast to eight bits would turn 256 into 0.
void setOpacity(engine::Node* node, int opacity) {
    if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(node)) rgba->setOpacity(static_cast<uint8_t>(opacity));
}

// Needed wherever a parent is faded as a whole: without it the children would stay opaque.
void cascade(engine::Node* node) {
    if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(node)) rgba->setCascadeOpacityEnabled(true);
}

// The particle file, or a plain carrier when the package has none.
engine::Node* flight(const char* particles, int tag) {
    engine::Node* node = engine::ParticleSystemQuad::create(particles);
    if (!node) node = engine::Node::create();
    node->setTag(tag);
    return node;
}

std::string percentText(int percent) {
    char text[16];
    // 80 gives "80%". The longest int with its sign, the percent sign and the terminator needs 13
    // characters and fits.
    std::snprintf(text, sizeof text, "%d%%", percent);
    return text;
}

}  // namespace

// The bounds are exclusive: 80 is tier 3 but 79 is tier 2, 100 is needed for tier 4, and 29 or
// less gives 0.
int FightScreenPresenter::PercentTier(int percent) {
    if (percent > 99) return 4;
    if (percent > 79) return 3;
    if (percent > 49) return 2;
    if (percent > 29) return 1;
    return 0;
}

// Goes through world space, because the board picture and the effects layer each have their own
// coordinates. If either is absent the point comes back unconverted.
engine::Point FightScreenPresenter::boardToFront(const engine::Point& p) const {
    engine::Node* front = m_frame ? m_frame->GetFrontEffects() : nullptr;
    engine::Node* board = m_frame && m_frame->m_chessBoard ? m_frame->m_chessBoard->getBoardPicture() : nullptr;
    if (!front || !board) return p;
    return front->convertToNodeSpace(board->convertToWorldSpace(p));
}

// A node's position is given in its parent's space, so the parent does the conversion. Using the
// node itself would count its offset twice.
engine::Point FightScreenPresenter::placeInFront(engine::Node* node, const engine::Point& otherwise) const {
    engine::Node* front = m_frame ? m_frame->GetFrontEffects() : nullptr;
    if (!front || !node || !node->getParent()) return otherwise;
    return front->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()));
}

// Half the content size is a point in the node's own space, so its anchor, scale and parents are
// all accounted for by the conversion. A missing node or layer gives the origin.
engine::Point FightScreenPresenter::centreInFront(engine::Node* node) const {
    engine::Node* front = m_frame ? m_frame->GetFrontEffects() : nullptr;
    if (!front || !node) return engine::Point();
    const engine::Size size = node->getContentSize();
    return front->convertToNodeSpace(node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2)));
}

// Start and end must both be in the space of the node's parent. With the end at (19, 562) both
// control points are (19, 762), so the node comes down on its target from above.
void FightScreenPresenter::PlayChessBezierEffect(engine::Node* node, float duration, const engine::Point& start,
                                                 const engine::Point& end, bool remove) {
    if (!node) return;
    node->setPosition(start);
    engine::BezierConfig curve;
    curve.endPosition = end;
    curve.controlPoint1 = engine::Point(end.x, end.y + 200);
    curve.controlPoint2 = curve.controlPoint1;
    engine::FiniteTimeAction* move = engine::BezierTo::create(duration, curve);
    // Without remove the node stays at the end point and the caller has to take it away, as with
    // FlyBombNode.
    node->runAction(remove ? engine::Sequence::create(move, engine::RemoveSelf::create(), nullptr) : move);
}

// Shows the rounded value over the hero's picture. The slot also indexes m_keptValues, so it has
// to be within that array; the header's getter uses 1 to 4.
void FightScreenPresenter::DisplayEliminateValue(const char* config, int slot, double value, bool keep, bool big) {
    engine::Node* front = m_frame ? m_frame->GetFrontEffects() : nullptr;
    FIGHT_HERO_INFO* hero = m_frame ? m_frame->GetFightHeroInfo(slot) : nullptr;
    if (!front || !hero || !hero->picture || !config) return;
    engine::Node* label = UIMgr::GetInstance()->CreateConfigDictImage(config, std::to_string(MyRound(value)).c_str());
    if (!label) return;
    label->setPosition(centreInFront(hero->picture));
    front->addChild(label);
    // Happens for both sorts of number: a passing one also clears the value kept in this slot.
    DropRetained(m_keptValues[slot]);
    label->setScale(0.8f);
    if (keep) {
        label->runAction(engine::Sequence::create(engine::ScaleTo::create(0.16f, 1.2f),
                                                  engine::ScaleTo::create(0.04f, 1.0f), nullptr));
        // This reference is what DropRetained gives back when the next number for the slot
        // arrives.
        label->retain();
        m_keptValues[slot] = label;
        return;
    }
    // A passing number is held by its parent alone. It pops for 0.28 + 0.08 s, then rises 45 while
    // fading for 0.4 s, and is gone after 0.76 s. A big one peaks at 1.9 and settles at 1.5.
    setOpacity(label, 0);
    label->runAction(
        engine::Sequence::create(engine::Spawn::createWithTwoActions(engine::ScaleTo::create(0.28f, big ? 1.9f : 1.0f),
                                                                     engine::FadeIn::create(0.28f)),
                                 engine::ScaleTo::create(0.08f, big ? 1.5f : 1.0f),
                                 engine::Spawn::createWithTwoActions(engine::MoveBy::create(0.4f, engine::Point(0, 45)),
                                                                     engine::FadeOut::create(0.4f)),
                                 engine::RemoveSelf::create(), nullptr));
}

void FightScreenPresenter::AddFirstScrEffect(int percent) {
    engine::Node* front = m_frame ? m_frame->GetFrontEffects() : nullptr;
    if (!front) return;
    UIMgr* ui = UIMgr::GetInstance();
    const std::string text = percentText(percent);
    for (int slot = 1; slot <= 4; ++slot) {
        FIGHT_HERO_INFO* hero = m_frame->GetFightHeroInfo(slot);
        // Slots without an active skill or a picture get no new label, and an older label of
        // theirs is left as it is.
        if (!hero->hasActiveSkill || !hero->picture) continue;
        // A label never popped (fewer groups than predicted) goes now.
        DropRetained(m_firstLabels[slot]);
        engine::Node* label = ui->CreateConfigDictImage("Fight_HeroFirstScrBouns", text.c_str());
        if (!label) continue;
        const engine::Point at = centreInFront(hero->picture);
        label->setPosition(at);
        front->addChild(label);
        // Balanced by the release in PopFirstScrLabels, or by DropRetained when a new label
        // replaces this one.
        label->retain();
        m_firstLabels[slot] = label;
        // The fog is a sibling of the label and is not kept, so popping the label does not affect
        // it.
        if (engine::Node* fog = ui->CreateConfigAnimation("Fight_SlotPercentFog", 0)) {
            fog->setPosition(at);
            front->addChild(fog);
        }
    }
    // The threshold looks at the predicted share, while the tier comes from the percent passed in.
    // Both must be high enough: at a share of 0.3 a percent of 30 shows tier 1, but 29 shows
    // nothing.
    if (CFightMgr::GetInstance()->GetPredictInfo().firstScreenShare >= 0.3) AddPercentEffect(percent);
}

void FightScreenPresenter::PopFirstScrLabels() {
    for (int slot = 1; slot <= 4; ++slot) {
        FIGHT_HERO_INFO* hero = m_frame ? m_frame->GetFightHeroInfo(slot) : nullptr;
        engine::Node* label = m_firstLabels[slot];
        // A label that has lost its parent, for example in the sweep of OnPVEWin, is skipped and
        // keeps its reference until the next AddFirstScrEffect replaces it.
        if (!hero || !hero->inUse || !label || !label->getParent()) continue;
        // The pop removes it: the slot lets go of it now, its parent holds it
        // until then.
        PlayNumberPopEffect(label, true, 0, 45, 0.28f, 0.4f, 0.08f);
        label->release();
        m_firstLabels[slot] = nullptr;
    }
}

void FightScreenPresenter::RemovePercentEffect() { DropRetained(m_percent); }

void FightScreenPresenter::AddPercentEffect(int percent) {
    // Comes before the tier is tested, so a percent of tier 0 still clears the rating on screen.
    RemovePercentEffect();
    const int tier = PercentTier(percent);
    engine::Node* front = m_frame ? m_frame->GetFrontEffects() : nullptr;
    if (tier == 0 || !front) return;
    UIMgr* ui = UIMgr::GetInstance();
    engine::Node* rating = ui->CreateConfigSprite("Fight_Percent");
    if (!rating) return;
    if (engine::Node* bg = ui->CreateConfigSprite("Fight_PercentBg", kTiers[tier].background)) rating->addChild(bg);
    if (engine::Node* star = ui->CreateConfigNode("Fight_p80star")) rating->addChild(star);
    // Tiers 1 to 3 show the number and a word picture; tier 4 shows only its text node, without
    // digits.
    if (tier < 4) {
        // The character list must include the percent sign, because percentText ends with it.
        if (engine::Node* digits = QMyLayer::CreateDictImage(percentText(percent).c_str(), kTiers[tier].digits, 60,
                                                             "0123456789%", engine::Point(0, 0.5f))) {
            ui->ManageNode(digits, "Fight_PercentDigit");
            rating->addChild(digits);
        }
        if (engine::Node* text = ui->CreateConfigSprite("Fight_PercentText", kTiers[tier].text)) rating->addChild(text);
    } else if (engine::Node* text = ui->CreateConfigNode("Fight_PrecentAllClearText")) {
        rating->addChild(text);
    }
    // Starts small, overshoots to 1.075 and settles at 1.0 after 0.24 s, when the tip appears.
    // With the hold of 1.12 s and the rise of 0.36 s it is gone after 1.72 s.
    rating->setScale(0.174f);
    // The rating belongs to the effects layer and can outlive the presenter, so the callback must
    // test this before it reads m_percent through the captured pointer.
    std::weak_ptr<bool> alive = m_alive;
    engine::Node* self = rating;
    rating->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.16f, 1.075f), engine::ScaleTo::create(0.08f, 1.0f), engine::CallFunc::create([] {
            if (const char* tip = CFightMgr::GetInstance()->GetEvnetTipCfg(6, -1))
                MsgBox(tip, 21, nullptr, nullptr, 0, nullptr);
        }),
        engine::DelayTime::create(1.12f),
        engine::Spawn::create(engine::MoveBy::create(0.36f, engine::Point(0, 180)), engine::FadeOut::create(0.18f),
                              engine::ScaleTo::create(0.36f, 0), nullptr),
        engine::CallFunc::create([this, alive, self] {
            // Only the rating still shown is this presenter's to forget; its
            // parent holds it until it removes itself.
            if (alive.lock() && m_percent == self) forget(m_percent);
        }),
        engine::RemoveSelf::create(), nullptr));
    front->addChild(rating);
    // Done once all the parts are attached, so the closing fade of the rating takes its
    // background, star and digits along.
    SetAllChildCascadeOpacityEnabled(rating, true);
    rating->retain();
    m_percent = rating;
    // Added beside the rating, not inside it, so it neither scales nor rises with it.
    if (engine::Node* fog = ui->CreateConfigAnimation("Fight_PercentFog", 0)) front->addChild(fog);
}

void FightScreenPresenter::RemoveComboEffect() { DropRetained(m_combo); }

void FightScreenPresenter::AddComboEffect(int combo) {
    engine::Node* front = m_frame ? m_frame->GetFrontEffects() : nullptr;
    UIMgr* ui = UIMgr::GetInstance();
    // A missing layer gives a null counter too, so one test covers both cases.
    engine::Node* counter = front ? ui->CreateConfigSprite("Fight_Combo") : nullptr;
    if (!counter) return;
    if (engine::Node* bg = ui->CreateConfigSprite("Fight_ComboBg")) counter->addChild(bg);
    if (engine::Node* star = ui->CreateConfigAnimation("Fight_ComboStar", 0)) counter->addChild(star);
    char text[16];
    // At least two digits: 7 gives "07", 12 stays "12" and 123 stays "123".
    std::snprintf(text, sizeof text, "%02d", combo);
    if (engine::Node* digits =
            QMyLayer::CreateDictImage(text, "combo_num.png", 60, "0123456789/", engine::Point(0, 0.5f))) {
        // The glyphs are children of this node, so it has to pass the counter's opacity on to
        // them; the counter's own cascade is set below.
        cascade(digits);
        ui->ManageNode(digits, "Fight_ComboDigit");
        counter->addChild(digits);
    }
    if (engine::Node* label = ui->CreateConfigSprite("Fight_ComboText")) counter->addChild(label);
    cascade(counter);
    counter->setScale(1.122f);
    setOpacity(counter, 84);
    // Hidden for the first 0.04 s, so its oversized start does not flash up before the pop. The
    // whole sequence lasts 0.04 + 0.08 + 0.08 + 0.04 + 0.16 + 0.2 = 0.6 s.
    counter->setVisible(false);
    std::weak_ptr<bool> alive = m_alive;
    engine::Node* self = counter;
    counter->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.04f), engine::Show::create(),
        engine::Spawn::createWithTwoActions(engine::ScaleTo::create(0.08f, 0.727f), engine::FadeTo::create(0.08f, 255)),
        engine::ScaleTo::create(0.08f, 1.057f), engine::ScaleTo::create(0.04f, 1.0f), engine::DelayTime::create(0.16f),
        engine::Spawn::createWithTwoActions(engine::FadeOut::create(0.2f),
                                            engine::MoveBy::create(0.2f, engine::Point(0, 33))),
        engine::CallFunc::create([this, alive, self] {
            // Counters overlap: only the current one is forgotten here.
            if (alive.lock() && m_combo == self) forget(m_combo);
        }),
        engine::RemoveSelf::create(), nullptr));
    front->addChild(counter);
    // The older counter is only let go, not removed: it plays to its end beside the new one.
    // RemoveComboEffect uses DropRetained instead.
    if (m_combo) m_combo->release();
    counter->retain();
    m_combo = counter;
}

// Kind 3 sends energy to the heroes and kind 4 a life to the heart. Step rewards among the
// statuses fly for every kind.
void FightScreenPresenter::DisplayEliminateFly(const ELIMINATE_INFO& info) {
    engine::Node* front = m_frame ? m_frame->GetFrontEffects() : nullptr;
    if (!front) return;
    CFightMgr* mgr = CFightMgr::GetInstance();
    const engine::Point start = boardToFront(info.position);
    if (info.kind == 3) {
        for (BagDB* hero : mgr->GetMyTeamHeroes()) {
            // A null hero counts as slot 0, and the entry found for that decides below whether the
            // flights end.
            const int slot = hero ? hero->slot_id : 0;
            FIGHT_HERO_INFO* entry = m_frame->GetFightHeroInfo(slot);
            // The first hero without a slot or a skill ends the flights.
            if (!entry || !entry->hasActiveSkill) break;
            // A missing picture skips just this hero, while the test above ends the loop for all
            // who follow.
            if (!entry->picture) continue;
            engine::Node* energy = flight("particle_system/cp.plist", kEnergyFlightTag);
            front->addChild(energy);
            PlayChessBezierEffect(energy, kFlightSeconds, start, centreInFront(entry->picture), true);
        }
    } else if (info.kind == 4) {
        CIniMgr* ini = CIniMgr::GetInstance();
        // These are already effects-layer coordinates and are used without conversion; 19 and 562
        // are the defaults passed for the two values.
        const engine::Point heart(static_cast<float>(ini->GetValue("ini/info.ini", "Fight", "HeartPosX", 19)),
                                  static_cast<float>(ini->GetValue("ini/info.ini", "Fight", "HeartPosY", 562)));
        engine::Node* life = flight("particle_system/life.plist", kHealFlightTag);
        front->addChild(life);
        PlayChessBezierEffect(life, kFlightSeconds, start, heart, true);
        std::weak_ptr<bool> alive = m_alive;
        // The wait runs on the layer, because the life node removes itself at the same moment and
        // should not carry the callback that follows its landing.
        front->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(kFlightSeconds),
                                                                engine::CallFunc::create([this, alive] {
                                                                    if (alive.lock()) AddRecoverEffect();
                                                                })));
    }
    // Without a step panel the target is the start point of the elimination, so the rewards still
    // have somewhere to fly.
    const engine::Point panel = placeInFront(m_frame->GetActPanel(), start);
    for (const CHESS_STATUS_INFO& status : info.statuses) {
        if (status.status != kChessActReward) continue;
        engine::Node* reward =
            UIMgr::GetInstance()->CreateConfigNode(Chess::GetActRewardNodConfig(status.value).c_str());
        front->addChild(reward);
        // Each reward leaves from its own piece, not from the shared start of the elimination.
        PlayChessBezierEffect(reward, kFlightSeconds, boardToFront(status.position), panel, true);
    }
}

// The bomb stays where it lands, and the caller removes it. It is not retained here, so the
// pointer holds only as long as the effects layer keeps the node.
engine::Node* FightScreenPresenter::FlyBombNode(const engine::Point& from) {
    engine::Node* front = m_frame ? m_frame->GetFrontEffects() : nullptr;
    if (!front) return nullptr;
    engine::Node* bomb = UIMgr::GetInstance()->CreateConfigNode("Fight_ChessBomb");
    front->addChild(bomb);
    const engine::Point start = boardToFront(from);
    PlayChessBezierEffect(bomb, kFlightSeconds, start, placeInFront(m_frame->GetPlayerHpValue(), start), false);
    return bomb;
}

// Each strike adds blades only when settling, but makes every monster flinch and shake either way.
// All times count from this call, offset by the strike's own delay.
void FightScreenPresenter::AddBladeEffect(int tier, bool settling, const std::vector<BLADE_STRIKE>& strikes) {
    engine::Node* front = m_frame ? m_frame->GetFrontEffects() : nullptr;
    if (!front) return;
    UIMgr* ui = UIMgr::GetInstance();
    std::weak_ptr<bool> alive = m_alive;
    for (const BLADE_STRIKE& strike : strikes) {
        const float t = strike.delay;
        const engine::Point offset(static_cast<float>(strike.offsetX), static_cast<float>(strike.offsetY));
        // Tier 1 uses a single blade across the effects layer, so the monsters get none of their
        // own below.
        if (settling && tier == 1) {
            if (engine::Node* all = ui->CreateConfigAnimation("Fight_BladeAll", t)) {
                all->setPosition(all->getPosition() + offset);
                front->addChild(all);
            }
        }
        for (const FightMonsterView::Figure& figure : m_monsters->GetFigures()) {
            engine::Node* monster = figure.figure;
            if (!monster) continue;
            if (settling && tier != 1) {
                engine::Node* blade = nullptr;
                if (tier == 2) {
                    blade = ui->CreateConfigFlashActor("Fight_BladeGreat", t);
                } else if (tier == 3) {
                    blade = ui->CreateConfigAnimation("Fight_BladeWonderful", t);
                } else if (tier == 4) {
                    blade = ui->CreateConfigAnimation("Fight_BladeAllClear", t);
                } else {
                    // The other tiers name the blade after the strike's number: strike 3 gives
                    // "Fight_Blade3".
                    const std::string name = "Fight_Blade" + std::to_string(strike.strike);
                    blade = ui->CreateConfigAnimation(name.c_str(), t);
                }
                if (blade) {
                    blade->setPosition(blade->getPosition() + offset);
                    // As a child of the figure the blade shakes and shrinks with it, and its
                    // configured position is relative to the monster.
                    monster->addChild(blade);
                }
            }
            // ScaleTo sets absolute values, so the figure's own scale has to be multiplied in. At
            // 1.5 the flinch goes to 1.395 and back to 1.5; a plain 1.0 would resize the monster
            // for good.
            const float sx = figure.info.scaleX, sy = figure.info.scaleY;
            monster->runAction(engine::Sequence::create(
                engine::DelayTime::create(t + 0.03f), engine::ScaleTo::create(0.01f, 0.93f * sx, 0.93f * sy),
                engine::Spawn::createWithTwoActions(
                    engine::ScaleTo::create(0.2f, sx, sy),
                    CDiffuseColor2ActionFromTo::create(0.12f, engine::Color3B(240, 77, 41), 30, 30)),
                nullptr));
            // The shaking begins at once, before the flinch. A delay of 0.5 s gives 16 shakes of
            // 0.04 s, and one under 0.03 s gives none. Each pair of moves cancels out, so the
            // figure keeps its place.
            const int shakes = static_cast<int>(t / 0.03f);
            if (shakes > 0)
                monster->runAction(engine::Repeat::create(
                    engine::Sequence::createWithTwoActions(engine::MoveBy::create(0.02f, engine::Point(10, 0)),
                                                           engine::MoveBy::create(0.02f, engine::Point(-10, 0))),
                    static_cast<unsigned>(shakes)));
        }
        engine::Node* hpBg = m_frame->GetMonsterHpBg();
        if (strike.shakeHpBg && hpBg) {
            // Copied so that the callback needs no access to the presenter; the alive test still
            // guards it, since the frame is only known to last as long as the presenter uses it.
            HeroFrame* frame = m_frame;
            // The four moves add up to zero in both directions, and ResetEnemyHpPos then puts the
            // bar back explicitly.
            hpBg->runAction(engine::Sequence::create(
                engine::DelayTime::create(t + 0.03f), engine::MoveBy::create(0.04f, engine::Point(-8, 12)),
                engine::MoveBy::create(0.04f, engine::Point(16, -12)),
                engine::MoveBy::create(0.04f, engine::Point(-16, -12)),
                engine::MoveBy::create(0.04f, engine::Point(8, 12)), engine::CallFunc::create([frame, alive] {
                    if (alive.lock()) frame->ResetEnemyHpPos();
                }),
                nullptr));
        }
    }
}

void FightScreenPresenter::AddShieldEffect() {
    UIMgr* ui = UIMgr::GetInstance();
    // The shield hangs on the figure and follows its movement and scale. Each call adds another
    // one, as older shields are not looked for.
    for (const FightMonsterView::Figure& figure : m_monsters->GetFigures())
        if (figure.figure)
            figure.figure->addChild(ui->CreateConfigNode(figure.info.boss ? "Fight_Shield_Boss" : "Fight_Shield"));
}

// Also called by DisplayEliminateFly, kFlightSeconds after a life set off, so the effect meets the
// landing.
void FightScreenPresenter::AddRecoverEffect() {
    if (engine::Node* label = m_frame ? m_frame->GetPlayerHpLabel() : nullptr) AddFightConfig(label, "Fight_Recover");
}

void FightScreenPresenter::AddHealEffect() {
    engine::Node* bar = m_frame ? m_frame->GetPlayerHpBar() : nullptr;
    // Stays for 0.5 s, fades for 0.5 s and then removes itself.
    if (engine::Node* heal = AddFightConfig(bar, "Fight_Heal"))
        heal->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeOut::create(0.5f),
                                                 engine::RemoveSelf::create(), nullptr));
}

void FightScreenPresenter::PlayRewardDropEffect(bool card, const std::vector<REWARD_DROP>& drops) {
    engine::Node* front = m_frame ? m_frame->GetFrontEffects() : nullptr;
    if (!front) return;
    // The card effect needs no board, so it is shown before the board is tested.
    if (card) AddFightConfig(front, "Fight_GetCardEffect");
    ChessBoard* board = m_frame->m_chessBoard;
    if (!board) return;
    const int columns = board->getColumns();
    for (const REWARD_DROP& d : drops) {
        // Cells count row by row: with 6 columns, cell 13 is column 1 of row 2. The test on
        // columns also prevents a division by zero.
        Chess* piece = columns > 0 ? board->getChess(d.cell % columns, d.cell / columns) : nullptr;
        engine::Node* picture = piece ? piece->getPicture() : nullptr;
        if (!picture) continue;
        engine::Node* reward = UIMgr::GetInstance()->CreateConfigNode(Chess::GetActRewardNodConfig(d.value).c_str());
        // Read before the node is moved to its start, because the configured position serves as an
        // offset within the piece.
        const engine::Point layout = reward->getPosition();
        front->addChild(reward);
        reward->setPosition(engine::Point(320, 700));
        reward->setScale(0.1f);
        const engine::Size size = picture->getContentSize();
        // With a picture of 80 by 80 and a layout position of (40, 40) the two corrections cancel,
        // and the reward lands exactly on the picture's position.
        const engine::Point end =
            boardToFront(picture->getPosition()) + layout - engine::Point(size.width / 2, size.height / 2);
        // Not PlayChessBezierEffect, whose curve bends above the end: here the control points lie
        // 100 above the fixed start, so the reward first goes up and then falls to the board.
        engine::BezierConfig curve;
        curve.endPosition = end;
        curve.controlPoint1 = engine::Point(320, 800);
        curve.controlPoint2 = curve.controlPoint1;
        reward->runAction(engine::BezierTo::create(0.6f, curve));
        // Runs alongside the curve: 0.48 + 0.12 s of scaling match its 0.6 s, so the reward
        // reaches normal size on landing. It rests 0.2 s more before it goes.
        reward->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.48f, 2.0f), engine::ScaleTo::create(0.12f, 1.0f),
                                     engine::DelayTime::create(0.2f), engine::RemoveSelf::create(), nullptr));
        // A drop that was not placed only flies; its piece gets neither mark nor bounce.
        if (!d.placed) continue;
        // The piece's new mark shows as the flight lands.
        if (engine::Node* mark = piece->AddStatus(kChessActReward, d.value)) {
            // The status is added to the piece at once, and only its picture waits for the
            // landing.
            mark->setVisible(false);
            mark->runAction(
                engine::Sequence::createWithTwoActions(engine::DelayTime::create(0.6f), engine::Show::create()));
        }
        // The piece dips as the reward lands. The scales are absolute, so it ends at 1.0 whatever
        // it had before.
        picture->runAction(engine::Sequence::create(engine::DelayTime::create(0.6f),
                                                    engine::ScaleTo::create(0.05f, 0.8f),
                                                    engine::ScaleTo::create(0.05f, 1.0f), nullptr));
    }
}

void FightScreenPresenter::AddSceneEffect(const std::string& ornament) {
    engine::Node* node = m_frame ? m_frame->GetOrnamentNode() : nullptr;
    if (!node) return;
    // Cleared first, so an empty name simply takes the old ornament away.
    node->removeAllChildren();
    if (!ornament.empty()) AddFightConfig(node, ornament.c_str());
}

}  // namespace kelvo
