// The settings hub on the offscreen GL context: its page in order, every
// button pressed by touch as one table (boxes, tips and requests from the
// journal, scenes from the bookkeeping), the logout against a real link with
// a request awaiting its reply, and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "analytics/MobClickCpp.h"
#include "engine/input/Keypad.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/screens/OtherScene.h"
#include "shell/screens/SettingScene.h"
#include "shell/text/Utility.h"
#include "shell/ui/CreateNode.h"
#include "shop/AnnouncementLayer.h"
#include "support/TestSupport.h"
#include "ui/qkModuleDialog.h"

using kelvo::OtherLayer;
using screentest::Lines;

namespace {

// The buttons of the page, each at its own place.
struct Button {
    // The same entry places the button in the layout and tells the test where to tap, so the two
    // cannot drift apart. The layout writes the coordinates as integers, so they have to be whole
    // numbers.
    const char* section;
    float x, y;
};
const Button kButtons[] = {
    {"BackBtn", 40, 900},
    {"OtherBtnViewAnnouncement", 320, 800},
    {"OtherBtnSetSignature", 320, 700},
    {"OtherBtnSetting", 320, 600},
    {"OtherBtnStaff", 320, 500},
    {"OtherBtnExchange_NoSocial", 320, 400},
    {"OtherBtnLogout", 320, 300},
    {"OtherFeedback", 320, 200},
};

// Every test starts on the hub, pushed over the world map with an empty journal. A press is then
// read back through effects(), or through the bookkeeping directly.
class HubTest : public screentest::ScreenTest {
protected:
    std::string layout() const override {
        std::string out =
            "[NoOperTitleBar]\nNodeType=1\nValue=pic/bar.png\nx=320\ny=900\n"
            "[SettingTitleText]\nNodeType=2\nValue=More\nx=320\ny=900\n";
        for (const Button& b : kButtons)
            out += "[" + std::string(b.section) +
                   "]\nNodeType=4\nValue=pic/button.png\nx=" + std::to_string(static_cast<int>(b.x)) +
                   "\ny=" + std::to_string(static_cast<int>(b.y)) + "\n";
        return out;
    }
    // These two texts come back in the expected effects: the tip when there is no announcement,
    // and the prompt of the exchange box.
    std::string texts() const override {
        return "STR_SETTING_NO_ANNOUNCEMENT=No news\nSTR_EXCHANGE_INPUT_TIP=Enter your code\n";
    }
    std::vector<Picture> pictures() const override {
        return {{"pic/bar.png", 0, 0, 200}, {"pic/button.png", 0, 200, 0}, page("bagbg.png", 0, 0, 60)};
    }
    // The tip stage is made after the base set-up and dropped before the base tear-down, so it
    // lives only while the screen support is up.
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        m_tips.emplace();
        home();
    }
    void TearDown() override {
        m_tips.reset();
        ScreenTest::TearDown();
    }
    std::optional<tiptest::TipStage> m_tips;
    // Logout opens scene 37, whose own screen would start the resource check;
    // the back button scene 17, whose own screen asks for an announcement.
    navtest::StandIns<17, 37> m_standIn;
    // The world map, then the hub pushed over it; a fresh journal.
    OtherLayer* home() {
        // The order matters: the world map has to be current before scene 3 is entered, so that it
        // becomes the way back. The journal is emptied last, to leave out what opening the hub
        // wrote.
        navtest::start({17});
        step(0);
        OtherLayer* hub = find<OtherLayer>(enter(3));
        EXPECT_NE(nullptr, hub);
        stubs::resetJournal();
        return hub;
    }
    // An unknown section gives an empty button at 0, 0, so a misspelt name shows up as a press
    // without the expected effect.
    static Button button(const std::string& section) {
        for (const Button& b : kButtons)
            if (section == b.section) return b;
        return {"", 0, 0};
    }
    // What a press did: the journal's boxes, tips and announcement calls,
    // then an open dialog, then where the game went.
    Lines effects() {
        Lines out;
        // The manager's constructor line is dropped: it would appear only where the object is
        // first made, and the result would depend on the order of the cases.
        for (const std::string& line : journalOf({"CAnnouncementMgr", "AnnouncementLayer"}))
            if (line != "CAnnouncementMgr::CAnnouncementMgr") out.push_back(line);
        for (const std::string& tip : tiptest::shown()) out.push_back(tip);
        for (const std::string& box : boxtest::boxes()) out.push_back("MsgBox " + box);
        engine::Node* running = director()->getRunningScene();
        if (find<kelvo::setSignature>(running)) out.push_back("signature dialog");
        if (find<kelvo::AnnouncementLayer>(running)) out.push_back("announcements");
        // The place is added only when the hub was left, so a press that just opens a box or a
        // dialog does not list it.
        if (kelvo::UIMgr::GetInstance()->GetCurrentSceneType() != 3) out.push_back(navtest::where());
        return out;
    }
};

}  // namespace

TEST_F(HubTest, ThePageInOrderUnderBothTopLayers) {
    if (!m_context) return;
    engine::Node* scene = director()->getRunningScene();
    ASSERT_NE(nullptr, find<OtherLayer>(scene));
    // The mask 6 has two bits set, 2 and 4, one for each top layer.
    EXPECT_EQ(6, static_cast<kelvo::QMyScene*>(scene)->GetTopLayerMask());
    // Sections in building order: a walk of the page, depth first.
    Lines order;
    // Nodes without a layout section, for which GetNodeConfig returns null, are skipped. What
    // remains is the sequence in which the page built its sections.
    std::vector<engine::Node*> all;
    GetNodeAllChild(find<OtherLayer>(scene), all);
    for (engine::Node* node : all)
        if (const char* section = kelvo::UIMgr::GetInstance()->GetNodeConfig(node->id())) order.push_back(section);
    const Lines expected = {"NoOperTitleBar",       "SettingTitleText", "BackBtn",       "OtherBtnViewAnnouncement",
                            "OtherBtnSetSignature", "OtherBtnSetting",  "OtherBtnStaff", "OtherBtnExchange_NoSocial",
                            "OtherBtnLogout",       "OtherFeedback"};
    EXPECT_EQ(expected, order);
}

TEST_F(HubTest, EveryButtonByTouch) {
    if (!m_context) return;
    // Only its address is used, as an answer that is not null. It is static so that the pointer in
    // the table stays valid.
    static int announcement;
    struct Case {
        const char* button;
        // Null stands for an empty queue and leads to the "No news" tip; a pointer opens the
        // announcement layer. The first two rows press the same button with each.
        void* queued;  // the announcement the queue answers
        Lines effects;
    };
    const Case cases[] = {
        {"OtherBtnViewAnnouncement",
         nullptr,
         {"CAnnouncementMgr::Reload", "CAnnouncementMgr::GetAnnouncement", "Tip No news"}},
        {"OtherBtnViewAnnouncement",
         &announcement,
         {"CAnnouncementMgr::Reload", "CAnnouncementMgr::GetAnnouncement", "AnnouncementLayer::create",
          "announcements"}},
        {"OtherBtnSetSignature", nullptr, {"signature dialog"}},
        {"OtherBtnSetting", nullptr, {"at 2, 0, 0 back 3"}},
        {"OtherBtnStaff", nullptr, {"at 58, 0, 0 back 3"}},
        {"OtherBtnExchange_NoSocial", nullptr, {"MsgBox InputStardard, 31, Enter your code, , 0, null, false"}},
        {"OtherFeedback", nullptr, {"MsgBox Contact, 32, , , 0, null, false"}},
        {"OtherBtnLogout", nullptr, {"at 37, 0, 0 back 3"}},
        {"BackBtn", nullptr, {"at 17, 0, 0 back -"}},
    };
    // Each row starts from a new hub, since the row before may have left the scene.
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, home()) << c.button;
        // Set for every row, null included, so that the pointer from the second row does not reach
        // the later ones.
        stubs::setAnswer("CAnnouncementMgr::GetAnnouncement", c.queued);
        const Button b = button(c.button);
        tap(b.x, b.y);
        // A step without time lets a requested scene change take place before the effects are
        // read.
        step(0);
        EXPECT_EQ(c.effects, effects()) << c.button;
        // An open dialog would still be there for the next row and be listed among its effects.
        // The last one opened is closed first, until the stack is empty.
        while (qk::qkModuleDialog::getDialogStack()->count())
            static_cast<qk::qkModuleDialog*>(qk::qkModuleDialog::getDialogStack()->getTailObject())->close(true);
    }
}

// The link is put into both states a logout has to clear: one request written and waiting for its
// reply, and others still queued.
TEST_F(HubTest, LogoutDropsTheAwaitedReplyAndKeepsTheAccount) {
    if (!m_context) return;
    engine::UserDefault::shared().setStringForKey("userName", "alice");
    // Any status other than 0 would do; it lets the check for 0 after the logout prove a change.
    game()->SetConnectStatus(4);
    nettest::ServerConn link = openLink();
    qk::qkNetManager* net = qk::qkNetManager::shareNetManager();
    m_facade->requestSetSignature("hello");
    EXPECT_EQ(R"(gamelogic.set.signatrue {"text":"hello"})", written(link));
    // The table requests fill the queues behind the signature request, which is already written
    // and is the one counted as pending.
    m_facade->requestUpdate(nullptr);
    ASSERT_EQ(1, net->pendingCount()) << "written, awaiting its reply";
    ASSERT_GT(net->queuedCount(false) + net->queuedCount(true), 0) << "more queued";
    // Cleared just before the press, so the single sign-off counted below belongs to this logout.
    analytics::MobClickCpp::reset();
    testsupport::LogRecorder log;
    const Button b = button("OtherBtnLogout");
    tap(b.x, b.y);
    step(0);
    EXPECT_EQ(0, game()->GetConnectStatus());
    EXPECT_EQ(0, net->pendingCount());
    EXPECT_EQ(0, net->queuedCount(false));
    EXPECT_EQ(0, net->queuedCount(true));
    EXPECT_EQ("at 37, 0, 0 back 3", navtest::where());
    // Shut down before the analytics hear of it, which comes last.
    Lines steps;
    // Only the two lines of interest are kept, reduced to one word each, so the comparison checks
    // their order and that neither comes twice.
    for (const std::string& line : log.lines())
        if (line.find("qkNetManager::shutdown") != std::string::npos ||
            line.find("Analytics_OnUserLogout") != std::string::npos)
            steps.push_back(line.find("shutdown") != std::string::npos ? "shutdown" : "analytics");
    EXPECT_EQ((Lines{"shutdown", "analytics"}), steps);
    const Lines signals = analytics::MobClickCpp::journal();
    EXPECT_EQ(1, static_cast<int>(std::count(signals.begin(), signals.end(), "profileSignOff")));
    // The logout ends the session but leaves the saved user name in place.
    EXPECT_EQ("alice", engine::UserDefault::shared().getStringForKey("userName", "")) << "offered again at login";
    // The server's late answer meets no waiting request.
    link.send(nettest::responsePackage(1, R"({"result":1})"));
    // A quarter of a second for the late answer to arrive. The signature has to stay empty
    // although the request carried "hello".
    for (int i = 0; i < 5; ++i) step(0.05f);
    EXPECT_EQ("", game()->getUserSignature());
}

TEST_F(HubTest, TheBackKeyReturnsToTheOpener) {
    if (!m_context) return;
    // The starting point is checked first, so that the change after the key can only come from the
    // key.
    EXPECT_EQ("at 3, 0, 0 back 17", navtest::where());
    director()->getKeypadDispatcher()->dispatchKeypad(engine::KeypadKey::Back);
    step(0);
    EXPECT_EQ("at 17, 0, 0 back -", navtest::where());
    // Over an open module layer the key is the module's.
    OtherLayer* hub = home();
    ASSERT_NE(nullptr, hub);
    // A plain layer is enough: being registered as a module is what takes the key away from the
    // hub.
    auto* module = kelvo::CreateNode<kelvo::QMyLayer>();
    kelvo::UIMgr::GetInstance()->AddModuleLayer(module);
    director()->getKeypadDispatcher()->dispatchKeypad(engine::KeypadKey::Back);
    step(0);
    EXPECT_EQ("at 3, 0, 0 back 17", navtest::where());
    // The UI manager is shared between tests, and a module left in it would go on catching the
    // back key.
    kelvo::UIMgr::GetInstance()->DelModuleLayer(module);
}
