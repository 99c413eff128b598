// The item tooltip and the notice on the offscreen GL context, the stepped
// clock driving them: the markup of each row, the place from the touch, the
// growth and stay, one close told once however it is reached, a listener
// whose screen went first, and the notice's 3 s on its own tip.
#include <gtest/gtest.h>

#include <string>

#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/FontRenderer.h"
#include "net/data/CardMaterial.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "shell/CommonHelper.h"
#include "shell/GameCommonFunTips.h"
#include "shell/ResourceInfo.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"
#include "text/qkTextLabel.h"
#include "ui/qkTips.h"

using engine::Point;
using kelvo::showMaterialInfo;

namespace {

// The three sections after the background are the tooltip's rows, the next is the boss text and
// the last the notice. None sets a position or width, so the tests rest on what the code does
// without them.
const char* const kLayout =
    "[showMaterial_Bg]\nNodeType=1\nValue=tipback.png\n"
    "[showMaterial_title]\nNodeType=2\n[showMaterial_Attri]\nNodeType=2\n[showMaterial_Des]\nNodeType=2\n"
    "[showMaterial_Boss]\nNodeType=2\n[teamLevelTip]\nNodeType=2\n";
// The names and descriptions of gold and soul come from here, not from the material table; both
// share the one text for their kind.
const char* const kTexts =
    "texts\nSTR_MONEY=Gold\nSTR_LUMO_SOUL=Soul\nSTR_RES_TYPE_CONSUMABLE=Use\nSTR_RES_DES_GOLD=Buys\n"
    "STR_RES_DES_LUMO_SOUL=Feeds\n";
// The colour of tipback.png as SetUp writes it, used to find the background on screen.
const uint32_t kTipColour = drawtest::rgbaOf(30 / 255.f, 60 / 255.f, 220 / 255.f, 1);

// Counts its calls; may close the tip again and drop it from its parent, or
// let go of the tip it holds, while being told.
class Listener : public kelvo::MaterialTipListener {
public:
    // The counter and the flag belong to the fixture and must outlive the listener, whose
    // destructor writes to the flag. Once the pool is drained, the listener lives only as long as
    // a tip holds it.
    static Listener* make(int* calls, bool* alive) {
        auto* l = new Listener();
        l->m_calls = calls;
        l->m_alive = alive;
        *alive = true;
        l->autorelease();
        return l;
    }
    ~Listener() override { *m_alive = false; }
    void onMaterialTipClosed(showMaterialInfo* tip) override {
        ++*m_calls;
        // This may be the last hold on the tip that is calling right now. The tests never set held
        // and reenter together, as the code below still uses the tip.
        if (held) {
            held->release();
            held = nullptr;
        }
        // Closing again from inside the callback is the case a plain "already closed" check made
        // too late would turn into endless recursion.
        if (!reenter) return;
        tip->closeMyTip();
        // The close may already have taken the tip off its parent, so the parent is looked up
        // afresh.
        if (tip->getParent()) tip->getParent()->removeChild(tip, true);
    }
    bool reenter = false;
    showMaterialInfo* held = nullptr;

private:
    int* m_calls = nullptr;
    bool* m_alive = nullptr;
};

// Runs a scene on a clock that moves only by step(), so growth, stay and closing happen at exact
// times. Tests put a tip in the scene, step, and read the counter and the flag to see who was told
// and who is still alive.
class TipTest : public layertest::LayerTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        ASSERT_TRUE(actortest::writePicture(res + "tipback.png", 60, 30, 60, 220));
        shelltest::putFile(res, "ini/ui_element.ini", kLayout);
        shelltest::putFile(res, "ini/strRes.ini", kTexts);
        if (!makeContext()) return;
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
        // Drops texts read earlier, so that the next lookup reads the file just written.
        kelvo::CStringMgr::Release();
        engine::FontRenderer::setGlyphSource(engine::FontRenderer::renderBoxFont);
        m_scene = engine::Scene::create();
        runStable(m_scene);
    }
    void TearDown() override {
        // The scene goes first, with one more step, since its labels use the glyph atlases and the
        // context that are torn down after it.
        director()->end();
        step(0);
        engine::FontRenderer::setGlyphSource(nullptr);
        qk::qkTextAtlasCache::purgeShareTextAtlasCache();
        kelvo::CStringMgr::Release();
        drawtest::DrawTest::TearDown();
    }
    // A material row of the singleton's table.
    void material(int id, const char* name, const char* title, const char* des, int attr, int kind) {
        kelvo::MaterialConfig row;
        row.id = id;
        row.material_name = name;
        row.title = title;
        row.des = des;
        row.attr_type = attr;
        row.type = kind;
        // The table's key is the id written as decimal text, matching the id that a test passes to
        // CreateItemTip.
        m_materials.addMaterialTable(std::to_string(id).c_str(), &row);
    }
    static std::string textOf(engine::Node* back, unsigned i) {
        auto* label = dynamic_cast<qk::qkTextLabel*>(static_cast<engine::Node*>(back->getChildren()->objectAtIndex(i)));
        // The marker tells a child that is not a label from a label with empty text.
        return label ? label->getString() : "(no label)";
    }
    // A gold tip on the scene with a counting listener held by the tip only.
    showMaterialInfo* openTip(bool reenter) {
        // Both the tip and the listener are also held by the pool at first. A test that looks at
        // lifetimes has to drain it, after which the scene holds the tip and the tip holds the
        // listener.
        showMaterialInfo* tip = kelvo::CreateItemTip(1, 0, Point(100, 100));
        Listener* listener = Listener::make(&m_calls, &m_alive);
        listener->reenter = reenter;
        tip->setCloseListener(listener);
        m_scene->addChild(tip);
        return tip;
    }
    int m_calls = 0;
    bool m_alive = false;
    engine::Scene* m_scene = nullptr;
    // gtest builds a new fixture for each test, so this initialiser runs again each time and rows
    // added by one test do not have to be removed.
    kelvo::CardMaterial& m_materials = shelltest::freshCardMaterial();
};

}  // namespace

// Type 1 is gold and 2 is soul, both from the text table; 4 looks up a material row by id, and 3
// gives empty rows even though 301 exists. An id with no row, 999, still gives a tip, with an
// empty description.
TEST_F(TipTest, RowsAsMarkup) {
    if (!m_context) return;
    // The description holds a backslash followed by an n, which becomes a line break. The single
    // backslash at the end has no partner and stays.
    material(301, "Ore", "Metal", "Hard\\nstone\\", 1, 0);
    material(302, "Leaf", "Wood", "d", 2, 0);
    material(303, "Drop", "Water", "d", 3, 0);
    // Differs from 303 only in its kind of 3, which makes the second row white whatever the
    // attribute's colour would be.
    material(304, "Drop", "Water", "d", 3, 3);
    // Attribute 0 leaves the second row out although the row has a title. The percent signs must
    // come through unchanged, so the text is never used as a format.
    material(305, "Bare", "Kept", "%s%n", 0, 3);
    material(306, "", "", "d", 1, 0);
    const struct {
        int type, id;
        const char *title, *attri, *des;
    } cases[] = {
        {1, 0, "{newColor:fadf80}Gold{null}", "{}[Use]", "{newColor:b29a90}Buys{null}"},
        {2, 7, "{newColor:fadf80}Soul{null}", "{}[Use]", "{newColor:b29a90}Feeds{null}"},
        {4, 301, "{newColor:fadf80}Ore{null}", "{newColor:ed5353}[Metal]", "{newColor:b29a90}Hard\nstone\\{null}"},
        {4, 302, "{newColor:fadf80}Leaf{null}", "{newColor:2de358}[Wood]", "{newColor:b29a90}d{null}"},
        {4, 303, "{newColor:fadf80}Drop{null}", "{newColor:31bcfd}[Water]", "{newColor:b29a90}d{null}"},
        {4, 304, "{newColor:fadf80}Drop{null}", "{newColor:ffffff}[Water]", "{newColor:b29a90}d{null}"},
        {4, 305, "{newColor:fadf80}Bare{null}", "", "{newColor:b29a90}%s%n{null}"},
        {4, 306, "", "", "{newColor:b29a90}d{null}"},
        {4, 999, "", "", "{newColor:b29a90}{null}"},
        {3, 301, "", "", "{newColor:b29a90}{null}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ":" + std::to_string(c.id));
        showMaterialInfo* tip = kelvo::CreateItemTip(c.type, c.id, Point(100, 100));
        ASSERT_NE(nullptr, tip);
        EXPECT_EQ(c.title, tip->getTitle());
        EXPECT_EQ(c.attri, tip->getAttri());
        EXPECT_EQ(c.des, tip->getDes());
        engine::Node* back = tip->getBackground();
        ASSERT_NE(nullptr, back);
        // All three labels exist even when their text is empty, so the indexes below hold in every
        // case.
        ASSERT_EQ(3u, back->getChildrenCount());
        EXPECT_EQ(c.title, textOf(back, 0));
        EXPECT_EQ(c.attri, textOf(back, 1));
        EXPECT_EQ(c.des, textOf(back, 2));
    }
}

// The tip keeps to x 320 whatever the touch's x is. It stands 180 above a touch in the lower half
// and 180 below one in the upper half, so it stays on the screen and clear of the finger.
TEST_F(TipTest, AboveATouchInTheLowerHalfElseBelow) {
    if (!m_context) return;
    // Half of what the configured height lacks of 960; the expected places take it off the touch's
    // y.
    const float shift = (960 - kelvo::UIMgr::GetInstance()->GetSizeConfig().height) / 2;
    const struct { float touchY, backY; } cases[] = {{100, 100 - shift + 180}, {700, 700 - shift - 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.touchY);
        showMaterialInfo* tip = kelvo::CreateItemTip(1, 0, Point(50, c.touchY));
        ASSERT_NE(nullptr, tip);
        EXPECT_EQ(Point(320, c.backY), tip->getBgPos());
        EXPECT_EQ(Point(320, c.backY), tip->getBackground()->getPosition());
        m_scene->addChild(tip);
        // Drawn where it stands once grown.
        step(0);
        // Just past the end of the growth; before that the background is not at its full size and
        // the probes would miss.
        step(0.31f);
        // The 60 x 60 background from its corner, beside its labels, and above it.
        EXPECT_TRUE(gltest::near(kTipColour, probe(m_scene, 340, c.backY + 20)));
        // The background reaches 60 up from its corner, so 70 is outside.
        EXPECT_FALSE(gltest::near(kTipColour, probe(m_scene, 340, c.backY + 70)));
        // Takes this tip away, so that the next round's probes see only their own.
        tip->closeMyTip();
    }
    showMaterialInfo* boss = showMaterialInfo::create();
    boss->setBossInfo("Big\\nboss", nullptr, Point(10, 600));
    boss->showBossInfo();
    // 600 - 180 = 420: the boss text uses the touch's y without the shift applied to item tips.
    EXPECT_EQ(Point(320, 420), boss->getBgPos());
    EXPECT_EQ("{newColor:fadf80}Big\nboss{null}", textOf(boss->getBackground(), 0));
}

// Follows one tip through its life: it starts at half size, overshoots, settles at full size by
// 0.31 s, stays, and closes by itself. It is there at 3.21 s and gone at 3.41 s, which fits 0.3 s
// of growth and 3 s of stay.
TEST_F(TipTest, GrowsStaysAndTellsOnce) {
    if (!m_context) return;
    showMaterialInfo* tip = openTip(false);
    // A step of no length starts the tip's actions without using up any time.
    step(0);
    EXPECT_FLOAT_EQ(0.5f, tip->getScale());
    step(0.15f);
    EXPECT_GT(tip->getScale(), 1.0f) << "backs out past its size";
    step(0.16f);
    EXPECT_FLOAT_EQ(1.0f, tip->getScale());
    // Takes away the pool's hold, so the flag now shows whether the tip itself keeps the listener.
    engine::AutoreleasePool::current().drain();
    EXPECT_TRUE(m_alive) << "the tip holds its listener";
    step(2.9f);
    EXPECT_EQ(m_scene, tip->getParent());
    EXPECT_EQ(0, m_calls);
    step(0.2f);
    EXPECT_EQ(1, m_calls);
    EXPECT_FALSE(m_alive) << "let go once told";
    EXPECT_EQ(0u, m_scene->getChildrenCount());
}

TEST_F(TipTest, CloseReachedTwiceActsOnce) {
    if (!m_context) return;
    // The listener closes again and drops the tip while it is told.
    openTip(true);
    engine::AutoreleasePool::current().drain();  // the scene's hold only
    step(0);
    // Longer than growth and stay together, so the whole life passes in one step and ends in the
    // callback that closes again.
    step(3.4f);
    EXPECT_EQ(1, m_calls);
    EXPECT_FALSE(m_alive);
    EXPECT_EQ(0u, m_scene->getChildrenCount());
    // Nothing of the first close may be left on the clock to fire later.
    step(4);
    EXPECT_EQ(1, m_calls);

    // A caller closes first; the stay's end no longer comes.
    m_calls = 0;
    showMaterialInfo* tip = openTip(false);
    // Closing removes the tip from the scene, and this hold lets the test still ask for its parent
    // afterwards.
    tip->retain();
    step(0);
    tip->closeMyTip();
    tip->closeMyTip();
    EXPECT_EQ(nullptr, tip->getParent());
    // More than the tip's whole life, so a stay still running would have raised the count to 2.
    step(4);
    EXPECT_EQ(1, m_calls);
    tip->release();
}

// The callback releases the last hold while closeMyTip is still running, so the tip has to keep
// itself alive until that call is done.
TEST_F(TipTest, KeptWhileItsListenerLetsGoOfIt) {
    if (!m_context) return;
    showMaterialInfo* tip = kelvo::CreateItemTip(1, 0, Point(100, 100));
    Listener* listener = Listener::make(&m_calls, &m_alive);
    tip->setCloseListener(listener);
    tip->retain();
    // Hands the retain above over to the listener, which gives it back when told. The test must
    // not release the tip as well.
    listener->held = tip;  // the screen's hold, the only one left
    engine::AutoreleasePool::current().drain();
    tip->closeMyTip();
    // The tip may be gone by now, so only the fixture's own counter and flag are read.
    EXPECT_EQ(1, m_calls);
    EXPECT_FALSE(m_alive);
}

// Leaving the stage is not a close: the tip goes, and lets its listener go without telling it.
TEST_F(TipTest, OffTheStageNothingFires) {
    if (!m_context) return;
    showMaterialInfo* tip = openTip(false);
    step(0);
    engine::AutoreleasePool::current().drain();
    // With the pool drained the scene's hold was the last, so the removal destroys the tip, and
    // the pending stay must go with it.
    m_scene->removeChild(tip, true);  // the tip is freed with its stay
    EXPECT_FALSE(m_alive) << "the listener's screen may go";
    step(4);
    EXPECT_EQ(0, m_calls);
}

// The delegate fills the tip it is given with a background and a label, and the 3 s wait runs on
// that tip. The test frees the delegate halfway to show that the wait does not depend on it.
TEST_F(TipTest, NoticeStaysThreeSecondsOnItsOwnTip) {
    if (!m_context) return;
    qk::qkImmTipsManager* tips = qk::qkImmTipsManager::create();
    m_scene->addChild(tips);
    step(0);
    kelvo::TipMsg* delegate = kelvo::TipMsg::create();
    // An own hold, so the test decides when the delegate goes.
    delegate->retain();
    qk::qkTips* tip = tips->createTips("Level up", delegate);
    ASSERT_NE(nullptr, tip);
    ASSERT_EQ(1u, tip->getChildrenCount());
    auto* back = static_cast<engine::Node*>(tip->getChildren()->objectAtIndex(0));
    EXPECT_EQ(Point(320, 300), back->getPosition());
    EXPECT_EQ("Level up", textOf(back, 0));
    step(0);
    // 20 right and 20 up from the background's corner at (320, 300), well inside its 60 x 60.
    EXPECT_TRUE(gltest::near(kTipColour, probe(m_scene, 340, 320)));
    delegate->release();  // the delegate goes first: the wait is the tip's
    engine::AutoreleasePool::current().drain();
    step(2.9f);
    EXPECT_TRUE(gltest::near(kTipColour, probe(m_scene, 340, 320)));
    // 2.9 + 0.2 passes the 3 s mark; the short step after it leaves time for the tip to be taken
    // down.
    step(0.2f);
    step(0.1f);
    EXPECT_EQ(nullptr, tips->getCurrentTips());
    EXPECT_FALSE(gltest::near(kTipColour, probe(m_scene, 340, 320)));
}

// A tip opened as a dialog is told of its close at once, within closeMyTip, while its leaving the
// stage is checked a second later. The listener must not hear of it again when the dialog goes.
TEST_F(TipTest, ADialogTipClosesAsADialog) {
    if (!m_context) return;
    showMaterialInfo* tip = kelvo::CreateItemTip(1, 0, Point(100, 100));
    tip->setCloseListener(Listener::make(&m_calls, &m_alive));
    tip->retain();
    // Opening gives the tip a parent by itself, so the test does not add it to the scene.
    tip->open(true, false);
    step(0);
    ASSERT_TRUE(tip->isOpened());
    ASSERT_NE(nullptr, tip->getParent());
    step(0.5f);
    tip->closeMyTip();
    EXPECT_EQ(1, m_calls);
    step(1);
    EXPECT_FALSE(tip->isOpened());
    EXPECT_EQ(nullptr, tip->getParent());
    step(4);
    EXPECT_EQ(1, m_calls);
    tip->release();
}

// A tip taken off and put back goes on where it was. It has used 2 s before that; 1.2 s more make
// 3.2 and it is still there, and another 0.2 pass the end at 3.3. A stay begun anew would last
// well beyond that.
TEST_F(TipTest, BackOnTheStageItNeitherGrowsNorStaysAnew) {
    if (!m_context) return;
    showMaterialInfo* tip = openTip(false);
    // Keeps the tip alive while it has no parent, and after it has closed.
    tip->retain();
    step(0);
    step(2);
    m_scene->removeChild(tip, false);  // covered, its actions kept
    m_scene->addChild(tip);
    step(0);
    // Had the growth begun again, the scale would be back at 0.5 here.
    EXPECT_FLOAT_EQ(1.0f, tip->getScale());
    step(1.2f);
    EXPECT_EQ(m_scene, tip->getParent());
    step(0.2f);
    EXPECT_EQ(nullptr, tip->getParent()) << "the first stay ends on time";
    tip->release();
}
