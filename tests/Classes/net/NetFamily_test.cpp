/*
 * Drives messages built on NetFamily by passing parsed JSON replies straight to netReceiveHandle,
 * and compares what becomes visible afterwards. The table test runs one small message through
 * several reply shapes and gathers tips, journal lines, boxes and the scene switch into one list
 * per row. The other tests follow retain counts to show when a message or a delegate slot holds a
 * screen and when it lets go. The network manager and the string table are process-wide, so the
 * fixture drops both before and after each test.
 */
#include <gtest/gtest.h>

#include "Classes/shell/NavigationTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include "Classes/net/NetJson.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "engine/scene/Node.h"
#include "net/NetFamily.h"
#include "net/ReplyRead.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"

namespace {

using kelvo::NetErrorPolicy;
using kelvo::NetReplyShape;
using kelvo::NetSuccessTest;

using netjson::compact;
using netjson::parse;

// What a message's outcome does: hand the reply to a manager, switch the
// scene, or nothing (a reply ignored).
enum class Effect { Nothing, Manager, Scene };

// Turns the outcome picked by the base class into something a table row can compare. It only
// forwards route and shape, so whether onSuccess, onFailure or neither runs is decided by
// NetFamily from the row's shape.
class Shaped : public kelvo::NetFamily<> {
public:
    Shaped(const char* route, const NetReplyShape& shape, Effect effect) : NetFamily(route, shape), m_effect(effect) {}

protected:
    void onSuccess(Json::Value& reply) override { act("success", reply); }
    void onFailure(Json::Value& reply) override {
        // Failure is written for Scene as well as Manager, so a scene row that took the wrong
        // branch would show a Manager::failure line and not merely lack its switch.
        if (m_effect != Effect::Nothing) stubs::record("Manager::failure", routeText(), compact(reply));
    }

private:
    void act(const char* what, const Json::Value& reply) {
        if (m_effect == Effect::Manager)
            stubs::record((std::string("Manager::") + what).c_str(), routeText(), compact(reply));
        // The row with this effect expects "at 17, 0, 0 back 24": the first three arguments given
        // here, then the scene the row started from.
        if (m_effect == Effect::Scene) kelvo::UIMgr::GetInstance()->ReplaceScene(17, 0, 0, true);
    }
    Effect m_effect;
};

class NetFamilyTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        qk::qkNetManager::purgeShareNetManager();
        kelvo::CStringMgr::Release();
        // One entry for the error-code row: with it, the reply {"error_code":7} ends as "Tip
        // Seven". The string manager was released just above, so a table loaded by an earlier test
        // cannot answer in its place.
        shelltest::putFile(m_folders.resources(), "ini/strRes.ini", "header\nERROR_7=Seven\n");
    }
    void TearDown() override {
        // Dropped again so that neither network state nor the string written for this test reaches
        // the next one.
        qk::qkNetManager::purgeShareNetManager();
        kelvo::CStringMgr::Release();
        RunningSceneFixture::TearDown();
    }
    testsupport::ScopedFileFolders m_folders;
    tiptest::TipStage m_tips;
    // Scene 17 as a plain stand-in: the world map's own screen stays out.
    navtest::StandIns<17> m_worldStandIn;
};

TEST_F(NetFamilyTest, ShapesAgainstTheJournal) {
    const NetReplyShape push{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
    // Success must be the number 1: the rows send 2 and the string "1", and both end in onFailure.
    // A non-empty "error" shows a tip and neither handler runs, even beside "success":1, while an
    // empty "error" counts as no error.
    const NetReplyShape tipStop{NetErrorPolicy::TipStop, true, NetSuccessTest::EqualsOne, "success", 21};
    // Used with an "error" that is an object: {"k":1} is shown in the tip as compact JSON text.
    const NetReplyShape tipStopFalse{NetErrorPolicy::TipStop, false, NetSuccessTest::None, "success", 21};
    // The tip does not end the handling here. With "error":"warn", a result of 2 still reaches
    // onSuccess and a result of 0 reaches onFailure. The key is "result", so a reply holding only
    // "success":1 fails too.
    const NetReplyShape goOn{NetErrorPolicy::TipGoOn, true, NetSuccessTest::NotZero, "result", 21};
    // Reads "error_code" instead of "error": 7 shows the looked-up text and stops, 0 goes on to
    // onSuccess with no further test.
    const NetReplyShape code{NetErrorPolicy::ErrorCode, false, NetSuccessTest::None, "success", 21};
    // Its row sends the error text "gone %s" and expects it unchanged in the log, so reply text
    // must not be used as a format string.
    const NetReplyShape logStop{NetErrorPolicy::LogStop, true, NetSuccessTest::EqualsOne, "success", 21};
    const NetReplyShape logTip{NetErrorPolicy::LogTipStop, true, NetSuccessTest::EqualsOne, "success", 21};
    // The 18 comes back as the second value of the expected MsgBox line, between the box's name
    // and the error text.
    const NetReplyShape box{NetErrorPolicy::MsgBoxStop, true, NetSuccessTest::EqualsOne, "result", 18};
    struct Row {
        const char* route;
        NetReplyShape shape;
        Effect effect;
        const char* reply;
        // Not in order of time: tips come first, then journal lines, boxes, and last the place a
        // scene switch led to. A new row has to list its expectations in that order.
        std::vector<std::string> journal;
        const char* log;  // a log line fragment expected, or null
    };
    // Each row is one reply to one new message, so rows do not build on each other. An empty
    // journal means that nothing at all may be seen, as for the ignored reply with both an error
    // and "success":0.
    const Row rows[] = {
        // A push handed to one manager; "error" is never read.
        {"onNewMail", push, Effect::Manager, R"({"mail":3})", {R"(Manager::success onNewMail, {"mail":3})"}, nullptr},
        {"onNewMail",
         push,
         Effect::Manager,
         R"({"error":"x"})",
         {R"(Manager::success onNewMail, {"error":"x"})"},
         nullptr},
        // A reply ignored.
        {"gamelogic.main.ignored", push, Effect::Nothing, R"({"error":"x","success":0})", {}, nullptr},
        // A reply handed to one manager: tip then stop, success equal to 1.
        {"gamelogic.main.setUserIcon",
         tipStop,
         Effect::Manager,
         R"({"success":1})",
         {R"(Manager::success gamelogic.main.setUserIcon, {"success":1})"},
         nullptr},
        {"gamelogic.main.setUserIcon",
         tipStop,
         Effect::Manager,
         R"({"success":2})",
         {R"(Manager::failure gamelogic.main.setUserIcon, {"success":2})"},
         nullptr},
        {"gamelogic.main.setUserIcon",
         tipStop,
         Effect::Manager,
         R"({"success":"1"})",
         {R"(Manager::failure gamelogic.main.setUserIcon, {"success":"1"})"},
         nullptr},
        {"gamelogic.main.setUserIcon",
         tipStop,
         Effect::Manager,
         R"({"error":"bad","success":1})",
         {"Tip bad"},
         nullptr},
        {"gamelogic.main.setUserIcon",
         tipStop,
         Effect::Manager,
         R"({"error":"","success":1})",
         {R"(Manager::success gamelogic.main.setUserIcon, {"error":"","success":1})"},
         nullptr},
        {"gamelogic.main.setUserIcon", tipStop, Effect::Scene, R"({"success":1})", {"at 17, 0, 0 back 24"}, nullptr},
        {"gamelogic.main.exchange", tipStopFalse, Effect::Manager, R"({"error":{"k":1}})", {R"(Tip {"k":1})"}, nullptr},
        // Error, then the success test, then the call.
        {"hall.hall.joinRoom",
         goOn,
         Effect::Manager,
         R"({"error":"warn","result":2})",
         {"Tip warn", R"(Manager::success hall.hall.joinRoom, {"error":"warn","result":2})"},
         nullptr},
        {"hall.hall.joinRoom",
         goOn,
         Effect::Manager,
         R"({"error":"warn","result":0})",
         {"Tip warn", R"(Manager::failure hall.hall.joinRoom, {"error":"warn","result":0})"},
         nullptr},
        {"hall.hall.joinRoom",
         goOn,
         Effect::Manager,
         R"({"success":1})",
         {R"(Manager::failure hall.hall.joinRoom, {"success":1})"},
         nullptr},
        // The "error_code" replies.
        {"gamelogic.activity.get", code, Effect::Manager, R"({"error_code":7})", {"Tip Seven"}, nullptr},
        {"gamelogic.activity.get",
         code,
         Effect::Manager,
         R"({"error_code":0,"list":[]})",
         {R"(Manager::success gamelogic.activity.get, {"error_code":0,"list":[]})"},
         nullptr},
        // Logged, logged with a tip, or a box.
        {"gamelogic.mail.read",
         logStop,
         Effect::Manager,
         R"({"error":"gone %s","success":1})",
         {},
         "gamelogic.mail.read error [gone %s]"},
        {"gamelogic.mail.read",
         logTip,
         Effect::Manager,
         R"({"error":"gone","success":1})",
         {"Tip gone"},
         "gamelogic.mail.read error [gone]"},
        {"gamelogic.shop.buy",
         box,
         Effect::Manager,
         R"({"error":"no money","result":1})",
         {"MsgBox built-in, 18, no money, , 0, null, true"},
         nullptr},
        {"gamelogic.shop.buy",
         box,
         Effect::Manager,
         R"({"result":1})",
         {R"(Manager::success gamelogic.shop.buy, {"result":1})"},
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.route) + " " + row.reply);
        // Each row gets a new manager, made before the message, so nothing left from the previous
        // row's message takes part.
        qk::qkNetManager::purgeShareNetManager();
        auto* message = new Shaped(row.route, row.shape, row.effect);
        EXPECT_EQ(message->m_route, row.route);
        // Puts scene 24 on stage, which is the "back 24" of the scene row.
        navtest::start({24});
        // The running scene is the screen shown: a tip before a switch stays on it.
        kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(scene);
        // Tips outlive a row unless cleared, and would be counted as the next row's.
        tiptest::clear();
        // Taken after the start above, so that switched() answers for the reply alone and not for
        // the row's own setup.
        const navtest::Shown before;
        stubs::ScopedJournal journal;
        testsupport::LogRecorder log;
        Json::Value reply = parse(row.reply);
        message->netReceiveHandle(reply);
        // The tips shown, the journal, the boxes; a scene switch reads as
        // where it leads.
        std::vector<std::string> seen = tiptest::shown();
        // Journal lines follow the tips, which is why the goOn rows expect "Tip warn" before the
        // Manager line.
        for (const std::string& line : stubs::journal()) seen.push_back(line);
        for (const std::string& box : boxtest::boxes()) seen.push_back("MsgBox " + box);
        // The boxes have been copied into the list by now; one left open would show up again in
        // the next row.
        boxtest::closeAll();
        if (before.switched()) seen.push_back(navtest::where());
        EXPECT_EQ(seen, row.journal);
        if (row.log) {
            // Exactly one line, so an error logged twice fails as well as one not logged.
            EXPECT_EQ(shelltest::countLines(log, row.log), 1);
        }
        message->release();
    }
}

// A message that remembers the gate of its last request and hands its
// screen the reply.
struct GateArgs {
    int gate = 0;
};

// Keeps two views of a request side by side: lastArgs() knows the latest request sent, the reply's
// "_request" knows the one being answered. The journal line shows both, followed by whether a
// running screen was found.
class Remembering : public kelvo::NetFamily<GateArgs> {
public:
    // With a default shape, the replies used below, which carry neither an error nor a success
    // value, still reach onSuccess.
    Remembering() : NetFamily("gamelogic.main.enterPass", NetReplyShape{}) {}
    void request(int gate) {
        Json::Value body(Json::objectValue);
        body["passId"] = gate;
        // The gate is passed twice: in the body for the wire, and as GateArgs for lastArgs() to
        // return later.
        send(body, GateArgs{gate});
    }

protected:
    void onSuccess(Json::Value& reply) override {
        const int sent = kelvo::replyInt(kelvo::sentRequest(reply), "passId");
        engine::Object* screen = runningScreen();
        stubs::record("Remembering::reply", lastArgs().gate, sent, screen ? "screen" : "no screen");
    }
};

// Reports its own destruction through a flag of the test, because a retain count cannot be read
// from a freed object. The flag must outlive the screen.
class Screen : public engine::Node {
public:
    explicit Screen(bool* freed) : m_freed(freed) {}
    ~Screen() override { *m_freed = true; }

private:
    bool* m_freed;
};

TEST_F(NetFamilyTest, RememberedArgumentsReadBackAndScreenSlot) {
    auto* message = new Remembering();
    stubs::ScopedJournal journal;
    testsupport::LogRecorder log;

    // A second request before the first reply overwrites what was kept;
    // "_request" still tells which request the reply answers.
    message->request(1011);
    message->request(1012);
    // Answers the older request although 1012 was sent last, hence "1012, 1011" in the journal.
    // The same reply is delivered again for the later steps, as each delivery is handled anew.
    Json::Value first = parse(R"({"_request":{"passId":1011}})");
    message->netReceiveHandle(first);
    // No "_request" (an empty body): the read-back is 0, never a throw.
    Json::Value bare = parse(R"({"_request":"odd"})");
    message->netReceiveHandle(bare);

    // A running screen gets its reply; the slot lets it go afterwards.
    bool onStageFreed = false;
    auto* onStage = new Screen(&onStageFreed);
    scene->addChild(onStage);
    message->setScreen(onStage);
    EXPECT_EQ(onStage->retainCount(), 3u);  // creator, parent, slot
    message->netReceiveHandle(first);
    // The reply ended the slot's hold; the creator and the parent remain.
    EXPECT_EQ(onStage->retainCount(), 2u);

    // A screen that left the stage and was released by everyone else stays
    // alive until the reply, which it does not get; then it goes.
    onStage->removeFromParent();
    message->setScreen(onStage);
    // Removal from the parent left the creator's hold, setScreen added one, and this drops the
    // creator's. Only the slot now keeps the screen alive.
    onStage->release();
    EXPECT_FALSE(onStageFreed);
    message->netReceiveHandle(first);
    EXPECT_TRUE(onStageFreed);

    // Setting a new screen lets the previous one go at once.
    bool aFreed = false, bFreed = false;
    auto* a = new Screen(&aFreed);
    auto* b = new Screen(&bFreed);
    message->setScreen(a);
    a->release();
    message->setScreen(b);
    // The slot held the last reference to a, so replacing it frees a without any reply.
    EXPECT_TRUE(aFreed);
    b->release();
    message->netReceiveHandle(first);
    // b was never on the stage, so the reply frees it but is not handed to it.
    EXPECT_TRUE(bFreed);

    EXPECT_EQ(stubs::journal(), (std::vector<std::string>{
                                    "Remembering::reply 1012, 1011, no screen",
                                    "Remembering::reply 1012, 0, no screen",
                                    "Remembering::reply 1012, 1011, screen",
                                    "Remembering::reply 1012, 1011, no screen",
                                    "Remembering::reply 1012, 1011, no screen",
                                }));
    // The two are onStage after its removal, and b. Replies with no screen set log nothing of the
    // kind, and a was replaced before any reply came.
    EXPECT_EQ(
        shelltest::countLines(log, "gamelogic.main.enterPass: the waiting screen left the stage; its reply is dropped"),
        2);
    message->release();
}

// A delegate interface of a screen, and one of a plain object.
class WinsDelegate {
public:
    virtual ~WinsDelegate() = default;
    virtual void reloadWinInfo(int wins) = 0;
};

// Both a node and a delegate, while WinsDelegate itself says nothing of nodes. This is the case in
// which the slot can retain its object and ask whether it is on the stage.
class WinsScreen : public engine::Node, public WinsDelegate {
public:
    void reloadWinInfo(int wins) override { stubs::record("WinsScreen::reloadWinInfo", wins); }
};

class WinsPlain : public WinsDelegate {
public:
    void reloadWinInfo(int wins) override { stubs::record("WinsPlain::reloadWinInfo", wins); }
};

// Follows one slot through empty, a screen on stage, the same screen off stage, a plain object and
// null. running() must be asked at each use, since its answer changes while the slot's content
// does not.
TEST_F(NetFamilyTest, DelegateSlotHoldsAScreenDelegate) {
    stubs::ScopedJournal journal;
    kelvo::NetDelegateSlot<WinsDelegate> slot;
    EXPECT_EQ(slot.running("hall.hall.location"), nullptr);
    auto* screen = new WinsScreen();
    scene->addChild(screen);
    slot.set(screen);
    // Creator, parent and slot.
    EXPECT_EQ(screen->retainCount(), 3u);
    slot.running("hall.hall.location")->reloadWinInfo(3);
    screen->removeFromParent();
    // The slot still holds the screen here; only the stage check turns the answer into null.
    EXPECT_EQ(slot.running("hall.hall.location"), nullptr);
    WinsPlain plain;
    slot.set(&plain);
    // Setting another delegate released the screen, leaving the creator's reference for the
    // release below.
    EXPECT_EQ(screen->retainCount(), 1u);
    screen->release();
    // A plain object has no stage to leave, so it is handed out as long as it is set.
    slot.running("hall.hall.location")->reloadWinInfo(4);
    // The slot was declared before plain and is destroyed after it, so it is emptied while plain
    // still exists.
    slot.set(nullptr);
    EXPECT_EQ(slot.running("hall.hall.location"), nullptr);
    EXPECT_EQ(stubs::journal(),
              (std::vector<std::string>{"WinsScreen::reloadWinInfo 3", "WinsPlain::reloadWinInfo 4"}));
}

}  // namespace
