// Tips on the offscreen GL context, laid out from a small ui_element.ini and
// TipBox.ini: which sections a template builds (probed by colour), the one
// second of life on the manual clock, over a modal box, during a scene
// change, and a tip that cannot be built.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "engine/base/Array.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/platform/GameSound.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/QMyScene.h"
#include "shell/ui/TipLayer.h"
#include "shell/ui/UIMgr.h"
#include "support/TestSupport.h"
#include "text/qkTextLabel.h"
#include "ui/qkModuleDialog.h"

using engine::Node;
using kelvo::QMyLayer;
using kelvo::QMyScene;
using kelvo::TipLayer;
using kelvo::UIMgr;
using Lines = std::vector<std::string>;

namespace {

constexpr const char* kLayoutFile = "ini/ui_element.ini";
// Colours are packed as red, green, blue, alpha, one byte each, and match the solid pictures
// written in SetUp.
constexpr uint32_t kRed = 0xFF0000FF;    // the default background
constexpr uint32_t kGreen = 0x00FF00FF;  // the "Lucky" background

// TipText is used for a single text, while TipTextMain and TipTextExtra form the pair for two.
// Both backgrounds share one position, so a probe at one point tells by colour which was built or
// which lies on top.
const char* const kLayout =
    "[TipBg]\nNodeType=1\nValue=pic/red.png\nx=320\ny=480\nAnchorType=5\n"
    "[LuckyBg]\nNodeType=1\nValue=pic/green.png\nx=320\ny=480\nAnchorType=5\n"
    "[TipText]\nNodeType=2\nx=60\ny=60\n"
    "[TipTextMain]\nNodeType=2\nx=60\ny=60\n"
    "[TipTextExtra]\nNodeType=2\nx=60\ny=50\n"
    "[LuckyMain]\nNodeType=2\nx=60\ny=60\n"
    "[LuckyExtra]\nNodeType=2\nx=60\ny=50\n";

// Lucky replaces all three sections. Wait names none, so it looks like the default and differs
// only in when it may be attached. Broken points at a section that the layout does not contain.
const char* const kTips =
    "[Lucky]\nBg=LuckyBg\nMsg=LuckyMain\nMsgExtra=LuckyExtra\n"
    "[Wait]\nAllowAddToModuleLayer=0\n"
    "[Broken]\nBg=NoSuchNode\n";

class Scene : public QMyScene {
public:
    // The scene belongs to the autorelease pool on return, so the caller has to hand it on or
    // retain it before the pool drains.
    static Scene* make() {
        auto* scene = new Scene();
        scene->init();
        scene->autorelease();
        scene->OnInit();
        return scene;
    }
};

class Box : public QMyLayer {
public:
    static Box* make() {
        auto* box = new Box();
        box->init();
        box->autorelease();
        return box;
    }
};

// "section: text" per label of a tip, in the order they were added, after
// the background's own section.
Lines describe(TipLayer* tip) {
    Lines out;
    UIMgr* mgr = UIMgr::GetInstance();
    std::vector<Node*> all;
    GetNodeAllChild(tip, all);
    for (Node* node : all) {
        // The tip itself is left out, so only the nodes built from sections are listed.
        if (node == tip) continue;
        // A node's id leads back to the section it was built from. Nodes without one are plumbing
        // and are skipped, so the expected lists hold configured parts only.
        const char* section = mgr->GetNodeConfig(node->id());
        if (!section) continue;
        if (auto* label = dynamic_cast<qk::qkTextLabel*>(node))
            out.push_back(std::string(section) + ": " + label->getString());
        else
            out.push_back(section);
    }
    return out;
}

// The tips under a node (any depth), each as "main | extra".
Lines tipsUnder(Node* root) {
    Lines out;
    std::vector<Node*> all;
    GetNodeAllChild(root, all);
    // The search covers all depths because a tip may hang from the scene's layout node or from a
    // box inside the scene.
    for (Node* node : all)
        if (auto* tip = dynamic_cast<TipLayer*>(node)) out.push_back(tip->GetMainText() + " | " + tip->GetExtraText());
    return out;
}

class TipLayerTest : public layertest::LayerTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        // Returning here does not stop the test body from running, which is why each test repeats
        // this check before it touches the context.
        if (!m_context) return;
        const std::string res = m_folders.resources();
        ASSERT_TRUE(actortest::writePicture(res + "pic/red.png", 64, 255, 0, 0));
        ASSERT_TRUE(actortest::writePicture(res + "pic/green.png", 64, 0, 255, 0));
        shelltest::putFile(res, kLayoutFile, kLayout);
        shelltest::putFile(res, TipLayer::kTipIni, kTips);
        shelltest::putFile(res, kelvo::GameSound::kSoundIni, "[Res]\nSOUND_TIP=sound/tip.wav\n");
        shelltest::putFile(res, "sound/tip.wav", "RIFF");
        if (!makeContext()) return;
        reload();
        engine::AudioEngine::shared().clearJournal();
    }
    void TearDown() override {
        // The manager is made to forget the scene first, so it does not keep a pointer to it while
        // the base class tears things down.
        UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
        if (m_context) reload();
        drawtest::DrawTest::TearDown();
    }
    // Cached file lookups are dropped before the ini files are read again. One test also calls
    // this halfway through, after replacing the layout file.
    static void reload() {
        engine::FileUtils::shared().purgeCachedEntries();
        for (const char* file : {kLayoutFile, TipLayer::kTipIni, kelvo::GameSound::kSoundIni})
            CIniMgr::GetInstance()->Reload(file);
    }
    Scene* runStable() { return LayerTest::runStable(Scene::make()); }
    // Reading the journal also empties it, so each call counts only the sounds since the previous
    // call. The whole line has to match, including its ending.
    static int tipSounds() {
        Lines j = engine::AudioEngine::shared().journal();
        engine::AudioEngine::shared().clearJournal();
        return static_cast<int>(std::count(j.begin(), j.end(), "playEffect sound/tip.wav loop=0 -> 1"));
    }
};

}  // namespace

TEST_F(TipLayerTest, TemplatesChooseTheSections) {
    if (!m_context) return;
    struct Row {
        const char* templateName;
        const char* mainText;
        const char* extraText;
        uint32_t background;
        Lines built;
    };
    // Empty, null and unknown template names all fall back to the default sections. There the
    // extra text decides between TipText alone and the Main and Extra pair. Lucky has its own main
    // section and uses it in both cases, adding LuckyExtra only when there is an extra text. Null
    // texts behave as empty ones.
    const Row rows[] = {
        {"", "hi", "", kRed, {"TipBg", "TipText: hi"}},
        {nullptr, nullptr, nullptr, kRed, {"TipBg", "TipText: "}},
        {"", "hi", "more", kRed, {"TipBg", "TipTextMain: hi", "TipTextExtra: more"}},
        {"Missing", "a", "b", kRed, {"TipBg", "TipTextMain: a", "TipTextExtra: b"}},
        {"Lucky", "a", "", kGreen, {"LuckyBg", "LuckyMain: a"}},
        {"Lucky", "a", "15", kGreen, {"LuckyBg", "LuckyMain: a", "LuckyExtra: 15"}},
    };
    for (const Row& row : rows) {
        auto* tip = new TipLayer(row.templateName, row.mainText, row.extraText);
        tip->autorelease();
        // Building a std::string from a null pointer is undefined, so the null row gets a
        // printable name for its failure messages.
        const std::string name = row.templateName ? row.templateName : "null";
        ASSERT_TRUE(tip->IsBuilt()) << name;
        EXPECT_EQ(row.built, describe(tip)) << name;
        // The point is 28 units from the background's position at (320, 480) on each axis, within
        // half of the 64-wide picture and away from its middle.
        EXPECT_TRUE(gltest::near(row.background, probe(tip, 292, 452))) << name;
        EXPECT_TRUE(gltest::near(0, probe(tip, 320, 600))) << name << ": only the 64-wide background";
    }
    auto* plain = new TipLayer("just this");
    plain->autorelease();
    EXPECT_EQ((Lines{"TipBg", "TipText: just this"}), describe(plain));
    EXPECT_EQ("", plain->GetTemplateName());
}

TEST_F(TipLayerTest, LivesOneSecondAndOnlyTheOneTextFormSounds) {
    if (!m_context) return;
    Scene* scene = runStable();
    TipLayer* tip = TipLayer::Show("saved");
    ASSERT_NE(nullptr, tip);
    // The tip removes itself later in the test, and this reference keeps the pointer valid for the
    // parent check after that.
    tip->retain();
    EXPECT_EQ(1, tipSounds());
    EXPECT_EQ(scene->GetLayoutNode(), tip->getParent());
    TipLayer* lucky = TipLayer::Show("Lucky", "lent", "15");
    ASSERT_NE(nullptr, lucky);
    // The count is 0 only because the earlier call already consumed the first tip's sound.
    EXPECT_EQ(0, tipSounds()) << "the template form is silent";
    EXPECT_EQ((Lines{"saved | ", "lent | 15"}), tipsUnder(scene));
    step(0);
    EXPECT_TRUE(gltest::near(kGreen, probe(scene, 292, 452))) << "the newer tip on top";
    // At 0.9 s both tips must still be there. The next step brings the clock to 1.1 s, past the
    // one second, so the pair of steps brackets the moment of closing.
    step(0.9f);
    EXPECT_EQ((Lines{"saved | ", "lent | 15"}), tipsUnder(scene));
    step(0.2f);
    EXPECT_EQ(Lines{}, tipsUnder(scene)) << "each removed itself";
    EXPECT_EQ(nullptr, tip->getParent());
    EXPECT_TRUE(gltest::near(0, probe(scene, 292, 452)));
    tip->release();
}

TEST_F(TipLayerTest, OverAModalBoxItRunsAndClosesWhileTheBoxStays) {
    if (!m_context) return;
    Scene* scene = runStable();
    Box* box = Box::make();
    box->MakeSureShowMe(true, false);
    ASSERT_EQ(1u, qk::qkModuleDialog::getDialogStack()->count());
    TipLayer* tip = TipLayer::Show("format error");
    ASSERT_NE(nullptr, tip);
    // The tip hangs from the box and not from the scene's layout node. The scene below is frozen
    // while the box is open, so a tip placed there would not count down its second.
    EXPECT_EQ(static_cast<Node*>(box), tip->getParent());
    step(0);
    step(0.5f);
    EXPECT_EQ(Lines{"format error | "}, tipsUnder(scene));
    // The total is now 0.5 + 0.6 = 1.1 s since the tip entered.
    step(0.6f);
    EXPECT_EQ(Lines{}, tipsUnder(scene)) << "closed after 1 s over the frozen scene";
    EXPECT_TRUE(box->isOpened());
    // The box is closed by hand so that it does not stay on the shared dialog stack after the
    // test.
    box->close(true);
}

TEST_F(TipLayerTest, DuringASceneChange) {
    if (!m_context) return;
    runStable();
    Scene* next = Scene::make();
    director()->replaceScene(engine::TransitionFade::create(2.0f, next));
    // The director is driven directly here, so the manager has to be told which scene is being
    // entered. Show asks it where to attach a tip and whether the scene is stable.
    UIMgr::GetInstance()->SetCurrentSceneObject(next);
    step(0);
    ASSERT_FALSE(UIMgr::GetInstance()->IsCurrentSceneStable());

    // At once onto the entered scene: the one-text form and a template that
    // allows it (the default); "Wait" waits for the stable scene.
    TipLayer* now = TipLayer::Show("reconnected");
    TipLayer* lucky = TipLayer::Show("Lucky", "lent", "");
    TipLayer* waiting = TipLayer::Show("Wait", "later", "");
    ASSERT_TRUE(now && lucky && waiting);
    // The waiting tip has no parent yet, and the test reads it again several steps later, so it
    // holds its own reference until the end.
    waiting->retain();
    EXPECT_EQ(next->GetLayoutNode(), now->getParent());
    EXPECT_EQ(next->GetLayoutNode(), lucky->getParent());
    EXPECT_EQ(nullptr, waiting->getParent());
    EXPECT_TRUE(waiting->IsShowPending());
    EXPECT_EQ((Lines{"reconnected | ", "lent | "}), tipsUnder(next));

    // The waiting one attaches once the scene is stable; every tip has gone
    // a second after its entry.
    for (int i = 0; i < 12 && !UIMgr::GetInstance()->IsCurrentSceneStable(); ++i) step(0.2f);
    ASSERT_TRUE(UIMgr::GetInstance()->IsCurrentSceneStable());
    // One more frame is run once the scene is stable, so the pending tip has a chance to attach.
    step(1.0f / 60);
    EXPECT_EQ(next->GetLayoutNode(), waiting->getParent());
    // The waiting tip's second starts when it is attached and not when Show was called, so it
    // needs this further 1.1 s to close.
    step(1.1f);
    EXPECT_EQ(Lines{}, tipsUnder(next));
    waiting->release();
}

TEST_F(TipLayerTest, LeavingEarlyStopsItsClose) {
    if (!m_context) return;
    Scene* scene = runStable();
    TipLayer* tip = TipLayer::Show("bye");
    ASSERT_NE(nullptr, tip);
    tip->retain();
    step(0.5f);
    // The one running action is the pending close. Checking it here gives the later count of 0 its
    // meaning.
    ASSERT_EQ(1u, tip->numberOfRunningActions());
    // The scene goes (no transition): the tip exits with it.
    Scene* next = Scene::make();
    director()->replaceScene(next);
    UIMgr::GetInstance()->SetCurrentSceneObject(next);
    step(0);
    EXPECT_FALSE(tip->isRunning());
    // The test's reference keeps the tip alive after its scene has gone, so the action count shows
    // that leaving the scene dropped the close and not that the tip was destroyed.
    EXPECT_EQ(0u, tip->numberOfRunningActions());
    // This passes the moment at which the close would have run, had it survived the exit.
    step(1.0f);
    EXPECT_EQ(Lines{}, tipsUnder(next));
    (void)scene;
    tip->release();
}

TEST_F(TipLayerTest, ATipThatCannotBeBuiltIsNotShown) {
    if (!m_context) return;
    Scene* scene = runStable();
    // The layout node may already have children of its own, so the checks compare with this count
    // instead of 0.
    const unsigned before = scene->GetLayoutNode()->getChildrenCount();
    testsupport::LogRecorder log;
    // The template exists but its background does not, and there is no fallback to TipBg. Show
    // returns null, logs the missing section and leaves the scene as it was.
    EXPECT_EQ(nullptr, TipLayer::Show("Broken", "x", ""));
    EXPECT_TRUE(log.contains("tip Broken: background NoSuchNode not built"));
    EXPECT_EQ(before, scene->GetLayoutNode()->getChildrenCount());
    EXPECT_FALSE(UIMgr::GetInstance()->IsModuleLayerExist());

    // With no background section at all even the one-text form shows nothing.
    shelltest::putFile(m_folders.resources(), kLayoutFile, "[Other]\nNodeType=1\nValue=pic/red.png\n");
    reload();
    EXPECT_EQ(nullptr, TipLayer::Show("lost"));
    EXPECT_EQ(Lines{}, tipsUnder(scene));
    EXPECT_EQ(before, scene->GetLayoutNode()->getChildrenCount());
}
