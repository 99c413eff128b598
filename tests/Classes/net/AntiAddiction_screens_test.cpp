// The identity screen (scene 50), the notice and the playtime display on the
// offscreen GL context: what is drawn, what a commit sends, the texts on the
// stepped clock.
#include <gtest/gtest.h>

#include "Classes/net/IdNumbers.h"
#include "Classes/net/LoginScreensTestSupport.h"
#include "base/qkDateTime.h"
#include "engine/input/EditBox.h"
#include "net/AntiAddiction.h"
#include "net/cCheckIdCard.h"
#include "text/qkTextLabel.h"

using kelvo::AntiAddiction;
using kelvo::identityCardLayer;
using loginscreens::Lines;

namespace {

// The colours are those of the plain pictures in pictures(), written as red, green, blue, alpha; a
// change there has to be made here too.
constexpr uint32_t kTab = 0x4488CCFF;
constexpr uint32_t kCommit = 0x22AA44FF;
constexpr uint32_t kNoticeBg = 0xCCBB99FF;
constexpr uint32_t kNoticeOk = 0xAA3366FF;

// The identity request as the send seam records it.
std::string sent(const std::string& number) {
    // The user name is fixed, so a test that expects this line has to put Ann into the name box
    // first.
    return "send gamelogic.main.checkfcm {\"id\":\"" + number + "\",\"userName\":\"Ann\"}";
}

class AntiAddictionScreens : public loginscreens::LoginScreenTest {
protected:
    std::string layout() const override {
        return "[IDCard_editName]\nNodeType=7\nx=320\ny=600\nw=300\nh=40\n"
               "[IDCard_editNum]\nNodeType=7\nx=320\ny=500\nw=300\nh=40\n"
               "[commitIDcard]\nNodeType=4\nValue=pic/commit.png\nx=200\ny=300\nAnchorType=5\n"
               "[canncelIDcard]\nNodeType=4\nValue=pic/cancel.png\nx=440\ny=300\nAnchorType=5\n"
               "[idCardTitlePos]\nNodeType=2\nx=320\ny=700\n"
               "[idCardStrTipPos]\nNodeType=2\nx=320\ny=400\n"
               "[ConfirmBg]\nNodeType=1\nValue=pic/noticebg.png\nx=320\ny=480\nAnchorType=5\n"
               "[addictionBtnOk]\nNodeType=4\nValue=pic/ok.png\nx=220\ny=400\nAnchorType=5\n"
               "[addictionBtnCancel]\nNodeType=4\nValue=pic/cancel.png\nx=420\ny=400\nAnchorType=5\n"
               "[addictionMsgExtra]\nNodeType=2\nx=320\ny=560\n"
               "[showTimeConfig]\nNodeType=2\nx=100\ny=900\n"
               "[showPercentNum]\nNodeType=2\nx=100\ny=860\n";
    }
    // The time format takes the colour tag, the hours and the minutes in this order, and the
    // expected playtime strings below are built from it.
    std::string texts() const override {
        return "STR_ID_CARD_ERROR_MSG=Bad number\nSTR_ID_CARD_TITLE=Identity\nSTR_ID_CARD_TIP=Type it\n"
               "STR_NATIONAL_TIP=National\nSTR_ANTI_ADDICTION_TIP1=One\nSTR_ANTI_ADDICTION_TIP2=Two\n"
               "STR_ANTI_ADDICTION_TIP3=Three\nSTR_ANTI_TIME_FORMAT={%s}%d h %d min{null}\n";
    }
    std::vector<Picture> pictures() const override {
        return {{"tab.png", 0x44, 0x88, 0xCC, 32, 32},
                {"pic/commit.png", 0x22, 0xAA, 0x44, 80, 60},
                {"pic/cancel.png", 0x88, 0x22, 0x22, 80, 60},
                {"pic/noticebg.png", 0xCC, 0xBB, 0x99, 480, 320},
                {"pic/ok.png", 0xAA, 0x33, 0x66, 80, 60}};
    }
    // The journal is reset after entering, so that what the entry itself causes is not counted as
    // an effect of the test's action. Returns null when the scene could not be entered.
    identityCardLayer* openIdentity() {
        engine::Node* scene = enter(kelvo::AntiAddictionScene::kSceneId);
        stubs::resetJournal();
        return scene ? find<identityCardLayer>(scene) : nullptr;
    }
};

TEST_F(AntiAddictionScreens, TheIdentityScreenDrawsItsPanelAndButtons) {
    if (!m_context) return;
    identityCardLayer* layer = openIdentity();
    ASSERT_NE(nullptr, layer);
    engine::Node* scene = kelvo::UIMgr::GetInstance()->GetCurrentSceneObject();
    EXPECT_TRUE(gltest::near(kTab, probe(scene, 320, 760))) << "the 600 x 600 panel";
    EXPECT_TRUE(gltest::near(kCommit, probe(scene, 200, 300)));
    // This is the centre of ConfirmBg, where the notice's background colour would show if a notice
    // were up.
    EXPECT_FALSE(gltest::near(kNoticeBg, probe(scene, 320, 480))) << "no notice on the screen";
}

TEST_F(AntiAddictionScreens, ACommitSendsOnlyANumberThatPassesTheCheck) {
    if (!m_context) return;
    // For this number the weighted sum is 124, which leaves 3 modulo 11, so the check character is
    // 9.
    const std::string good = idtest::number18("11", "19800101", "123");
    // Swaps only the last character for one that is sure to differ: a 1 becomes 2, and anything
    // else, X included, becomes 1. The first 17 stay valid, so the check character alone decides.
    const std::string badCheck = good.substr(0, 17) + (good[17] == '1' ? '2' : '1');
    // The third row is one character short. The fourth leaves out the two century digits and the
    // check character, which makes 6 + 9 = 15 characters; its effect is filled in after the table
    // because it is built from the row's own number.
    struct Row {
        std::string number;
        Lines effects;
    } rows[] = {
        {good, {sent(good)}},
        {badCheck, {"Tip Bad number"}},
        {good.substr(0, 17), {"Tip Bad number"}},
        {good.substr(0, 6) + good.substr(8, 9), {}},
    };
    // The 15-character form passes as typed.
    rows[3].effects = {sent(rows[3].number)};
    navtest::start({17});
    identityCardLayer* layer = openIdentity();
    ASSERT_NE(nullptr, layer);
    ASSERT_NE(nullptr, layer->GetNumberBox());
    layer->GetNameBox()->setText("Ann");
    for (const Row& row : rows) {
        (void)effects();
        layer->GetNumberBox()->setText(row.number.c_str());
        layer->commitIdCard(nullptr);
        Lines got = effects();
        // The last effect may tell where the game stands. It is dropped because the rows describe
        // only the tip or the request.
        if (!got.empty() && got.back().rfind("at ", 0) == 0) got.pop_back();
        EXPECT_EQ(row.effects, got) << row.number;
    }
    EXPECT_FALSE(m_log.contains(good.c_str())) << "the number is not logged";
}

TEST_F(AntiAddictionScreens, CancelGoesToTheWorldMap) {
    if (!m_context) return;
    navtest::StandIns<17> world;
    identityCardLayer* layer = openIdentity();
    ASSERT_NE(nullptr, layer);
    layer->cancelCommitIdCard(nullptr);
    EXPECT_EQ("at 17, 0, 0 back 50", navtest::where());
}

TEST_F(AntiAddictionScreens, TheNoticeTextByStateAndItsButtons) {
    if (!m_context) return;
    // States 0 to 3 each have a text of their own; values on either side of that range give an
    // empty one.
    const std::pair<int, const char*> rows[] = {{0, "National"}, {1, "One"}, {2, "Two"},
                                                {3, "Three"},    {4, ""},    {-1, ""}};
    for (const auto& row : rows) {
        AntiAddiction* notice = AntiAddiction::create(row.first);
        ASSERT_NE(nullptr, notice);
        EXPECT_EQ(row.second, notice->GetTipStr()) << row.first;
    }
    // Scene 50 is stood in for here, so the notice's way to the identity screen is judged by the
    // move alone.
    navtest::StandIns<50> identity;
    engine::Node* scene = enter(17);
    AntiAddiction* notice = AntiAddiction::create(1);
    ASSERT_NE(nullptr, notice);
    scene->addChild(notice);
    EXPECT_TRUE(notice->ccTouchBegan(nullptr, nullptr)) << "it claims every touch";
    // The background is 480 x 320 around (320, 480), so it spans x 80 to 560 and y 320 to 640.
    // This point is near its upper left corner, clear of both buttons.
    EXPECT_TRUE(gltest::near(kNoticeBg, probe(scene, 120, 620)));
    EXPECT_TRUE(gltest::near(kNoticeOk, probe(scene, 220, 400)));
    notice->EntryAntiAddictionUI(nullptr);
    EXPECT_EQ("at 50, 0, 0 back 17", navtest::where());
    // The extra reference keeps the notice alive after CancelBtn takes it off the scene, so its
    // parent can still be read.
    notice->retain();
    notice->CancelBtn(nullptr);
    EXPECT_EQ(nullptr, notice->getParent());
    notice->release();
}

TEST_F(AntiAddictionScreens, ThePlaytimeDisplayCountsOnTheSteppedClock) {
    if (!m_context) return;
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    // Entry is set to the present tick, so the time since entry starts at zero and grows only with
    // the steps below.
    game->setEntryGameTime(qk::qkDateTime::getTickCount());
    // This is 2 h 58 min 59 s, one second short of the first expected minute change.
    game->setAntiAddictionTime((2 * 3600 + 58 * 60) * 1000ull + 59000);
    game->setRewardRate(50);
    engine::Node* scene = enter(17);
    auto* display = kelvo::antiAddictionShowTimeLayer::create();
    ASSERT_NE(nullptr, display);
    scene->addChild(display);
    // The seconds add up from row to row: 1 s reaches 2:59:00, 60 s more reaches 3:00:00, two
    // hours more 5:00:00, and 59 minutes more 5:59:00. The rows therefore depend on their order.
    // The rate stays at 50 and only its colour follows the hours.
    struct Row {
        float seconds;
        const char* time;
        const char* percent;
    } rows[] = {
        {1.0f, "{newColor:00ff00}2 h 59 min{null}", "{newColor:00ff00}50\xEF\xBC\x85{null}"},
        {60.0f, "{newColor:ffee7e}3 h 0 min{null}", "{newColor:ffee7e}50\xEF\xBC\x85{null}"},
        {2 * 3600.0f, "{newColor:ff0000}5 h 0 min{null}", "{newColor:ff0000}50\xEF\xBC\x85{null}"},
        {59 * 60.0f, "{newColor:ff0000}5 h 59 min{null}", "{newColor:ff0000}50\xEF\xBC\x85{null}"},
    };
    for (const Row& row : rows) {
        step(row.seconds);
        EXPECT_STREQ(row.time, display->GetTimeLabel()->getString()) << row.time;
        EXPECT_STREQ(row.percent, display->GetPercentLabel()->getString()) << row.time;
    }
}

}  // namespace
