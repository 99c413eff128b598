// The action table, one parameterised test over every row: a box of the
// row's action (and template, parameter, target kind) on a stable screen of
// a game with a working link to the scripted server and the Java stand-ins
// loaded; the row's answers set, its button clicked. What the click did is
// read from the neighbours' journal, the requests on the wire, the Java and
// analytics journals, the boxes and layers it opened and the scene it went
// to; the sound order is read at the first neighbour call.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/fight/GuideTestSupport.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/ui/ConfirmLayerTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "EmbeddedJvm.h"
#include "analytics/MobClickCpp.h"
#include "engine/base/Array.h"
#include "engine/scene/Director.h"
#include "android/JniBridge.h"
#include "fight/model/FightMgr.h"
#include "hero/HeroGrowthScreens.h"
#include "hero/ResolveScrollLayer.h"
#include "net/NetInGame.h"
#include "net/updateGameProcess.h"
#include "net/qkNetManager.h"
#include "qkCore/net/ScriptedServer.h"
#include "shell/GameSingleton.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/PlayerInfo.h"
#include "shop/FriendLib.h"
#include "shop/InvitationMgr.h"
#include "shop/MailMgr.h"
#include "shop/VipMgr.h"
#include "shell/ui/ToolbarWithScene.h"
#include "shop/MailLayer.h"
#include "stubs/StubJournal.h"
#include "world/CellPhoneLocation.h"
#include "world/DungeonInfoMgr.h"
#include "world/GuideStepLayer.h"
#include "world/SelectGateLayer.h"

using boxtest::Lines;
using kelvo::ConfirmLayer;

namespace {

constexpr const char* kPlat = "org/Keelwork/lib/PlatPlugin";
// The gate of the fight save before a click; a cleared one reads -1.
constexpr int kFootPrint = 1005;

// Picks which click handler the test calls directly on the box. It also picks the sound expected:
// "ok" for Ok, "cancel" for both Cancel and Third.
enum class Button { Ok, Cancel, Third };
// The object handed to the box as its target. MailOffStage is the same layer as Mail but never
// joins the running scene, and Other is a plain node, for actions that must check what kind of
// target they got.
enum class Target { None, Mail, MailOffStage, Resolve, Team, Gate, Advanced, Toolbar, Other };

// One case of the table. The rows are filled by position, so the field order is part of the data:
// a field put in the middle shifts the values of the longer rows. Everything after effects has a
// default, which lets a short row stop early; in a14_revive the tail "false, None, 0, 1" is
// openAfter, target, param and gems.
struct Row {
    const char* name;
    int action;
    Button button;
    const char* templateName;  // "" the built-in layout
    // Compared as a whole, so order counts and an extra line fails as much as a missing one. The
    // order is the one Click gathers in, which is not always the order things happened. An empty
    // list says that nothing may be observed at all.
    Lines effects;
    // True where the box must survive its own click: the revive without gems and the exchange
    // codes that are refused.
    bool openAfter = false;
    Target target = Target::None;
    int param = 0;
    int gems = 0;
    int fightMode = 0;
    // The connect status at the moment of the click. For action 22 it picks the path: 1 sends the
    // gate query, 4 shows the reconnecting tip.
    int status = 0;
    bool clipboard = true;
    // Null leaves the edit box alone. A row that sets it needs a template with an Edit entry, here
    // InputStardard, or the test stops before the click.
    const char* input = nullptr;  // typed into the edit box
};

// Found by gtest through the argument type, so a failing row is reported by its name and not as a
// dump of its bytes.
std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.name; }

// BoxTest already brings the gtest base class, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class ActionTableTest : public boxtest::BoxTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        BoxTest::SetUp();
        // Without a GL context the base has set up nothing to build on. m_net then stays null,
        // which is why TearDown and the test body make the same check before they touch it.
        if (!m_context) return;
        ASSERT_NE(nullptr, testjvm::vm());
        // Called only to take away what earlier tests left in the Java journal; the text is
        // dropped.
        javaJournal();
        analytics::MobClickCpp::reset();
        // Made before the journal starts.
        kelvo::CFightMgr::GetInstance();
        kelvo::CMailMgr::GetInstance();
        kelvo::CVipMgr::GetInstance();
        kelvo::InvitationMgr::GetInstance();
        m_tips.emplace();
        stubs::resetJournal();
        // The game and the net manager are dropped and made anew for each row, so gems, status,
        // storage state and queued requests cannot carry over from the row before.
        kelvo::GameSingleton::purgeGameSingleton();
        qk::qkNetManager::purgeShareNetManager();
        m_net = qk::qkNetManager::shareNetManager();
        m_net->setWaitPeriod(10);
        m_facade = kelvo::GameSingleton::shareGameSingleton()->getNetInGame();
        // The bar shows itself whenever it enters a scene as a top layer:
        // here it is shown only by what an action does.
        kelvo::UIMgr::GetInstance()->DelTopLayer(kelvo::GameSingleton::shareGameSingleton()->getPlayerInfo());
        // The server's end of the connection is kept in m_link, and requests() reads from it what
        // the client wrote. It has to stand before the click, since many actions send at once.
        m_link = nettest::openWorkingLink(*m_net, m_server);
        m_net->onLogined();
        runStable();
        // The scene history every row starts from: 24 on show with 17 behind it. That is why a
        // jump forward ends in "back 24", while a18, which goes back, ends at 17 with "back -".
        navtest::start({17, 24});
        step(0);
    }
    void TearDown() override {
        if (m_context) {
            stubs::resetJournal();
            // The manager is shut down while it still exists and only then purged; m_net is a
            // borrowed pointer and must not be used after the purge.
            m_net->shutdown();
            qk::qkNetManager::purgeShareNetManager();
            // The screens (a toolbar target observes the singleton's
            // subjects) go before the singleton, as in the game.
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            engine::Director::getInstance()->purge();
            kelvo::GameSingleton::purgeGameSingleton();
            // The fight manager is not purged with the others, so the mode a row set, such as 3 in
            // a16_quit_pvp, would reach the next test unless it is put back to 0.
            kelvo::CFightMgr::GetInstance()->SetFightMode(0);
            analytics::MobClickCpp::reset();
        }
        // The tip stage was made after BoxTest::SetUp, so it goes before BoxTest::TearDown takes
        // the ground from under it.
        m_tips.reset();
        BoxTest::TearDown();
    }
    static std::string javaJournal() {
        bool found = false;
        return engine::JniBridge::callStaticStringMethod(&found, kPlat, "takeJournal", "()Ljava/lang/String;");
    }
    static void setClipboard(bool result) {
        // The signature "(Z)V" takes one Java boolean, hence the cast to jboolean.
        engine::JniBridge::callStaticVoidMethod(kPlat, "setClipboardResult", "(Z)V", static_cast<jboolean>(result));
    }
    // Needs a running scene, because the target is hung into it. The scene's reference then keeps
    // the target alive; the off-stage mail layer has no parent and is held by the autorelease pool
    // alone. The caller owns nothing.
    engine::Object* makeTarget(Target kind) {
        engine::Node* node = nullptr;
        switch (kind) {
        case Target::None: return nullptr;
        case Target::Mail:
        case Target::MailOffStage: node = new kelvo::MailLayer(); break;
        case Target::Resolve: {
            auto* list = new kelvo::ResolveScrollLayer();
            // These two ids come back in the request bodies of actions 3 and 5 as {"ids":[7,9]}.
            list->getSelectTree().append(7);
            list->getSelectTree().append(9);
            node = list;
            break;
        }
        case Target::Team: node = new kelvo::UIHeroTeamInfoLayer(); break;
        case Target::Gate: node = new kelvo::SelectGateLayer(); break;
        case Target::Advanced: node = new kelvo::UIHeroAdvancedLayer(); break;
        case Target::Toolbar: node = new kelvo::ToolbarWithScene(); break;
        case Target::Other: node = new engine::Node(); break;
        }
        node->init();
        node->autorelease();
        // Being on stage is the whole difference between two rows: with the mail layer in the
        // scene action 2 deletes the mails, with the same layer outside it nothing may happen.
        if (kind != Target::MailOffStage) engine::Director::getInstance()->getRunningScene()->addChild(node);
        return node;
    }
    // The answers every row starts from, set again after a journal reset.
    void answers(const Row& row) {
        kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
        // Zero unless the row says otherwise. Action 14 shows the effect: with 1 gem it asks for
        // the rebirth, with 0 it opens the Buy box and stays open.
        game->setGems(row.gems);
        game->SetConnectStatus(row.status);
        // A reconnect (action 22) goes to this test's own server.
        game->setGateServer("127.0.0.1", m_server.port());
        game->setHost("127.0.0.1");
        game->setPort(m_server.port());
        // Mode 1 makes giving up save a lost gate result, mode 3 makes it give up the PVP fight
        // instead.
        kelvo::CFightMgr::GetInstance()->SetFightMode(row.fightMode);
        // Serves twice: as the pass_id 1005 in the saved results, and as the mark that shows
        // whether the click cleared the footprint.
        kelvo::CFightMgr::GetInstance()->SetGateFootPrint(kFootPrint);
        setClipboard(row.clipboard);
    }
    // The requests written since the last call: "request <route> <body>".
    Lines requests() {
        Lines out;
        // The count of both queues is taken once, before the first dispatch, so the loop is
        // bounded even if a dispatch queues something more.
        for (int left = m_net->queuedCount(false) + m_net->queuedCount(true); left > 0; --left) {
            m_net->dispatch();
            std::vector<uint8_t> raw;
            // The first package that does not arrive ends the loop, so a lost link costs one wait
            // and not one for each request left.
            if (!m_link.readPackageOfType(qk::kPackageData, raw, 1000)) break;
            const nettest::ClientMessage sent = nettest::parseClientMessage(raw);
            // The body is kept byte for byte, so a row must match the JSON text exactly, down to
            // the order of its keys.
            out.push_back("request " + sent.route + " " + std::string(sent.body.begin(), sent.body.end()));
        }
        return out;
    }
    static std::string stateOf(const kelvo::QMyLayer* made) {
        // Pending is asked first, since a layer waiting for its turn is not open yet and would
        // otherwise read as closed. Modal is told apart only for an open layer.
        return made->IsShowPending() ? "waiting"
               : !made->isOpened()   ? "closed"
               : made->isModal()     ? "open modal"
                                     : "open";
    }
    // How a layer the action made stands.
    static void layer(Lines& out, const char* create) {
        auto* made = static_cast<kelvo::QMyLayer*>(stubs::pointerAnswer(create));
        // No layer was made by this create call, so no line is added and rows that expect none
        // need not mention it.
        if (!made) return;
        out.push_back(std::string("layer ") + create + ": " + stateOf(made));
    }
    // The download dialog is real: found on the running scene.
    static void updateDialog(Lines& out) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return;
        std::vector<engine::Node*> nodes;
        GetNodeAllChild(scene, nodes);
        for (engine::Node* node : nodes)
            if (auto* dialog = dynamic_cast<kelvo::updateGameProcess*>(node))
                out.push_back("dialog updateGameProcess: " + stateOf(dialog));
    }

    // Optional so that its life can be shorter than the fixture's: made late in SetUp, ended early
    // in TearDown.
    std::optional<tiptest::TipStage> m_tips;
    // Puts each send into the stub journal as a line that senttest::isSend knows, which Click uses
    // when nothing reached the link.
    senttest::RecordSends m_sends;
    nettest::ScriptedServer m_server;
    // Declared after m_server, so it is destroyed before the server it came from.
    nettest::ServerConn m_link;
    qk::qkNetManager* m_net = nullptr;
    kelvo::NetInGame* m_facade = nullptr;
    // Scene 17 as a plain stand-in: the world map's own screen stays out.
    navtest::StandIns<17> m_worldStandIn;
};

// The lines a neighbour records, as opposed to what the test reads elsewhere.
bool isNeighbourCall(const std::string& line) {
    // rfind with position 0 matches only at the start of the line. "FriendLib::ReqFriendDelete 77"
    // is therefore a neighbour call, while "send gate.gateWay.queryEntry ..." is not, although
    // both stand in the same journal.
    for (const char* other : {"request ", "java ", "analytics ", "at ", "box ", "layer ", "send "})
        if (line.rfind(other, 0) == 0) return false;
    return true;
}

}  // namespace

// Works in fixed phases: build the target and what lies under the box, open the box, empty every
// journal, set the answers, click, then gather the effects and compare. Anything that makes noise
// must come before the journals are emptied, or it is counted as the click's doing.
TEST_P(ActionTableTest, Click) {
    if (!m_context) return;
    const Row& row = GetParam();
    // Both texts come back in the body of a49_location: the coordinates as "latitude", the area as
    // "areaInfo".
    kelvo::CellPhoneLocation* where = kelvo::GameSingleton::shareGameSingleton()->getPhoneLocation();
    where->setCoordinateText("31.2|121.5");
    where->setAreaText("Shanghai");
    engine::Object* target = makeTarget(row.target);
    // A toolbar target holds an arena tip the action may remove.
    auto* toolbar = dynamic_cast<kelvo::ToolbarWithScene*>(target);
    // The child stands for the tip: an empty holder after the click is read as "arena tip
    // removed", so the holder must not start out empty.
    if (toolbar) toolbar->getArenaTipHolder()->addChild(engine::Node::create());
    // The gate dialog under the boxes of the entry checks: the manager's
    // own, with the one gate of the first tutorial area.
    const std::string templateName = row.templateName;
    const bool underGate = templateName == "BagIsFull" || templateName == "PhysicalIsNotEnough";
    kelvo::DungeonInfoMgr* gates = kelvo::DungeonInfoMgr::GetInstance();
    if (underGate) {
        kelvo::GameSingleton::shareGameSingleton()->setDifferentGate(1);
        kelvo::GameSingleton::shareGameSingleton()->setGuideAreaId(1);
        gates->InitialGateInfo();
        gates->updateGateLayer();
        // Without this a gate layer that was never made would later pass for one the action had
        // closed.
        ASSERT_NE(nullptr, gates->getGateLayer());
    }
    // A guide fight's forced-move tip: the round's next tip follows it.
    std::optional<guidetest::Guide> forcedTips;
    // The round must last until the click, hence the optional outside the if. With param 1 the
    // click opens Guide_Next; with the default 0 the tip counts as the last and nothing follows.
    if (row.action == 25)
        forcedTips.emplace("10001", std::initializer_list<std::pair<const char*, const char*>>{{"DFT", "0Guide_Tip"},
                                                                                               {"RST", "0Guide_Next"}});
    // An empty template name takes the overload for the built-in layout. The fixed text "extra" is
    // also what the a54 rows expect on the clipboard.
    ConfirmLayer* box = row.templateName[0]
                            ? kelvo::MsgBox(row.templateName, row.action, "main", "extra", row.param, target)
                            : kelvo::MsgBox(row.action, "main", "extra", row.param, target, true);
    ASSERT_NE(nullptr, box);
    ASSERT_TRUE(box->isOpened());
    // The click may close and free the box, yet the test still asks isOpened() and compares the
    // pointer afterwards. The release at the end of the test pairs with this.
    box->retain();
    if (row.input) {
        ASSERT_NE(nullptr, box->GetEditBox());
        box->GetEditBox()->setText(row.input);
    }
    // From here to the journal reset the results are thrown away on purpose: setting up and
    // opening the box may have sent, sounded or recorded something, and only the click may count.
    requests();
    sounds();
    javaJournal();
    analytics::MobClickCpp::reset();
    stubs::resetJournal();
    answers(row);
    // Takes its picture of the scene when constructed, so it has to stand after the set-up and
    // right before the click.
    const navtest::Shown before;
    const int storageBefore = kelvo::GameSingleton::shareGameSingleton()->getStorageState();
    kelvo::GuideStepLayer* guide = kelvo::GameSingleton::shareGameSingleton()->getGuideStepContent();
    // Zeroed so that any other value after the click must come from the action, such as the 8 of
    // the team guide rows.
    guide->setGuideArea(0);

    // What stands when the first neighbour is called.
    std::string atFirstCall;
    // Runs inside the click, at each neighbour call, but fills atFirstCall only once. Plain
    // getters are passed over, because reading state is not yet the action's effect. The lambda
    // holds locals by reference, so it must be unset before the test ends.
    stubs::setCallHook([&](const std::string& line) {
        if (!atFirstCall.empty() || !isNeighbourCall(line) || line.rfind("GameSingleton::get", 0) == 0) return;
        atFirstCall = std::string(box->isOpened() ? "open" : "closed") + " after";
        // sounds() also empties the audio journal, so what is noted here no longer shows up in the
        // check at the end. For a0_delete_friend the result is "open after ok".
        for (const std::string& sound : sounds()) atFirstCall += " " + sound;
    });
    kelvo::PlayerInfo* bar = kelvo::GameSingleton::shareGameSingleton()->getPlayerInfo();
    // Made invisible first, so full opacity (255) after the click proves that the action showed
    // the bar.
    bar->setOpacity(0);
    switch (row.button) {
    case Button::Ok: box->OnClickOK(nullptr); break;
    case Button::Cancel: box->OnClickCancel(nullptr); break;
    case Button::Third: box->OnClickThirdBtn(nullptr); break;
    }
    // Removed before the gathering below, so that calls the test itself causes cannot be taken for
    // the action's first one.
    stubs::setCallHook(nullptr);

    Lines effects = tiptest::shown();
    if (bar->getOpacity() == 255) effects.push_back("bar shown");
    if (toolbar && toolbar->getArenaTipHolder()->getChildrenCount() == 0) effects.push_back("arena tip removed");
    if (underGate && !gates->getGateLayer()) effects.push_back("gate dialog closed");
    Lines sent;
    // Splits the stub journal: sends are held back, getters are dropped as noise, and create calls
    // are dropped because layer() reports the made layers with their state.
    for (const std::string& line : stubs::journal())
        if (senttest::isSend(line))
            sent.push_back(line);
        else if (line.rfind("GameSingleton::get", 0) != 0 && line.find("::create") == std::string::npos)
            effects.push_back(line);
    std::istringstream java(javaJournal());
    for (std::string line; std::getline(java, line);) effects.push_back("java " + line);
    for (const std::string& line : analytics::MobClickCpp::journal()) effects.push_back("analytics " + line);
    // What arrived on the link wins, and the recorded sends are used only when nothing did;
    // listing both would count one request twice.
    const Lines onTheLink = requests();
    for (const std::string& line : onTheLink) effects.push_back(line);
    // A reconnect leaves the test's link: what went out then is read from
    // the sends.
    if (onTheLink.empty())
        for (const std::string& line : sent) effects.push_back(line);
    // The clicked box is left out, as openAfter covers it. What remains are boxes the action
    // opened, for example "box Buy, 15, Buy gems, Gems revive, 0, null, false".
    for (ConfirmLayer* open : boxtest::open())
        if (open != box) effects.push_back("box " + boxtest::describe(open));
    for (const char* create : {"BuyEMoneyTableViewLayer::create", "BuyMoreConfirmLayer::create"})
        layer(effects, create);
    updateDialog(effects);
    const int storage = kelvo::GameSingleton::shareGameSingleton()->getStorageState();
    // Only a change is reported, so an action that sets the state it already had leaves no line.
    if (storage != storageBefore) effects.push_back("storage " + std::to_string(storage));
    if (guide->getGuideArea() != 0) effects.push_back("guide " + std::to_string(guide->getGuideArea()));
    const int footPrint = kelvo::CFightMgr::GetInstance()->GetGateFootPrint();
    if (footPrint != kFootPrint) effects.push_back("footprint " + std::to_string(footPrint));
    if (before.switched()) effects.push_back(navtest::where());
    EXPECT_EQ(row.effects, effects);
    EXPECT_EQ(row.openAfter, box->isOpened());
    // The gate manager is not purged in TearDown, so its layer and gate data are cleared here,
    // after the check for "gate dialog closed" has been made.
    gates->clearGateLayer();
    gates->clearGateInfo();

    // OK sounds before its action, Cancel and third after the close: seen at
    // the first neighbour call, else once over the click.
    const bool ok = row.button == Button::Ok;
    const Lines heard = sounds();
    // When the hook noted a call, the click's one sound was already taken there, so nothing more
    // may be heard. Action 40 is the exception among the OK rows: its box is closed before the
    // first call. With no neighbour call only the sound is checked, not its order against the
    // close.
    if (!atFirstCall.empty()) {
        const char* expected = row.action == 40 ? "closed after ok" : ok ? "open after ok" : "closed after cancel";
        EXPECT_EQ(expected, atFirstCall) << "the box and the sounds at the first call";
        EXPECT_EQ(Lines{}, heard);
    } else {
        EXPECT_EQ(ok ? Lines{"ok"} : Lines{"cancel"}, heard);
    }
    box->release();
}

// Lines the scene switch ends with: "at <scene>, <init>, 0 back <previous>".
// A team guide confirmed: the guide layer runs the team guide (8) at the
// storage state of the step.
Lines guideAt(int storage) { return {"storage " + std::to_string(storage), "guide 8"}; }

// The gate entry the resume actions send for gate 1005.
constexpr const char* kEnterGate = R"(request gamelogic.main.enterPass {"pass_id":1005})";

// Names follow a<action>_<case> and become test names, so they must be unique and hold only
// letters, digits and underscores. Long rows end in param, gems, fightMode, status, clipboard,
// input. The a31 rows mark out the accepted codes: 20 characters are sent, 19 and 21 give "Tip Bad
// code" and leave the box open, and the short "ab-c" with its dash is sent too.
const Row kRows[] = {
    {"a0_delete_friend", 0, Button::Ok, "", {"FriendLib::ReqFriendDelete 77"}, false, Target::None, 77},
    {"a1_refuse_all", 1, Button::Ok, "", {"FriendLib::ReqFriendRefuseAll"}},
    {"a2_delete_mails_without_target", 2, Button::Ok, "", {"CMailMgr::ReqDelMails"}},
    {"a2_delete_mail_of_the_reader", 2, Button::Ok, "", {"CMailMgr::ReqDelMails"}, false, Target::Mail},
    {"a2_reader_off_stage", 2, Button::Ok, "", {}, false, Target::MailOffStage},
    {"a2_other_target", 2, Button::Ok, "", {}, false, Target::Other},
    {"a3_resolve", 3, Button::Ok, "", {"request gamelogic.main.resolve {\"ids\":[7,9]}"}, false, Target::Resolve},
    {"a3_other_target", 3, Button::Ok, "", {}, false, Target::Other},
    {"a4_reset_slot_of_the_team", 4, Button::Ok, "Team", {"request gamelogic.help.clear {}"}, false, Target::Team},
    {"a4_reset_slot_without_screen", 4, Button::Ok, "Team", {"request gamelogic.help.clear {}"}, false, Target::Other},
    {"a5_sell", 5, Button::Ok, "", {"request gamelogic.main.sell {\"ids\":[7,9]}"}, false, Target::Resolve},
    {"a5_no_target", 5, Button::Ok, "", {}},
    {"a6_more_sends", 6, Button::Ok, "", {"FriendLib::ReqHelpBuyHelpTimes"}},
    {"a7_promotion", 7, Button::Ok, "", {"CEMoneyShopMgr::ReqBuyPromotionsGoods"}},
    {"a8_activity_page", 8, Button::Ok, "", {"at 12, 3, 0 back 24"}},
    {"a9_gem_page", 9, Button::Ok, "Buy", {"at 12, 1, 0 back 24"}},
    {"a10_cast", 10, Button::Ok, "CastSkill", {"CFightMgr::OnActionBegin"}},
    {"a10_cancel", 10, Button::Cancel, "CastSkill", {}},
    {"a11_ok", 11, Button::Ok, "CastSkill_NeedSelect", {}},
    {"a11_cancel", 11, Button::Cancel, "CastSkill_NeedSelect", {}},
    {"a12_gate", 12, Button::Ok, "", {kEnterGate}, false, Target::None, 1005},
    {"a12_cancel", 12, Button::Cancel, "", {"footprint -1", "at 17, 0, 0 back 24"}},
    {"a13_expired_fight", 13, Button::Ok, "SingleBtn", {"at 17, 0, 0 back 24"}},
    {"a14_revive", 14, Button::Ok, "", {"NetFightRebirth::request"}, false, Target::None, 0, 1},
    {"a14_revive_without_gems", 14, Button::Ok, "", {"box Buy, 15, Buy gems, Gems revive, 0, null, false"}, true},
    {"a14_give_up",
     14,
     Button::Cancel,
     "",
     {"CGalleryMgr::BackupCollectStatus",
      "request gamelogic.fight.pve_result_save {\"pass_id\":1005,\"progress\":0,\"result\":1}"},
     false,
     Target::None,
     0,
     0,
     1},
    {"a15_gem_packs", 15, Button::Ok, "Buy", {"layer BuyEMoneyTableViewLayer::create: open modal"}},
    {"a16_quit_monsters",
     16,
     Button::Ok,
     "",
     {"CGalleryMgr::BackupCollectStatus",
      "request gamelogic.fight.pve_result_save {\"pass_id\":1005,\"progress\":0,\"result\":1}"},
     false,
     Target::None,
     0,
     0,
     1},
    {"a16_quit_pvp", 16, Button::Ok, "", {"CFightMgr::RequestPVPGiveUp"}, false, Target::None, 0, 0, 3},
    {"a17_pvp_ended", 17, Button::Ok, "SingleBtn", {"at 46, 0, 0 back 17"}},
    {"a18_back", 18, Button::Ok, "SingleBtn", {"at 17, 0, 0 back -"}},
    {"a19_gem_packs", 19, Button::Ok, "Buy", {"layer BuyEMoneyTableViewLayer::create: open modal"}},
    {"a20_new_tables", 20, Button::Ok, "", {"at 37, 0, 0 back 24"}},
    {"a21_information", 21, Button::Ok, "SingleBtn", {}},
    // The gate query goes out on a new link, which the scripted server (one
    // link) drops: the reconnect box again.
    {"a22_gate",
     22,
     Button::Ok,
     "SingleBtn",
     {R"(send gate.gateWay.queryEntry {"password":"","userName":""} flags 1)", "box SingleBtn, 22, , , 0, null, false"},
     false,
     Target::None,
     0,
     0,
     0,
     1},
    {"a22_game", 22, Button::Ok, "SingleBtn", {"Tip Reconnecting"}, false, Target::None, 0, 0, 0, 4},
    {"a22_cancel", 22, Button::Cancel, "", {"at 37, 0, 0 back 24"}, false, Target::None, 0, 0, 0, 4},
    {"a23_vip", 23, Button::Ok, "", {"CVipMgr::RequestBuyVip 3"}, false, Target::None, 3},
    {"a24_gate", 24, Button::Ok, "", {kEnterGate}, false, Target::None, 1005},
    {"a24_cancel", 24, Button::Cancel, "", {"footprint -1", "at 17, 0, 0 back 24"}},
    {"a25_next_tip", 25, Button::Ok, "Guide_Tip", {"box Guide_Next, 21, , , 0, null, false"}, false, Target::None, 1},
    {"a25_last_tip", 25, Button::Ok, "Guide_Tip", {}},
    {"a26_reward", 26, Button::Ok, "Fight_FirstPassReward", {}},
    {"a27_end", 27, Button::Ok, "", {"PluginChannel::Exit", "analytics end"}},
    {"a28_use_item",
     28,
     Button::Ok,
     "UseMaterialMsg",
     {"request gamelogic.shop.useItem {\"id\":301}"},
     false,
     Target::None,
     301},
    {"a29_synthesise",
     29,
     Button::Ok,
     "",
     {"request gamelogic.role.heroSynthetic {\"material_id\":10011}"},
     false,
     Target::None,
     10011},
    {"a30_rate", 30, Button::Ok, "", {"java LaunchMarket"}},
    {"a31_code_of_20",
     31,
     Button::Ok,
     "InputStardard",
     {"request gamelogic.role.exchange {\"code\":\"ABCDEFGHIJ0123456789\"}"},
     false,
     Target::None,
     0,
     0,
     0,
     0,
     true,
     "ABCDEFGHIJ0123456789"},
    {"a31_code_with_dash",
     31,
     Button::Ok,
     "InputStardard",
     {"request gamelogic.role.exchange {\"code\":\"ab-c\"}"},
     false,
     Target::None,
     0,
     0,
     0,
     0,
     true,
     "ab-c"},
    {"a31_code_of_19",
     31,
     Button::Ok,
     "InputStardard",
     {"Tip Bad code"},
     true,
     Target::None,
     0,
     0,
     0,
     0,
     true,
     "ABCDEFGHIJ012345678"},
    {"a31_code_of_21",
     31,
     Button::Ok,
     "InputStardard",
     {"Tip Bad code"},
     true,
     Target::None,
     0,
     0,
     0,
     0,
     true,
     "ABCDEFGHIJ01234567890"},
    {"a32_copy", 32, Button::Ok, "Contact", {"Tip Copied", "java CopyTextToClipboard 12345"}},
    {"a32_copy_failed",
     32,
     Button::Ok,
     "Contact",
     {"java CopyTextToClipboard 12345"},
     false,
     Target::None,
     0,
     0,
     0,
     0,
     false},
    {"a33_buy_room",
     33,
     Button::Ok,
     "BagIsFull",
     {"gate dialog closed", "CEMoneyShopMgr::SetBuyGoods 1", "layer BuyMoreConfirmLayer::create: waiting", "storage 16",
      "at 17, 0, 0 back 24"}},
    {"a33_resolve", 33, Button::Third, "BagIsFull", {"gate dialog closed", "storage 7", "at 28, 0, 0 back 24"}},
    {"a34_item_page",
     34,
     Button::Ok,
     "PhysicalIsNotEnough",
     {"bar shown", "gate dialog closed", "at 12, 2, 0 back 17"}},
    {"a34_material_bag",
     34,
     Button::Third,
     "PhysicalIsNotEnough",
     {"bar shown", "gate dialog closed", "storage 4", "at 49, 0, 0 back 24"}},
    {"a35_team", 35, Button::Ok, "TeamNoMember", {"bar shown", "storage 1", "at 27, 0, 0 back 17"}},
    // The dialog's own entry of the gate it remembered (none here: 0).
    {"a36_enter",
     36,
     Button::Ok,
     "TeamHasVacancy",
     {R"(request gamelogic.main.enterPass {"pass_id":0})"},
     false,
     Target::Gate},
    {"a36_other_target", 36, Button::Ok, "TeamHasVacancy", {}, false, Target::Other},
    {"a36_team",
     36,
     Button::Cancel,
     "TeamHasVacancy",
     {"bar shown", "storage 1", "at 27, 0, 0 back 17"},
     false,
     Target::Gate},
    {"a37_arena", 37, Button::Ok, "TeamHasVacancy", {"at 46, 0, 0 back 17"}},
    {"a37_team", 37, Button::Cancel, "TeamHasVacancy", {"bar shown", "storage 1", "at 27, 0, 0 back 17"}},
    {"a38_boss", 38, Button::Ok, "TeamHasVacancy", {"WorldBossMgr::confirmRequestWorldBoss"}},
    {"a38_team", 38, Button::Cancel, "TeamHasVacancy", {"bar shown", "storage 1", "at 27, 0, 0 back 17"}},
    {"a39_advance",
     39,
     Button::Ok,
     "CostIsFullMsg",
     {R"(request gamelogic.main.upgrade {"id":0,"level":0,"type":1})"},
     false,
     Target::Advanced},
    {"a39_no_target", 39, Button::Ok, "CostIsFullMsg", {}},
    {"a40_update", 40, Button::Ok, "needUpdateUI", {"dialog updateGameProcess: open modal"}},
    {"a41_closes", 41, Button::Ok, "", {}},
    {"a42_guide", 42, Button::Ok, "Guide_MsgTeamFirstTouch", guideAt(20)},
    {"a43_guide", 43, Button::Ok, "Guide_MsgTeamSecondTouch", guideAt(1)},
    {"a44_closes", 44, Button::Ok, "", {}},
    {"a45_closes", 45, Button::Ok, "", {}},
    {"a46_closes", 46, Button::Ok, "", {}},
    {"a47_arena_tip", 47, Button::Ok, "Guide_MsgArenaTouch", {"arena tip removed"}, false, Target::Toolbar},
    {"a47_other_target", 47, Button::Ok, "Guide_MsgArenaTouch", {}, false, Target::Other},
    {"a48_arena", 48, Button::Ok, "", {"at 46, 0, 0 back 24"}},
    {"a49_location",
     49,
     Button::Ok,
     "RankPvP",
     {R"(request hall.hall.location {"areaInfo":"Shanghai","latitude":"31.2|121.5","type":2})"}},
    {"a50_promotions", 50, Button::Ok, "", {"CEMoneyShopMgr::ReqFlushPromotions"}},
    {"a51_guide", 51, Button::Ok, "Guide_MsgTeamAttrUpgrade", guideAt(23)},
    {"a52_trial", 52, Button::Ok, "Customize_Entry", {"CustomizeChallengeMgr::entry"}},
    {"a53_invited",
     53,
     Button::Ok,
     "InputStardard",
     {"InvitationMgr::reqGetInvited FRIEND-1"},
     false,
     Target::None,
     0,
     0,
     0,
     0,
     true,
     "FRIEND-1"},
    {"a54_copy_code", 54, Button::Ok, "CopyInvitationCode", {"Tip Code copied", "java CopyTextToClipboard extra"}},
    {"a54_copy_failed",
     54,
     Button::Ok,
     "CopyInvitationCode",
     {"Tip Copy failed", "java CopyTextToClipboard extra"},
     false,
     Target::None,
     0,
     0,
     0,
     0,
     false},
    {"a55_closes", 55, Button::Ok, "", {}},
    {"minus1_closes", -1, Button::Ok, "", {}},
    {"a0_cancel_only_closes", 0, Button::Cancel, "", {}},
    {"a34_cancel_only_closes", 34, Button::Cancel, "PhysicalIsNotEnough", {}},
};

// Makes one test per row, named like Rows/ActionTableTest.Click/a0_delete_friend, so a single row
// can be run with a filter. A row added to the table is picked up without further changes.
INSTANTIATE_TEST_SUITE_P(Rows, ActionTableTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });
