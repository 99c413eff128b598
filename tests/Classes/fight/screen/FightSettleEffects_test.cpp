// The settlement's displays on the fight screen: the rating by tier, the
// combo counter (drawn, and forgotten only when it is the current one), the
// first-screen labels replaced and popped, energy flights ending at the first
// slot without a skill, the heal's landing, and bombs keeping their node
// while listed. Run under AddressSanitizer, the label, combo and bomb cases
// show that no node is used after the effects layer was emptied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/fight/screen/FightScreenTestSupport.h"
#include "engine/base/VisualRandom.h"
#include "engine/input/MenuItem.h"
#include "fight/controller/HeroFrame.h"
#include "fight/screen/FightScreenPresenter.h"
#include "fight/screen/GameScene.h"
#include "shell/text/IniMgr.h"

namespace {

using kelvo::FightScreenPresenter;

// The tests here drive the presenter or the frame directly, then advance the clock in steps of
// 1/60 s and look at the front effects layer, the hp nodes and the presenter's getters. Lifetimes
// are checked from both sides: one look shortly before an effect should end and one shortly after.
// Several cases empty the layer through OnPVEWin in the middle of an effect, because the presenter
// and the frame keep their own handles to nodes on it. This colour fills the one picture that the
// extra sections share, so a probe can recognise it.
constexpr uint8_t kCombo[3] = {68, 187, 119};

class SettleEffectsTest : public fightscreen::FightScreenTest {
protected:
    // Sections without a Value still build a node that can be found by its name, which is enough
    // for the ornament and reward tests.
    std::string extraLayout() const override {
        return "[Fight_Combo]\nNodeType=1\nValue=pic/s41_combo.png\nx=320\ny=480\n"
               "[Fight_Percent]\nNodeType=1\nValue=pic/s41_combo.png\nx=320\ny=600\n"
               "[Fight_PercentText]\nNodeType=1\nValue=pic/s41_combo.png\nx=0\ny=0\n"
               "[Fight_PrecentAllClearText]\nNodeType=1\nValue=pic/s41_combo.png\nx=0\ny=0\n"
               "[Fight_ChessBomb]\nNodeType=1\nValue=pic/s41_combo.png\nx=0\ny=0\n"
               "[Fight_Heal]\nNodeType=1\nValue=pic/s41_combo.png\nx=0\ny=0\n"
               "[Fight_Recover]\nNodeType=1\nValue=pic/s41_combo.png\nx=0\ny=0\n"
               "[s41_a]\nNodeType=1\n[s41_b]\nNodeType=1\n[Fight_ChessActReward_3]\nNodeType=1\n";
    }
    std::vector<Picture> pictures() const override {
        std::vector<Picture> out = FightScreenTest::pictures();
        out.push_back({"pic/s41_combo.png", kCombo[0], kCombo[1], kCombo[2], 40, 40});
        return out;
    }
    // The four pointers are borrowed from the layer, which hangs under the host scene and lives
    // until TearDown clears that scene. built() has already stepped 0.11 s, so the screen exists
    // when they are read. Without a GL context they stay null, which is why the tests using this
    // fixture skip first.
    void SetUp() override {
        FightScreenTest::SetUp();
        if (!m_context) return;
        layer = built();
        frame = layer->GetFrame();
        presenter = layer->GetPresenter();
        front = frame->GetFrontEffects();
    }
    // Flights are counted by tag, since those of one kind share a tag and carry no name the tests
    // rely on.
    size_t tagged(int tag) const {
        size_t n = 0;
        for (engine::Node* node : all(front))
            if (node->getTag() == tag) ++n;
        return n;
    }

    kelvo::GameLayer* layer = nullptr;
    kelvo::HeroFrame* frame = nullptr;
    FightScreenPresenter* presenter = nullptr;
    engine::Node* front = nullptr;
};

TEST(FightSettleEffects, TierByPercent) {
    // Both sides of each threshold: the tier rises at 30, 50, 80 and 100, so 79 still gives 2
    // while 80 gives 3.
    const int rows[][2] = {{29, 0}, {30, 1}, {49, 1}, {50, 2}, {79, 2}, {80, 3}, {99, 3}, {100, 4}};
    for (const auto& r : rows) EXPECT_EQ(r[1], FightScreenPresenter::PercentTier(r[0])) << "p " << r[0];
}

TEST_F(SettleEffectsTest, RatingShowsItsTierOnceAndForgetsItself) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct {
        int percent;
        bool shown, allClear;
    } rows[] = {{29, false, false}, {30, true, false}, {80, true, false}, {100, true, true}};
    for (const auto& r : rows) {
        // No frame runs between the rows, so the rating for 30 is still at its start when 80
        // arrives; a count of one therefore proves replacement and not expiry.
        presenter->AddPercentEffect(r.percent);
        engine::Node* rating = presenter->GetPercentEffect();
        ASSERT_EQ(r.shown, rating != nullptr) << r.percent;
        if (!rating) continue;
        EXPECT_EQ(r.allClear ? 1u : 0u, named(rating, "Fight_PrecentAllClearText").size()) << r.percent;
        EXPECT_EQ(r.allClear ? 0u : 1u, named(rating, "Fight_PercentText").size()) << r.percent;
        EXPECT_EQ(1u, named(front, "Fight_Percent").size()) << "a new rating replaces the old";
    }
    // 0.24 s in, 1.12 s held, 0.36 s out: gone and forgotten after 1.72 s.
    run(1.6f);
    // At 1.6 s the last rating is in its fade, which began at 1.36 s; the next look, at 1.8 s, is
    // past the end.
    EXPECT_NE(nullptr, presenter->GetPercentEffect());
    run(0.2f);
    EXPECT_EQ(nullptr, presenter->GetPercentEffect());
    EXPECT_TRUE(named(front, "Fight_Percent").empty());
}

TEST_F(SettleEffectsTest, ComboCounterDrawnAndOnlyTheCurrentForgotten) {
    if (!m_context) GTEST_SKIP() << "no GL";
    presenter->AddComboEffect(9);
    run(0.1f);
    // The second counter starts 0.1 s after the first. The looks at 0.6 s and 0.8 s find it 0.5 s
    // and 0.7 s old, so it must last longer than the one and no longer than the other.
    presenter->AddComboEffect(10);
    engine::Node* second = presenter->GetComboEffect();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2u, named(front, "Fight_Combo").size()) << "counters overlap";
    run(0.2f);
    // The centre is taken in the counter's own space and then converted, so the probe hits it
    // whatever its anchor, scale or parent.
    const engine::Size size = second->getContentSize();
    const engine::Point centre = second->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    EXPECT_TRUE(
        near(probe(m_host, centre.x, centre.y), fightscreen::rgba({"", kCombo[0], kCombo[1], kCombo[2], 0, 0})));
    // The first removes itself: the current counter stays named.
    run(0.3f);
    EXPECT_EQ(second, presenter->GetComboEffect());
    run(0.2f);
    EXPECT_EQ(nullptr, presenter->GetComboEffect());
    EXPECT_TRUE(named(front, "Fight_Combo").empty());

    // The win empties the effects mid-combo; the counter is still held.
    presenter->AddComboEffect(14);
    run(0.1f);
    presenter->OnPVEWin();
    EXPECT_TRUE(named(front, "Fight_Combo").empty());
    // The hp value must be on the stage again after the layer was emptied, or later writes would
    // go to a node that nobody sees.
    EXPECT_NE(nullptr, frame->GetPlayerHpValue()->getParent()) << "the controller still writes it";
    // The fight's start refreshes the hp value on the emptied layer.
    run(1.0f);
    // A fresh counter after the win shows that the handle left from the emptied layer does not
    // block or break the next one.
    presenter->AddComboEffect(2);
    EXPECT_NE(nullptr, presenter->GetComboEffect());
    run(1.0f);
    EXPECT_EQ(nullptr, presenter->GetComboEffect());
}

TEST_F(SettleEffectsTest, FirstScreenLabelsReplacedThenPopped) {
    if (!m_context) GTEST_SKIP() << "no GL";
    // The fixture's hero was added with skill id 0, so the flag is set straight on the frame's
    // slot info.
    frame->GetFightHeroInfo(1)->hasActiveSkill = 1;
    presenter->AddFirstScrEffect(40);
    engine::Node* first = presenter->GetFirstScrLabel(1);
    ASSERT_NE(nullptr, first);
    // Retained so that its parent can still be read after the next call has taken it off the
    // layer.
    first->retain();
    EXPECT_EQ(nullptr, presenter->GetFirstScrLabel(2)) << "an empty slot gets none";
    // A settlement whose labels never popped: the next one takes them off.
    presenter->AddFirstScrEffect(60);
    EXPECT_EQ(nullptr, first->getParent());
    first->release();
    engine::Node* second = presenter->GetFirstScrLabel(1);
    ASSERT_NE(nullptr, second);
    presenter->PopFirstScrLabels();
    // Popping makes the presenter forget the label at once, while the node stays on the layer to
    // play its exit.
    EXPECT_EQ(nullptr, presenter->GetFirstScrLabel(1));
    EXPECT_EQ(front, second->getParent());
    run(1.0f);
    // Slot 1 has no label by now, so this also covers a pop with nothing to take.
    presenter->PopFirstScrLabels();
    presenter->AddFirstScrEffect(70);
    // The win empties the layer while the label for 70 is still kept; the next call must cope with
    // that old handle.
    presenter->OnPVEWin();
    presenter->AddFirstScrEffect(30);
    EXPECT_NE(nullptr, presenter->GetFirstScrLabel(1));
}

TEST_F(SettleEffectsTest, EnergyFliesUntilTheFirstSlotWithoutSkill) {
    if (!m_context) GTEST_SKIP() << "no GL";
    addCard(2, 2);
    addCard(3, 3);
    // The cards were added after the screen was built, so the frame has to load them and put them
    // on their nodes before its slot infos can be used.
    frame->loadHeros();
    frame->updateHerosToNode();
    for (int slot : {1, 3}) frame->GetFightHeroInfo(slot)->hasActiveSkill = 1;
    frame->GetFightHeroInfo(2)->hasActiveSkill = 0;
    kelvo::ELIMINATE_INFO energy;
    energy.kind = 3;
    presenter->DisplayEliminateFly(energy);
    std::vector<int> slots;
    for (kelvo::BagDB* card : mgr->GetMyTeamHeroes()) slots.push_back(card->slot_id);
    // The flights depend on the team's order, so it is checked first: with slots 1, 2, 3 the skill
    // flags read 1, 0, 1. Skipping slot 2 would give two flights, stopping there gives one.
    ASSERT_EQ((std::vector<int>{1, 2, 3}), slots);
    EXPECT_EQ(1u, tagged(FightScreenPresenter::kEnergyFlightTag)) << "slot 2 without a skill ends the flights";
    run(0.6f);
    EXPECT_EQ(0u, tagged(FightScreenPresenter::kEnergyFlightTag)) << "flights leave as they land";
}

TEST_F(SettleEffectsTest, HealLandsAtTheHeartThenRecovers) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::ELIMINATE_INFO heal;
    heal.kind = 4;
    presenter->DisplayEliminateFly(heal);
    ASSERT_EQ(1u, tagged(FightScreenPresenter::kHealFlightTag));
    run(0.4f);
    // At 0.4 s the flight is still under way and the recover effect must not show yet; at 0.55 s
    // it has landed and the effect has taken its place.
    EXPECT_TRUE(named(frame->GetPlayerHpLabel(), "Fight_Recover").empty());
    run(0.15f);
    EXPECT_EQ(0u, tagged(FightScreenPresenter::kHealFlightTag));
    EXPECT_EQ(1u, named(frame->GetPlayerHpLabel(), "Fight_Recover").size());
}

TEST_F(SettleEffectsTest, BombKeepsItsNodeWhileListed) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::ELIMINATE_INFO group;
    group.kind = 0;
    group.statuses.push_back({kelvo::kChessBomb, 7001, engine::Point(45, 45)});
    frame->DisplayEliminateFly(group);
    // A reference to the frame's own list, so the later size checks see entries leave it.
    auto& bombs = frame->GetFlyBombs();
    ASSERT_EQ(1u, bombs.size());
    engine::Node* node = bombs[0].node;
    ASSERT_NE(nullptr, node);
    run(0.6f);
    // It stays where it landed: at the player's hp value.
    engine::Node* hp = frame->GetPlayerHpValue();
    ASSERT_NE(nullptr, hp);
    // The hp value and the bomb have different parents, so both positions are brought to world
    // space before they are compared.
    const engine::Point want = hp->getParent()->convertToWorldSpace(hp->getPosition());
    const engine::Point got = front->convertToWorldSpace(node->getPosition());
    EXPECT_NEAR(want.x, got.x, 0.5f);
    EXPECT_NEAR(want.y, got.y, 0.5f);
    // Emptied with the effects by the win, the listed node is still held.
    presenter->OnPVEWin();
    // Reading the node here is valid because its list entry still holds it, although the layer has
    // let it go.
    EXPECT_EQ(nullptr, node->getParent());
    frame->PlayBombDamageProcess();
    run(0.4f);
    // The entry outlives the first 0.4 s of the damage process and is gone by 0.6 s; until then
    // the process may use the node.
    EXPECT_EQ(1u, bombs.size());
    run(0.2f);
    EXPECT_TRUE(bombs.empty()) << "the hit takes the entry and its node";
}

// "a||b": each entry as likely, the empty middle one showing nothing; the
// pick comes from the visual generator, so a seed decides it.
TEST_F(SettleEffectsTest, OrnamentPickedOnTheVisualGenerator) {
    if (!m_context) GTEST_SKIP() << "no GL";
    // The value is keyed by the current scene background, the key under which the frame looks up
    // its ornament. It is set in memory alone, and the reload at the end drops it.
    CIniMgr::GetInstance()->SetValue("ini/info.ini", "FightSceneOrnament", mgr->GetSceneBG().c_str(), "s41_a||s41_b");
    engine::Node* ornament = frame->GetOrnamentNode();
    ASSERT_NE(nullptr, ornament);
    const char* const entries[3] = {"s41_a", nullptr, "s41_b"};
    int seen[3] = {0, 0, 0};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        engine::seedVisualRandom(seed);
        // The draw is made on a copy, so the real generator still stands at the seed when the
        // frame picks. The prediction holds only while the frame takes one draw and reduces it
        // modulo 3; another draw before the pick would shift the result.
        std::minstd_rand copy = engine::visualRandom();
        const int pick = static_cast<int>(copy() % 3);
        ++seen[pick];
        frame->AddSceneEffect();
        // The node is not cleared between seeds, so a count of 1 or 0 also shows that the previous
        // ornament was removed, even when the empty entry is picked.
        ASSERT_EQ(entries[pick] ? 1u : 0u, ornament->getChildrenCount()) << "seed " << seed;
        if (entries[pick]) {
            EXPECT_EQ(1u, named(ornament, entries[pick]).size()) << "seed " << seed;
        }
    }
    // Without this the loop could pass while one of the entries never came up in the 40 seeds.
    for (int i = 0; i < 3; ++i) EXPECT_LT(0, seen[i]) << "entry " << i << " never picked";
    CIniMgr::GetInstance()->Reload("ini/info.ini");
}

// A reward drop starts at (320, 700) and lands on its piece in 0.6 s; the
// piece's new mark shows only then.
TEST_F(SettleEffectsTest, RewardLandsOnItsPiece) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::ChessBoard* board = layer->GetBoard();
    kelvo::Chess* piece = board->getChess(2, 1);
    ASSERT_NE(nullptr, piece);
    engine::Node* mark = piece->AddStatus(kelvo::kChessActReward, 3);
    ASSERT_NE(nullptr, mark);
    kelvo::REWARD_DROP drop;
    // Cells are numbered row by row: row 1, column 2, matching getChess(2, 1), which takes the
    // column first. On a board 6 wide this would be 1 * 6 + 2 = 8.
    drop.cell = 1 * board->getColumns() + 2;
    drop.value = 3;
    drop.placed = true;
    presenter->PlayRewardDropEffect(false, {drop});
    const std::vector<engine::Node*> rewards = named(front, "Fight_ChessActReward_3");
    ASSERT_EQ(1u, rewards.size());
    engine::Node* reward = rewards[0];
    // Held past its removal, so that the last check can ask for its parent.
    reward->retain();
    EXPECT_FLOAT_EQ(320, reward->getPositionX());
    EXPECT_FLOAT_EQ(700, reward->getPositionY());
    // The mark was added before the drop started, so the presenter has to hide it for the length
    // of the flight.
    EXPECT_FALSE(mark->isVisible());
    run(0.62f);
    // 0.62 s comes to 37 whole frames, about 0.617 s, just past the landing.
    EXPECT_TRUE(mark->isVisible());
    const engine::Size size = piece->getPicture()->getContentSize();
    // The landing point is half a picture left of and below the piece's position, worked out in
    // the space of the board picture and then compared in world space.
    const engine::Point want = board->getBoardPicture()->convertToWorldSpace(
        piece->getPicture()->getPosition() - engine::Point(size.width / 2, size.height / 2));
    const engine::Point got = front->convertToWorldSpace(reward->getPosition());
    EXPECT_NEAR(want.x, got.x, 0.5f);
    EXPECT_NEAR(want.y, got.y, 0.5f);
    run(0.3f);
    EXPECT_EQ(nullptr, reward->getParent()) << "gone 0.2 s after its landing";
    reward->release();
}

// The round's heal on the hp bar: held 0.5 s, faded over 0.5 s, gone.
TEST_F(SettleEffectsTest, HealOnTheHpBar) {
    if (!m_context) GTEST_SKIP() << "no GL";
    presenter->AddHealEffect();
    ASSERT_EQ(1u, named(frame->GetPlayerHpBar(), "Fight_Heal").size());
    run(0.95f);
    // At 0.95 s the heal is nearly faded but still a child of the bar; the next look is at 1.05 s.
    EXPECT_EQ(1u, named(frame->GetPlayerHpBar(), "Fight_Heal").size());
    run(0.1f);
    EXPECT_TRUE(named(frame->GetPlayerHpBar(), "Fight_Heal").empty());
}

// A hero's running total stands at the centre of its picture and replaces
// the slot's previous one; a shown-only number rises and leaves.
TEST_F(SettleEffectsTest, NumbersOverTheHero) {
    if (!m_context) GTEST_SKIP() << "no GL";
    // The first flag asks for a number that is kept for the slot, which is what GetKeptValue
    // returns.
    presenter->DisplayEliminateValue("Fight_Recover", 1, 12.4, true, false);
    engine::Node* first = presenter->GetKeptValue(1);
    ASSERT_NE(nullptr, first);
    engine::Node* picture = frame->GetFightHeroInfo(1)->picture;
    const engine::Size size = picture->getContentSize();
    const engine::Point centre = picture->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    // The number lies on the effects layer and the picture elsewhere, so the two centres are
    // compared in world space.
    const engine::Point at = front->convertToWorldSpace(first->getPosition());
    EXPECT_NEAR(centre.x, at.x, 0.5f);
    EXPECT_NEAR(centre.y, at.y, 0.5f);
    presenter->DisplayEliminateValue("Fight_Recover", 1, 30, true, true);
    EXPECT_NE(first, presenter->GetKeptValue(1));
    EXPECT_EQ(1u, named(front, "Fight_Recover").size()) << "the new total replaces the old";
    presenter->DisplayEliminateValue("Fight_Heal", 1, 30, false, false);
    EXPECT_EQ(nullptr, presenter->GetKeptValue(1)) << "a shown-only number takes the kept one off";
    run(0.8f);
    // The shown-only number is never kept, so it has to remove itself, here within 0.8 s.
    EXPECT_TRUE(named(front, "Fight_Heal").empty());
}

}  // namespace
