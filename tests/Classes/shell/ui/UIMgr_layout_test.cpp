// The layout builder from small ui_element.ini fixtures: node facts per
// creator family, name forms, placement options, copies in both modes,
// button image sources and state children, the nesting guard, the edge
// table and the recorded offsets and anchors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "draw/qkShaderSprite.h"
#include "engine/actions/Animation.h"
#include "engine/services/FileUtils.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Array.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/input/Control.h"
#include "engine/input/EditBox.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/ProgressTimer.h"
#include "actor/qkFlashActor.h"
#include "actor/qkFlashActorLib.h"
#include "draw/qkLightNode.h"
#include "draw/qkSprite2DBatch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/MyEditBox.h"
#include "ui/qkMenu.h"
#include "ui/qkTableView.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/QMyDrawNode.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/UIMgr.h"
#include "shell/text/Utility.h"
#include "text/qkTextLabel.h"

using engine::Node;
using engine::Point;
using kelvo::UIMgr;

namespace {

// Each test writes a small layout file under this path, reloads it, builds nodes by section name
// through the shared UI manager and then inspects the resulting tree. Nodes are recognised by
// their dynamic class and by the section name the manager keeps for their id. Recorders for
// assertions and log lines show when the builder stopped or clamped something. The manager is
// shared between tests, so the fixture sets the device size afresh and each test supplies its own
// sections.
constexpr const char* kFile = "ini/ui_element.ini";

class LayoutTest : public drawtest::DrawTest {
protected:
    // The two pictures differ in size, 8 x 8 for a.png and 4 x 4 for b.png, so a node's content
    // size tells which one it was built from. The device size is set here because it stays in the
    // manager and one of the tests changes it.
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        ASSERT_TRUE(actortest::writePicture(m_folders.resources() + "pic/a.png", 8, 255, 0, 0));
        ASSERT_TRUE(actortest::writePicture(m_folders.resources() + "pic/b.png", 4, 0, 255, 0));
        UIMgr::GetInstance()->SetDeviceSize(640, 960);
    }
    // The order matters: autoreleased nodes end first, then the actor libraries they may use, and
    // last what the base fixture set up for drawing.
    void TearDown() override {
        CIniMgr::GetInstance()->Reload(kFile);
        engine::AutoreleasePool::current().drain();
        qk::qkFlashActorLibCache::purage();
        drawtest::DrawTest::TearDown();
    }
    // Writing, dropping the cached lookups and reloading must happen in this order, or the manager
    // could go on with the previous text. A call replaces the whole file, so a second call within
    // a test has to repeat the sections it still needs, as the placement test does with Box and P.
    void ini(const std::string& text) {
        shelltest::putFile(m_folders.resources(), kFile, text);
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload(kFile);
    }
    static UIMgr* mgr() { return UIMgr::GetInstance(); }
    // The manager finds the name by node id and gives null for a node it has not named. That
    // becomes an empty string here, so rows can expect "" for such nodes.
    static std::string nameOf(Node* node) {
        const char* name = mgr()->GetNodeConfig(node->id());
        return name ? name : "";
    }
    // Neither the index nor the type is checked here, so the caller must know that the child
    // exists.
    static Node* childAt(Node* node, unsigned i) { return static_cast<Node*>(node->getChildren()->objectAtIndex(i)); }
    testsupport::ScopedFileFolders m_folders;
};

}  // namespace

TEST_F(LayoutTest, NodeFactsPerCreator) {
    if (!m_context) return;
    // AlphaP is a percentage: 50 gives 255 * 50 / 100 = 127.5, cut to 127. In Text, wScaleP=200
    // doubles the width scale and wScaleTo=0 does not override it. AnchorType 5 is the centre,
    // while 42 is no known type and leaves the anchor at (0, 0). PicPart shows 4 x 4 of the 8 x 8
    // picture, so its size follows the part.
    ini("[Pic]\nNodeType=1\nValue=pic/a.png\nx=10\ny=20\nzOrder=3\nAlphaP=50\n"
        "[PicPart]\nNodeType=1\nValue=pic/a.png\nTextureX=2\nTextureW=4\nTextureH=4\nAnchorType=5\n"
        "[Text]\nNodeType=2\nValue=hello\nx=5\ny=6\nwScaleP=200\nwScaleTo=0\nColor=0x00FF00\n"
        "[Line]\nNodeType=5\nColor=0xFF0000\nAlphaP=0\n"
        "[Plain]\nx=100\ny=100\nChild=Pic\n"
        "[Rotated]\nNodeType=1\nrotate=90\nw=100\nhScaleTo=50\nAnchorType=42\n");
    // A negative size or opacity means the row does not check it: a label's size depends on its
    // font, and a plain node has no opacity to ask for.
    struct Row {
        const char* name;
        const char* type;  // expected dynamic class
        Point position, anchor;
        float w, h, scaleX, scaleY;
        int z, opacity;
        const char* registered;
    };
    const Row rows[] = {
        {"Pic", "sprite", {10, 20}, {0, 0}, 8, 8, 1, 1, 3, 127, "Pic"},
        {"PicPart", "sprite", {0, 0}, {0.5f, 0.5f}, 4, 4, 1, 1, 0, 255, "PicPart"},
        {"Text", "label", {5, 6}, {0, 0}, -1, -1, 2, 1, 0, 255, "Text"},
        {"Line", "draw", {0, 0}, {0, 0}, 0, 0, 1, 1, 0, 0, "Line"},
        {"Plain", "node", {0, 0}, {0, 0}, 0, 0, 1, 1, 0, -1, ""},
        {"Rotated", "sprite", {0, 0}, {0, 0}, 100, 0, 1, 1, 0, 255, "Rotated"},
    };
    for (const Row& row : rows) {
        int type = -5;
        Node* node = mgr()->CreateConfigNode(row.name, &type);
        ASSERT_NE(nullptr, node) << row.name;
        // The creator returns a bare Node pointer whatever it made, so the casts reveal the real
        // class. A node that matches none of the three counts as a plain node.
        const std::string kind = dynamic_cast<kelvo::QMyDrawNode*>(node)   ? "draw"
                                 : dynamic_cast<qk::qkTextLabel*>(node)    ? "label"
                                 : dynamic_cast<qk::qkShaderSprite*>(node) ? "sprite"
                                                                           : "node";
        EXPECT_EQ(row.type, kind) << row.name;
        EXPECT_EQ(row.position, node->getPosition()) << row.name;
        EXPECT_EQ(row.anchor, node->getAnchorPoint()) << row.name;
        if (row.w >= 0) {
            EXPECT_FLOAT_EQ(row.w, node->getContentSize().width) << row.name;
        }
        if (row.h >= 0 && std::string(row.name) != "Rotated") {
            EXPECT_FLOAT_EQ(row.h, node->getContentSize().height) << row.name;
        }
        EXPECT_FLOAT_EQ(row.scaleX, node->getScaleX()) << row.name;
        EXPECT_EQ(row.z, node->getZOrder()) << row.name;
        // Colour and opacity belong to a separate interface, so the cast gives null for nodes
        // without it and the check is skipped.
        if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(node); rgba && row.opacity >= 0) {
            EXPECT_EQ(row.opacity, rgba->getOpacity()) << row.name;
        }
        EXPECT_EQ(row.registered, nameOf(node)) << row.name;
    }
    Node* plain = mgr()->CreateConfigNode("Plain");
    EXPECT_EQ(0u, plain->getChildrenCount()) << "no NodeType: nothing applied, not even Child";
    // No picture is named, so w=100 gives the width but the height stays 0. A scale that should
    // bring a height of 0 to 50 cannot be computed, and the builder falls back to 1 instead of
    // dividing by zero.
    Node* rotated = mgr()->CreateConfigNode("Rotated");
    EXPECT_FLOAT_EQ(90, rotated->getRotation());
    EXPECT_FLOAT_EQ(1, rotated->getScaleY()) << "hScaleTo on a node 0 high gives 1";
    auto* text = static_cast<qk::qkTextLabel*>(mgr()->CreateConfigNode("Text"));
    EXPECT_EQ(engine::Color3B(0, 255, 0), text->getColor());
    EXPECT_TRUE(text->isCascadeColorEnabled());
    // The section gives no size, so the second corner lands on the device size from SetUp.
    auto* line = static_cast<kelvo::QMyDrawNode*>(mgr()->CreateConfigNode("Line"));
    EXPECT_EQ(Point(640, 960), line->GetCornerB());
    EXPECT_FLOAT_EQ(0, line->GetDrawColor().a) << "six digits: alpha 0";
}

TEST_F(LayoutTest, NameForms) {
    if (!m_context) return;
    // Each section has its own x, but this test looks at the shape of the tree and the names: "<"
    // makes the section on its right a child of the one on its left.
    ini("[A]\nNodeType=1\nValue=pic/a.png\nx=1\n[B]\nNodeType=1\nValue=pic/b.png\nx=2\n[C]\nNodeType=5\nx=3\n");
    EXPECT_EQ(0u, mgr()->CreateConfigNode("")->getChildrenCount());
    // A null name is answered like an empty one, with a node and not with null, so callers can add
    // the result without a check.
    EXPECT_NE(nullptr, mgr()->CreateConfigNode(nullptr));
    Node* chain = mgr()->CreateConfigNode("A<B<C");
    EXPECT_EQ("A", nameOf(chain));
    ASSERT_EQ(1u, chain->getChildrenCount());
    Node* b = childAt(chain, 0);
    EXPECT_EQ("B", nameOf(b));
    ASSERT_EQ(1u, b->getChildrenCount());
    EXPECT_EQ("C", nameOf(childAt(b, 0)));

    // A leading "@" builds straight from the text without a section: a picture path gives a sprite
    // and other text a label. Without a section there is no name to keep, and the anchor is set to
    // (0, 0).
    Node* picture = mgr()->CreateConfigNode("@pic/b.png");
    ASSERT_NE(nullptr, dynamic_cast<qk::qkShaderSprite*>(picture));
    EXPECT_EQ(engine::Size(4, 4), picture->getContentSize());
    EXPECT_EQ(Point(0, 0), picture->getAnchorPoint());
    EXPECT_EQ("", nameOf(picture));
    Node* label = mgr()->CreateConfigNode("@hello");
    ASSERT_NE(nullptr, dynamic_cast<qk::qkTextLabel*>(label));
    EXPECT_EQ(Point(0, 0), label->getAnchorPoint());

    // The whole string, blank and option included, is taken as the section name. No such section
    // exists, so an unnamed plain node comes back.
    Node* notSplit = mgr()->CreateConfigNode("A -c");
    EXPECT_EQ(0u, notSplit->getChildrenCount());
    EXPECT_EQ("", nameOf(notSplit)) << "options act only in child specs";
}

TEST_F(LayoutTest, PlacementOptions) {
    if (!m_context) return;
    // Loop1 and Loop2 use each other, which must end, while Steps uses Step twice in a row, which
    // is legal and must count twice.
    ini("[Box]\nNodeType=1\nValue=pic/a.png\nw=100\nh=50\n[P]\nNodeType=5\nx=7\ny=9\n"
        "[Opt1]\nValue=-x30 -y40\n[Loop1]\nValue=-x11 -pLoop2\n[Loop2]\nValue=-y12 -pLoop1\n"
        "[Step]\nValue=-dx5\n[Steps]\nValue=-pStep -pStep\n");
    // Lower-case edge letters keep the node inside the box and capitals put it outside: -t and -T
    // both place it at (50, 50), but anchor y 1 hangs it below the top edge and 0 stands it on
    // top. A word without a dash ends the reading, so "-x10 foo -y20" leaves y at 9. Offsets add
    // up: Step used twice gives 7 + 5 + 5 = 17, and Steps followed by Step gives 7 + 15 = 22.
    struct Row {
        const char* options;
        Point position, anchor;
        int z;
    };
    // Reference Box is 100 x 50; P starts at (7, 9), anchor (0, 0).
    const Row rows[] = {
        {"-c", {50, 25}, {0.5f, 0.5f}, 0},
        {"-t", {50, 50}, {0.5f, 1}, 0},
        {"-T", {50, 50}, {0.5f, 0}, 0},
        {"-b", {50, 0}, {0.5f, 0}, 0},
        {"-B", {50, 0}, {0.5f, 1}, 0},
        {"-l", {0, 25}, {0, 0.5f}, 0},
        {"-L", {0, 25}, {1, 0.5f}, 0},
        {"-r", {100, 25}, {1, 0.5f}, 0},
        {"-R", {100, 25}, {0, 0.5f}, 0},
        {"-q5", {7, 9}, {0, 0}, 0},
        {"-x10 foo -y20", {10, 9}, {0, 0}, 0},
        {"-dx5 -dy-4", {12, 5}, {0, 0}, 0},
        {"-a5", {7, 9}, {0.5f, 0.5f}, 0},
        {"-a12", {7, 9}, {0, 0}, 0},
        {"-z4", {7, 9}, {0, 0}, 4},
        {"-qc", {50, 25}, {0.5f, 0.5f}, 0},
        {"-pOpt1", {30, 40}, {0, 0}, 0},
        // One section used twice side by side, directly and nested, is no loop.
        {"-pStep -pStep", {17, 9}, {0, 0}, 0},
        {"-pSteps -pStep", {22, 9}, {0, 0}, 0},
    };
    Node* box = mgr()->CreateConfigNode("Box");
    // This recorder covers the whole table, so a legal repeat wrongly taken for a loop would show
    // up as an assertion.
    testsupport::AssertRecorder none;
    for (const Row& row : rows) {
        // A fresh P is built for each row, because the relative options start from the node's
        // current position and would otherwise pile up from row to row.
        Node* node = mgr()->CreateConfigSingleChild(box, (std::string("P ") + row.options).c_str());
        ASSERT_NE(nullptr, node) << row.options;
        EXPECT_EQ(row.position, node->getPosition()) << row.options;
        EXPECT_EQ(row.anchor, node->getAnchorPoint()) << row.options;
        EXPECT_EQ(row.z, node->getZOrder()) << row.options;
    }
    EXPECT_TRUE(none.entries().empty());
    testsupport::AssertRecorder asserts;
    // Loop1 sets x to 11 and enters Loop2, which sets y to 12 and asks for Loop1 again. That
    // section is still being expanded, so it is refused with one assertion, and the values set so
    // far stay.
    Node* looped = mgr()->CreateConfigSingleChild(box, "P -pLoop1");
    EXPECT_EQ(Point(11, 12), looped->getPosition()) << "each section once";
    EXPECT_EQ(1u, asserts.entries().size());

    // Sections that each use the next twice would expand 2^20 times.
    std::string doubling;
    // None of these sections contains itself, so the loop check cannot stop them. A separate limit
    // on the number of expansions has to, and the chain ends in D21, which has a real option to
    // apply.
    for (int k = 1; k <= 20; ++k)
        doubling +=
            "[D" + std::to_string(k) + "]\nValue=-pD" + std::to_string(k + 1) + " -pD" + std::to_string(k + 1) + "\n";
    ini("[Box]\nNodeType=1\nValue=pic/a.png\nw=100\nh=50\n[P]\nNodeType=5\nx=7\ny=9\n" + doubling +
        "[D21]\nValue=-dx1\n");
    // The loop above left an assertion behind; without this the count below would be 2.
    asserts.clear();
    mgr()->CreateConfigSingleChild(box, "P -pD1");
    ASSERT_EQ(1u, asserts.entries().size());
    EXPECT_EQ("placement option p expands too many sections at D21", asserts.entries()[0].message);
}

TEST_F(LayoutTest, ChildListsAndCopiesInBothModes) {
    if (!m_context) return;
    // Layout=1 steps each copy by the model's width, and OffsetX and OffsetY step by fixed
    // amounts. BrotherMode=0 hangs each copy under the one before it instead of putting them side
    // by side in a container.
    ini("[M]\nNodeType=1\nValue=pic/a.png\nx=5\ny=6\n"
        "[Row]\nNodeType=8\nModel=M\nMultiple=3\nLayout=1\n"
        "[Chain]\nNodeType=8\nModel=M\nMultiple=3\nLayout=1\nBrotherMode=0\n"
        "[Step]\nNodeType=8\nModel=M\nMultiple=2\nOffsetX=3\nOffsetY=-4\nx=100\n"
        "[None]\nNodeType=8\nModel=M\nMultiple=0\n"
        "[Holder]\nNodeType=1\nValue=pic/a.png\nw=100\nh=50\nChild=M||M -c|\n");
    Node* row = mgr()->CreateConfigNode("Row");
    ASSERT_EQ(3u, row->getChildrenCount());
    // The model starts at x 5 and is 8 wide, so the copies stand at 5, 13 and 21.
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(Point(5 + 8.0f * i, 6), childAt(row, i)->getPosition()) << i;
    Node* chain = mgr()->CreateConfigNode("Chain");
    EXPECT_EQ(Point(0, 0), chain->getPosition()) << "the first copy takes the section's own keys";
    // There is no container in this mode: the first copy is the returned node itself. Each later
    // copy sits at 5 + 8 = 13 within its own parent, so on screen the steps still add up.
    Node* second = childAt(chain, 0);
    EXPECT_EQ(Point(13, 6), second->getPosition()) << "one step within its parent";
    ASSERT_EQ(1u, second->getChildrenCount());
    EXPECT_EQ(Point(13, 6), childAt(second, 0)->getPosition());
    Node* step = mgr()->CreateConfigNode("Step");
    EXPECT_EQ(Point(100, 0), step->getPosition()) << "the container takes the section's keys";
    // The container holds x=100, and the second copy is at (5 + 3, 6 - 4) = (8, 2) inside it.
    EXPECT_EQ(Point(8, 2), childAt(step, 1)->getPosition());
    // Zero copies still give the container, so the result can be used without a null check.
    EXPECT_EQ(0u, mgr()->CreateConfigNode("None")->getChildrenCount());

    Node* holder = mgr()->CreateConfigNode("Holder");
    ASSERT_EQ(2u, holder->getChildrenCount()) << "empty pieces add nothing";
    EXPECT_EQ(Point(50, 25), childAt(holder, 1)->getPosition()) << "-c centres in the holder";
}

TEST_F(LayoutTest, ButtonsImageSourcesStateChildrenAndSound) {
    if (!m_context) return;
    // The images of a button can come from one picture, from a picture per state, from another
    // section or, as in Bare, from the state children alone. StateChild separates normal, selected
    // and disabled with colons.
    ini("[Btn]\nNodeType=4\nValue=pic/a.png\n"
        "[BtnPics]\nNodeType=4\nNormalImage=pic/a.png\nSelectedImage=pic/b.png\nstatic_bg=0\nEnabled=0\nSound=\n"
        "[BtnNodes]\nNodeType=4\nNormalNode=Pic\n[Pic]\nNodeType=1\nValue=pic/b.png\n"
        "[Bare]\nNodeType=4\nStateChild=Pic:null:Pic\n"
        "[Marks]\nNodeType=4\nValue=pic/a.png\nStateChild=Pic\n");
    auto* btn = dynamic_cast<kelvo::QMyMenuItemSprite*>(mgr()->CreateConfigNode("Btn"));
    ASSERT_NE(nullptr, btn);
    // Without a Sound key the default click is used, while the empty Sound= in BtnPics means
    // silence. A missing key and an empty one are therefore different things.
    EXPECT_EQ("SOUND_CLICK_OK", btn->GetClickSound());
    EXPECT_TRUE(btn->isEnabled());
    EXPECT_EQ(engine::Size(8, 8), btn->getContentSize());
    ASSERT_NE(nullptr, btn->getSelectedImage());
    // With a single picture the background counts as fixed, so the selected image does not move
    // when pressed.
    EXPECT_EQ(Point(0, 0), btn->getSelectedImage()->getPosition());

    auto* pics = static_cast<kelvo::QMyMenuItemSprite*>(mgr()->CreateConfigNode("BtnPics"));
    EXPECT_EQ("", pics->GetClickSound());
    EXPECT_FALSE(pics->isEnabled());
    EXPECT_EQ(engine::Size(4, 4), pics->getSelectedImage()->getContentSize());
    // The pressed look is a shift of 2 down. With static_bg=0 the picture itself moves; with a
    // fixed background the state's children move in its place, as the Marks button shows.
    EXPECT_EQ(Point(0, -2), pics->getSelectedImage()->getPosition()) << "static_bg 0 presses the picture";

    auto* nodes = static_cast<kelvo::QMyMenuItemSprite*>(mgr()->CreateConfigNode("BtnNodes"));
    EXPECT_EQ("Pic", nameOf(nodes->getNormalImage()));
    EXPECT_EQ("Pic", nameOf(nodes->getDisabledImage())) << "selected and disabled default to NormalNode";

    // Bare names no picture at all. An empty image is made for each state that has a child, so
    // normal and disabled exist and selected stays null. The button then takes 4 x 4 from Pic.
    auto* bare = static_cast<kelvo::QMyMenuItemSprite*>(mgr()->CreateConfigNode("Bare"));
    ASSERT_NE(nullptr, bare->getNormalImage());
    EXPECT_EQ(1u, bare->getNormalImage()->getChildrenCount());
    EXPECT_EQ(nullptr, bare->getSelectedImage()) << "null adds nothing";
    ASSERT_NE(nullptr, bare->getDisabledImage());
    EXPECT_EQ(engine::Size(4, 4), bare->getContentSize()) << "the made normal image takes its first child's size";

    // A single StateChild entry without colons reaches both the normal and the selected state.
    auto* marks = static_cast<kelvo::QMyMenuItemSprite*>(mgr()->CreateConfigNode("Marks"));
    EXPECT_EQ(Point(0, 0), childAt(marks->getNormalImage(), 0)->getPosition());
    EXPECT_EQ(Point(0, -2), childAt(marks->getSelectedImage(), 0)->getPosition())
        << "a fixed background moves the selected state's children";
}

namespace {

// The count includes the node itself: a lone node gives 1, and 1000 copies in a container give
// 1001.
size_t subtreeSize(Node* node) {
    std::vector<Node*> all;
    GetNodeAllChild(node, all);
    return all.size();
}

// Five sections, each listing the next twenty times: 168,421 nodes asked.
std::string fanOut() {
    std::string text;
    for (int level = 1; level <= 5; ++level) {
        text += "[Fan" + std::to_string(level) + "]\nNodeType=5\n";
        // The last level lists no children, which ends the tree after five levels. It stays clear
        // of the nesting guard, so the node budget is the limit it meets: 1 + 20 + 400 + 8,000 +
        // 160,000 = 168,421.
        if (level == 5) continue;
        text += "Child=";
        for (int k = 0; k < 20; ++k) text += (k ? "|Fan" : "Fan") + std::to_string(level + 1);
        text += "\n";
    }
    return text;
}

}  // namespace

// Sections of a hostile pack: what each may ask for is bounded before
// anything is allocated, and each build says once why it stopped.
TEST_F(LayoutTest, HostileSectionsAreBounded) {
    if (!m_context) return;
    // Values just past a limit stand next to values exactly on it. Font256 with width 4096,
    // Copies1000 and Alpha50 must pass without a log line, which shows that the limits themselves
    // are allowed. Self and Ring1 refer back to themselves, the first through its children, the
    // second through a button image and a copied model.
    ini("[Font20000]\nNodeType=2\nValue=hello\nFontSize=20000\n"
        "[Font100000]\nNodeType=2\nValue=hello\nFontSize=100000\n"
        "[Font5000]\nNodeType=2\nValue=hello\nFontSize=5000\nWidth=100000\n"
        "[Font256]\nNodeType=2\nValue=hello\nFontSize=256\nWidth=4096\n"
        "[AlphaMax]\nNodeType=5\nAlphaP=2147483647\n[Alpha101]\nNodeType=5\nAlphaP=101\n"
        "[Alpha200]\nNodeType=5\nAlphaP=200\n[AlphaNeg]\nNodeType=5\nAlphaP=-1\n[Alpha50]\nNodeType=5\nAlphaP=50\n"
        "[Cell]\nNodeType=5\n[Copies]\nNodeType=8\nModel=Cell\nMultiple=2000000\n"
        "[Copies1000]\nNodeType=8\nModel=Cell\nMultiple=1000\n[Chain]\nclone=Copies\nBrotherMode=0\n"
        "[Self]\nNodeType=5\nChild=Self|Self\n"
        "[Ring1]\nNodeType=4\nNormalNode=Ring2\n[Ring2]\nNodeType=8\nModel=Ring1\nMultiple=2\n" +
        fanOut());
    // A node count of 0 means it is not checked, and the width is read only for labels. Clamps and
    // assertions are counted apart, because a clamp logs a line without asserting.
    struct Row {
        const char* name;
        size_t nodes;    // in the subtree built
        size_t asserts;  // and log lines past those of the assertions
        size_t clampLines;
        int fontSize;  // labels: the size applied; -1 not a label
        float width;   // labels: the wrap width
        int opacity;   // -1 not checked
    };
    // Font5000 breaks two limits and logs two lines, one for the size and one for the width.
    // AlphaP is brought into 0 to 100 before it is converted, so 101 and 2147483647 both give 255
    // and -1 gives 0. Chain clones Copies and with it the count of 2,000,000; clamped to 1000 it
    // has no container, hence 1000 nodes and not 1001.
    const Row rows[] = {
        {"Font20000", 0, 0, 1, 256, -1, -1},
        {"Font100000", 0, 0, 1, 256, -1, -1},
        {"Font5000", 0, 0, 2, 256, 4096, -1},
        {"Font256", 0, 0, 0, 256, 4096, -1},
        {"AlphaMax", 1, 0, 1, -1, 0, 255},
        {"Alpha101", 1, 0, 1, -1, 0, 255},
        {"Alpha200", 1, 0, 1, -1, 0, 255},
        {"AlphaNeg", 1, 0, 1, -1, 0, 0},
        {"Alpha50", 1, 0, 0, -1, 0, 127},
        {"Copies", 1001, 0, 1, -1, 0, -1},
        {"Copies1000", 1001, 0, 0, -1, 0, -1},
        {"Chain", 1000, 0, 1, -1, 0, -1},
        {"Fan1", size_t(kelvo::kLayoutMaxNodesPerBuild), 1, 0, -1, 0, -1},
        // Both loops nest too deep and then spend the budget.
        {"Self", size_t(kelvo::kLayoutMaxNodesPerBuild), 2, 0, -1, 0, -1},
        {"Ring1", 0, 2, 0, -1, 0, -1},
    };
    for (const Row& row : rows) {
        // New recorders for each row keep the counts to a single build.
        testsupport::AssertRecorder asserts;
        testsupport::LogRecorder log;
        Node* node = mgr()->CreateConfigNode(row.name);
        ASSERT_NE(nullptr, node) << row.name;
        if (row.nodes) {
            EXPECT_EQ(row.nodes, subtreeSize(node)) << row.name;
        }
        EXPECT_EQ(row.asserts, asserts.entries().size()) << row.name;
        // An assertion also writes a log line, so the expected total is the sum of both kinds.
        EXPECT_EQ(row.asserts + row.clampLines, log.lines().size()) << row.name;
        if (row.fontSize > 0) {
            auto* label = dynamic_cast<qk::qkTextLabel*>(node);
            ASSERT_NE(nullptr, label) << row.name;
            EXPECT_EQ(row.fontSize, label->getFontSize()) << row.name;
            EXPECT_FLOAT_EQ(row.width, label->getWidth()) << row.name;
        }
        if (row.opacity >= 0) {
            auto* rgba = dynamic_cast<engine::RGBAProtocol*>(node);
            ASSERT_NE(nullptr, rgba) << row.name;
            EXPECT_EQ(row.opacity, rgba->getOpacity()) << row.name;
        }
        // The trees are autoreleased and some are as large as the budget. Draining after each row
        // keeps them from piling up until the end of the test.
        engine::AutoreleasePool::current().drain();
    }
    // The line must name the section, the key, the value asked for and the limit, so that the
    // layout's author can find the entry.
    testsupport::LogRecorder log;
    mgr()->CreateConfigNode("Font20000");
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_NE(std::string::npos, log.lines()[0].find("layout section Font20000: FontSize 20000 clamped to 256"))
        << log.lines()[0];
}

TEST_F(LayoutTest, TheBudgetSpansEveryBuildFromOutside) {
    if (!m_context) return;
    // Fan2 alone is 1 + 20 + 400 + 8,000 = 8,421 nodes.
    ini(fanOut() + "[Wide]\nNodeType=8\nModel=Fan2\nMultiple=30\n");
    const size_t budget = size_t(kelvo::kLayoutMaxNodesPerBuild);
    {
        testsupport::AssertRecorder asserts;
        Node* parent = Node::create();
        // Twelve entries ask for 12 * 8,421 = 101,052 nodes. One entry alone fits the budget, so a
        // budget counted afresh for each entry would never trip. The extra node in the count is
        // the parent, which the test made itself.
        mgr()->AddConfigChild(parent, "Fan2|Fan2|Fan2|Fan2|Fan2|Fan2|Fan2|Fan2|Fan2|Fan2|Fan2|Fan2");
        EXPECT_EQ(budget + 1, subtreeSize(parent)) << "one budget for the whole list";
        EXPECT_EQ(1u, asserts.entries().size());
    }
    {
        testsupport::AssertRecorder asserts;
        // The same rule through another entry point: 30 copies of 8,421 nodes share one budget,
        // and their container is not charged to it.
        Node* copies = mgr()->CreateConfigMultipleNode("Wide");
        EXPECT_EQ(budget + 1, subtreeSize(copies)) << "the copies and their container";
        EXPECT_EQ(1u, asserts.entries().size());
    }
    // The earlier recorders ended with their blocks, so this one sees only the last build, which
    // must run to its full size without an assertion.
    testsupport::AssertRecorder after;
    EXPECT_EQ(8421u, subtreeSize(mgr()->CreateConfigNode("Fan2"))) << "the next build has its own budget";
    EXPECT_TRUE(after.entries().empty());
}

TEST_F(LayoutTest, ALoopStopsOnlyItsOwnBranch) {
    if (!m_context) return;
    // Loop stands before Good on purpose: the looping branch is cut off first, and the sibling
    // after it must still be built with its class, name and position.
    ini("[Root]\nNodeType=5\nChild=Loop|Good\n[Loop]\nNodeType=5\nChild=Loop\n"
        "[Good]\nNodeType=1\nValue=pic/a.png\nx=7\n");
    // The second round shows that the nesting depth and the note that a loop was reported start
    // afresh with each build. A depth left over from the first would cut the second short.
    for (int build = 0; build < 2; ++build) {
        testsupport::AssertRecorder asserts;
        Node* root = mgr()->CreateConfigNode("Root");
        ASSERT_EQ(2u, root->getChildrenCount());
        Node* good = childAt(root, 1);
        EXPECT_NE(nullptr, dynamic_cast<qk::qkShaderSprite*>(good)) << build;
        EXPECT_EQ("Good", nameOf(good)) << build;
        EXPECT_EQ(Point(7, 0), good->getPosition()) << build;
        // The loop down to the nesting limit (31 below Root) and the plain
        // node that stops it.
        EXPECT_EQ(size_t(kelvo::kLayoutMaxNesting), subtreeSize(childAt(root, 0))) << build;
        EXPECT_EQ(1u, asserts.entries().size()) << build << ": once per build";
    }
}

TEST_F(LayoutTest, EdgeAdaptationAndRecording) {
    if (!m_context) return;
    // BasePoint numbers the nine points of a 3 x 3 grid, starting with the bottom row. Top uses 8
    // in the top row, and Odd uses 12, which lies outside the grid.
    ini("[Top]\nNodeType=5\nx=320\ny=900\nBasePoint=8\n[Odd]\nNodeType=5\nx=1\ny=2\nBasePoint=12\n");
    struct Row {
        int b;
        Point moved;
    };
    // Device 640 x 1136 against the 640 x 960 layout, wider by 0.
    const Row rows[] = {{1, {0, 0}},   {2, {0, 0}},   {3, {0, 0}},   {4, {0, 88}}, {5, {0, 88}}, {6, {0, 88}},
                        {7, {0, 176}}, {8, {0, 176}}, {9, {0, 176}}, {0, {0, 0}},  {10, {0, 0}}};
    // The device is 1136 - 960 = 176 higher than the layout. Points 1 to 3 stay, 4 to 6 move by
    // half of that, 88, and 7 to 9 by all of it. 0 and 10 check both sides of the valid range.
    for (const Row& row : rows) {
        Point out;
        mgr()->CalcuNewPos(Point(10, 20), out, row.b, engine::Size(640, 960), engine::Size(640, 1136));
        EXPECT_EQ(Point(10 + row.moved.x, 20 + row.moved.y), out) << row.b;
    }
    // Here the width differs by 768 - 640 = 128 and the height not at all, so point 9 in the right
    // column moves across by the full 128.
    Point wide;
    mgr()->CalcuNewPos(Point(0, 0), wide, 9, engine::Size(640, 960), engine::Size(768, 960));
    EXPECT_EQ(Point(128, 0), wide) << "column (9 + 2) mod 3 = 2";

    // The shift is applied while a node is built, so the device size has to change first. Top then
    // lands at 900 + 176 = 1076, and the shift alone is recorded under its id.
    mgr()->SetDeviceSize(640, 1136);
    Node* top = mgr()->CreateConfigNode("Top");
    EXPECT_EQ(Point(320, 1076), top->getPosition());
    Point offset;
    ASSERT_TRUE(mgr()->GetRecordedOffset(top->id(), offset));
    EXPECT_EQ(Point(0, 176), offset);
    Node* odd = mgr()->CreateConfigNode("Odd");
    EXPECT_EQ(Point(1, 2), odd->getPosition()) << "BasePoint outside 1 to 9 adapts nothing";
    mgr()->SetDeviceSize(640, 960);

    // Changing the anchor through the manager records the new value beside the offset, again under
    // the node's id.
    mgr()->NodeAnchorChange(top, 5);
    Point anchor;
    ASSERT_TRUE(mgr()->GetRecordedAnchor(top->id(), anchor));
    EXPECT_EQ(Point(0.5f, 0.5f), anchor);
    Node* loose = Node::create();
    mgr()->NodePositionMove(loose, Point(3, 3));
    EXPECT_FALSE(mgr()->GetRecordedOffset(loose->id(), offset)) << "a node without a name is not recorded";

    // The unnamed child comes first, so the search has to pass over a node without a section name.
    // A name found nowhere gives null.
    Node* root = Node::create();
    root->addChild(Node::create());
    root->addChild(top);
    EXPECT_EQ(top, mgr()->FindConfigNode(root, "Top"));
    EXPECT_EQ(nullptr, mgr()->FindConfigNode(root, "Nope"));
}

TEST_F(LayoutTest, FrameAnimationActionsAndPlaceholders) {
    if (!m_context) return;
    // Without an ani key the animation name is Value with "_ani" added, here fx_ani; Named sets
    // its own. The plist files listed do not exist, so the actions depend on the animations put
    // into the cache below.
    ini("[Once]\nValue=fx\nplistPic=ani/none.plist\nplistAni=ani/none_ani.plist\n[Thrice]\nclone=Once\nRepeat=3\n"
        "[Named]\nclone=Once\nani=other\n[Off]\nclone=Once\nRepeat=0\n[Missing]\nValue=nothing\n"
        "[Edit]\nPlaceHolder=Name: STR_NAME\n[Edit2]\nPlaceHolder=plain\n");
    shelltest::putFile(m_folders.resources(), "ini/strRes.ini", "header\nName: STR_NAME=your name\n");
    // Releasing the string manager makes its next use read the file just written. The release at
    // the end keeps these strings from reaching later tests.
    kelvo::CStringMgr::Release();
    // The frames are plain nodes because only their number matters here: 4 frames of 0.1 seconds
    // last 0.4, three rounds of them 1.2, and 4 frames of 0.2 seconds last 0.8.
    auto* frames = engine::Array::create();
    for (int i = 0; i < 4; ++i) frames->addObject(engine::Node::create());
    engine::AnimationCache::getInstance()->addAnimation(engine::Animation::createWithFrames(frames, 0.1f), "fx_ani");
    engine::AnimationCache::getInstance()->addAnimation(engine::Animation::createWithFrames(frames, 0.2f), "other");

    engine::FiniteTimeAction* once = mgr()->CreateConfigFiniteTimeAction("Once");
    ASSERT_NE(nullptr, dynamic_cast<engine::Animate*>(once));
    EXPECT_FLOAT_EQ(0.4f, once->getDuration());
    auto* thrice = dynamic_cast<engine::Repeat*>(mgr()->CreateConfigFiniteTimeAction("Thrice"));
    ASSERT_NE(nullptr, thrice);
    EXPECT_FLOAT_EQ(1.2f, thrice->getDuration());
    engine::FiniteTimeAction* named = mgr()->CreateConfigFiniteTimeAction("Named");
    ASSERT_NE(nullptr, named);
    EXPECT_FLOAT_EQ(0.8f, named->getDuration());
    // A repeat count of 0 and an animation that cannot be found both give null, so callers must
    // check the result before running it.
    EXPECT_EQ(nullptr, mgr()->CreateConfigFiniteTimeAction("Off"));
    EXPECT_EQ(nullptr, mgr()->CreateConfigFiniteTimeAction("Missing"));

    // The placeholder is first looked up as a string key, and a text with no entry there is used
    // as it stands.
    EXPECT_EQ("your name", mgr()->GetConfigPlaceHolder("Edit"));
    EXPECT_EQ("plain", mgr()->GetConfigPlaceHolder("Edit2"));
    kelvo::CStringMgr::Release();
    engine::AnimationCache::purge();
}

TEST_F(LayoutTest, TableViewMarginChain) {
    if (!m_context) return;
    // The more specific key wins: marginL and its like over marginX and marginY, and those over
    // margin. T3 thus gets left 1 from marginL, right 3 from margin, top 6 from marginY and bottom
    // 2 from marginB.
    ini("[T0]\nw=300\nh=200\n[T1]\nmargin=3\n[T2]\nmargin=3\nmarginX=5\n[T3]\nmargin=3\nmarginY=6\nmarginL=1\nmarginB="
        "2\n"
        "[T4]\ndir=0\norder=1\npadding=4\nsub=3\n");
    struct Row {
        const char* name;
        float l, r, t, b;
    };
    const Row rows[] = {{"T0", 0, 0, 0, 0}, {"T1", 3, 3, 3, 3}, {"T2", 5, 5, 3, 3}, {"T3", 1, 3, 6, 2}};
    for (const Row& row : rows) {
        qk::qkTableView* table = mgr()->CreateConfigTableView(row.name, nullptr, false);
        ASSERT_NE(nullptr, table) << row.name;
        EXPECT_FLOAT_EQ(row.l, table->m_fMarginL) << row.name;
        EXPECT_FLOAT_EQ(row.r, table->m_fMarginR) << row.name;
        EXPECT_FLOAT_EQ(row.t, table->m_fMarginT) << row.name;
        EXPECT_FLOAT_EQ(row.b, table->m_fMarginB) << row.name;
        EXPECT_EQ(row.name, nameOf(table));
    }
    // T0 gives only a size, so the remaining values are the defaults: vertical, filled from the
    // top, one cell per row.
    qk::qkTableView* plain = mgr()->CreateConfigTableView("T0", nullptr, false);
    EXPECT_EQ(engine::Size(300, 200), plain->getViewSize());
    EXPECT_EQ(engine::ScrollViewDirection::Vertical, plain->getDirection());
    EXPECT_EQ(engine::kTableViewFillTopDown, plain->getVerticalFillOrder());
    EXPECT_EQ(1, plain->m_nSub);
    // The last argument asks for the variant that carries colour and opacity, and its container
    // must carry them too. The keys dir=0 and order=1 switch both defaults.
    qk::qkTableView* other = mgr()->CreateConfigTableView("T4", nullptr, true);
    ASSERT_NE(nullptr, dynamic_cast<kelvo::QMyTableViewRGBA*>(other));
    EXPECT_EQ(engine::Size(640, 960), other->getViewSize()) << "the device size by default";
    EXPECT_EQ(engine::ScrollViewDirection::Horizontal, other->getDirection());
    EXPECT_EQ(engine::kTableViewFillBottomUp, other->getVerticalFillOrder());
    EXPECT_FLOAT_EQ(4, other->m_fPadding);
    EXPECT_EQ(3, other->m_nSub);
    EXPECT_NE(nullptr, dynamic_cast<engine::RGBAProtocol*>(other->getContainer())) << "a colour container";

    // Values the engine's enums do not hold keep the defaults, with one line.
    ini("[Order7]\norder=7\n[OrderNeg]\norder=-1\n[Dir9]\ndir=9\norder=1\n");
    // Each bad value is dropped on its own: Dir9 keeps the vertical default, yet its valid order=1
    // still takes effect.
    struct Hostile {
        const char* name;
        engine::TableViewVerticalFillOrder order;
        engine::ScrollViewDirection dir;
    };
    for (const Hostile& row :
         {Hostile{"Order7", engine::kTableViewFillTopDown, engine::ScrollViewDirection::Vertical},
          Hostile{"OrderNeg", engine::kTableViewFillTopDown, engine::ScrollViewDirection::Vertical},
          Hostile{"Dir9", engine::kTableViewFillBottomUp, engine::ScrollViewDirection::Vertical}}) {
        testsupport::LogRecorder log;
        qk::qkTableView* table = mgr()->CreateConfigTableView(row.name, nullptr, false);
        EXPECT_EQ(row.order, table->getVerticalFillOrder()) << row.name;
        EXPECT_EQ(row.dir, table->getDirection()) << row.name;
        EXPECT_EQ(1u, log.lines().size()) << row.name;
    }
}

TEST_F(LayoutTest, EditBoxesAndProgressDefaults) {
    if (!m_context) return;
    // Small gives a negative font size and no MaxLength, Bar gives nothing but its image, and Pie
    // sets the keys Bar leaves out, so each default is seen next to a given value.
    ini("[Box]\nNodeType=7\nw=200\nh=40\nMaxLength=8\nFontColor=0xFF0000\nFontStyle=2\nPlaceHolder=name\n"
        "[Small]\nNodeType=7\nw=100\nh=30\nFontSize=-3\n[Bar]\nNodeType=10\nImage=pic/a.png\n"
        "[Pie]\nNodeType=10\nType=0\nMidPointX=1\nBarChangeRateX=0\nBarChangeRateY=1\n");
    auto* box = dynamic_cast<engine::EditBox*>(mgr()->CreateConfigNode("Box"));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(8, box->getMaxLength());
    EXPECT_EQ(engine::Color3B(255, 0, 0), box->getFontColor());
    EXPECT_STREQ(kelvo::kGameFontName, box->getFontName());
    EXPECT_EQ(24, box->getFontSize()) << "no size gives 24";
    EXPECT_STREQ("name", box->getPlaceHolder());
    EXPECT_EQ(engine::Size(200, 40), box->getContentSize());
    auto* small = static_cast<engine::EditBox*>(mgr()->CreateConfigNode("Small"));
    // A negative size is treated like a missing one and becomes 24, and a missing MaxLength gives
    // -1.
    EXPECT_EQ(24, small->getFontSize());
    EXPECT_EQ(-1, small->getMaxLength());
    // The same section also serves the other edit box class, which has its own creator, so both
    // must read the shared keys alike.
    kelvo::MyEditBox* wrapping = mgr()->CreateConfigMyEditBox("Box");
    ASSERT_NE(nullptr, wrapping);
    EXPECT_EQ(8, wrapping->getMaxLength());

    auto* bar = dynamic_cast<engine::ProgressTimer*>(mgr()->CreateConfigNode("Bar"));
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(engine::ProgressTimerType::Bar, bar->getType());
    // Without a Type the timer is a bar, and its default rate lets it grow along x alone. Pie
    // chooses radial with Type=0 and turns the rate round to y.
    EXPECT_EQ(Point(1, 0), bar->getBarChangeRate());
    EXPECT_EQ(engine::Size(8, 8), bar->getContentSize());
    auto* pie = static_cast<engine::ProgressTimer*>(mgr()->CreateConfigNode("Pie"));
    EXPECT_EQ(engine::ProgressTimerType::Radial, pie->getType());
    EXPECT_EQ(Point(1, 0), pie->getMidpoint());
    EXPECT_EQ(Point(0, 1), pie->getBarChangeRate());
}

TEST_F(LayoutTest, DigitPictures) {
    if (!m_context) return;
    // The strip is 200 wide and the set has ten characters, so each cell is 20 wide and the full
    // 200 high.
    ASSERT_TRUE(actortest::writePicture(m_folders.resources() + "pic/digits.png", 200, 9, 9, 9));
    ini("[Two]\nNodeType=14\nDictImage=pic/digits.png\nDict=0123456789\nValue=42\nx=3\n"
        "[Wide]\nclone=Two\nCharWidth=30\n[One]\nclone=Two\nValue=7\nCharWidth=30\n"
        "[FromTable]\nNodeType=14\nDictImage=pic/digits.png\nValue=9x\n[DictImage]\npic/digits=0123456789\n"
        "[NoSet]\nNodeType=14\nDictImage=pic/none.png\nValue=12\nCharWidth=15\n"
        "[EmptyText]\nNodeType=14\nDictImage=pic/digits.png\n"
        "[Han]\nNodeType=14\nDictImage=pic/digits.png\nDict=〇一二三四五六七八九\nValue=三七\n");
    Node* two = mgr()->CreateConfigNode("Two");
    ASSERT_EQ(2u, two->getChildrenCount());
    EXPECT_EQ(engine::Size(40, 200), two->getContentSize()) << "twice the advance";
    EXPECT_EQ(Point(3, 0), two->getPosition());
    auto* four = static_cast<engine::Sprite*>(childAt(two, 0));
    // The character 4 has index 4 in the set, so its cell starts at 4 * 20 = 80. The second glyph
    // stands one advance further, at 20.
    EXPECT_EQ(engine::Rect(80, 0, 20, 200), four->getTextureRect());
    EXPECT_EQ(Point(0, 0), four->getAnchorPoint());
    EXPECT_EQ(Point(20, 0), childAt(two, 1)->getPosition());

    Node* wide = mgr()->CreateConfigNode("Wide");
    // A CharWidth of 30 leaves 10 spare beside a 20 wide glyph, split evenly: the first starts at
    // 5 and the second at 30 + 5 = 35. The total is two advances, 60.
    EXPECT_EQ(Point(5, 0), childAt(wide, 0)->getPosition()) << "centred in the 30 advance";
    EXPECT_EQ(Point(35, 0), childAt(wide, 1)->getPosition());
    EXPECT_FLOAT_EQ(60, wide->getContentSize().width);
    EXPECT_FLOAT_EQ(20, mgr()->CreateConfigNode("One")->getContentSize().width) << "one glyph: its own width";

    // This section has no Dict key, so its set comes from the DictImage section under the
    // picture's path without the extension. The 9 is in that set and the x is not.
    Node* table = mgr()->CreateConfigNode("FromTable");
    ASSERT_EQ(2u, table->getChildrenCount());
    EXPECT_EQ(engine::Rect(0, 0, 0, 0), static_cast<engine::Sprite*>(childAt(table, 1))->getTextureRect())
        << "a character not in the set shows nothing but keeps its place";

    // With no picture there is no cell width, but the two characters still reserve 2 * 15 = 30
    // from CharWidth.
    Node* noSet = mgr()->CreateConfigNode("NoSet");
    EXPECT_EQ(0u, noSet->getChildrenCount()) << "a strip that does not load shows no glyphs";
    EXPECT_FLOAT_EQ(30, noSet->getContentSize().width) << "still laid out";
    EXPECT_EQ(0u, mgr()->CreateConfigNode("EmptyText")->getChildrenCount());
    // Cells and advances count characters: ten three-byte digits on 200 units.
    Node* han = mgr()->CreateConfigNode("Han");
    ASSERT_EQ(2u, han->getChildrenCount());
    EXPECT_EQ(engine::Size(40, 200), han->getContentSize());
    // The second character has index 7, so its cell starts at 7 * 20 = 140. Counting bytes would
    // see 30 entries in the set and cut the strip in the wrong places.
    EXPECT_EQ(engine::Rect(140, 0, 20, 200), static_cast<engine::Sprite*>(childAt(han, 1))->getTextureRect());
    // Setting a new text replaces the old glyphs, so two children become one. The call after it
    // passes no node and has only to return.
    mgr()->SetConfigDictImage(two, "Two", "7");
    EXPECT_EQ(1u, two->getChildrenCount());
    mgr()->SetConfigDictImage(nullptr, "Two", "7");
}

TEST_F(LayoutTest, FlashActorsRepeatDelayAndRemoval) {
    if (!m_context) return;
    ASSERT_TRUE(actortest::writePicture(m_folders.resources() + "fx/blink_1.png", 4, 255, 0, 0));
    ASSERT_TRUE(actortest::writePicture(m_folders.resources() + "fx/blink_2.png", 4, 0, 255, 0));
    ASSERT_TRUE(actortest::twoPictures().save(m_folders.resources() + "fx/blink.actor"));
    // Repeat counts all plays, while the actor stores the plays after the first: 3 becomes 2, and
    // a missing key gives 0. For endless play, -1 less 1 is -2, which reads as 0xFFFFFFFE when
    // unsigned.
    ini("[Fx]\nNodeType=12\nValue=fx/blink.actor\nRepeat=3\nsrc=1\n[Forever]\nclone=Fx\nRepeat=-1\n"
        "[Never]\nclone=Fx\nRepeat=0\n[Gone]\nclone=Fx\nAutoDelete_ms=500\n[Late]\nclone=Fx\nDelay_ms=200\n"
        "[Default]\nNodeType=12\nValue=fx/blink.actor\n");
    struct Row {
        const char* name;
        unsigned repeat;
        bool visible;
    };
    const Row rows[] = {{"Fx", 2, true}, {"Forever", 0xFFFFFFFEu, true}, {"Default", 0, true}, {"Late", 2, false}};
    for (const Row& row : rows) {
        auto* actor = dynamic_cast<qk::qkFlashActor*>(mgr()->CreateConfigNode(row.name));
        ASSERT_NE(nullptr, actor) << row.name;
        EXPECT_EQ(row.repeat, actor->getRepeatTimes()) << row.name;
        EXPECT_EQ(row.visible, actor->isVisible()) << row.name;
        ASSERT_NE(nullptr, actor->getSpriteBatch());
    }
    auto* fx = static_cast<qk::qkFlashActor*>(mgr()->CreateConfigNode("Fx"));
    // The src key replaces just the source factor; the destination keeps 771. The Default section
    // shows the source factor used without the key, 770.
    EXPECT_EQ(1, fx->getSpriteBatch()->getBlendSrc());
    EXPECT_EQ(771, fx->getSpriteBatch()->getBlendDst());
    EXPECT_EQ(29, fx->getSpriteBatch()->getCapacity());
    auto* def = static_cast<qk::qkFlashActor*>(mgr()->CreateConfigNode("Default"));
    EXPECT_EQ(770, def->getSpriteBatch()->getBlendSrc());

    // The clock moves only when the test moves it, so the delays below do not depend on how fast
    // the machine runs.
    testsupport::ScopedManualClock clock;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->startAnimation();
    Node* gone = mgr()->CreateConfigNode("Gone");
    // Its parent's reference goes when the actor removes itself, so without this one the check of
    // its parent would read a deleted node.
    gone->retain();  // read after it removes itself
    Node* late = mgr()->CreateConfigNode("Late");
    scene->addChild(gone);
    scene->addChild(late);
    // Time passes in frames of 0.01 seconds, with the clock moved before each director step.
    // Adding 0.5 before the cast rounds to the nearest frame count, so 0.25 seconds gives 25
    // frames.
    auto step = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) {
            clock->advanceSeconds(0.01f);
            engine::Director::getInstance()->step(0.01f);
        }
    };
    // 0.25 seconds lies between the delay of 200 ms and the removal at 500 ms, so one has happened
    // and the other has not. The next 0.3 seconds bring the total to 0.55, past the removal.
    step(0.25f);
    EXPECT_TRUE(late->isVisible()) << "shown after Delay_ms";
    EXPECT_EQ(scene, gone->getParent());
    step(0.3f);
    EXPECT_EQ(nullptr, gone->getParent()) << "removed after AutoDelete_ms";
    gone->release();
    auto* never = static_cast<qk::qkFlashActor*>(mgr()->CreateConfigNode("Never"));
    EXPECT_EQ(0u, never->getCurFrame());
}

TEST_F(LayoutTest, GroupsDressTheirMembersAndBecomeButtons) {
    if (!m_context) return;
    // G's own child Dress is not added to the group as such: its children A and B are handed out
    // to the members by index, so with three members the last gets nothing.
    ini("[G]\nNodeType=6\nMember=A|B|C\nx=30\ny=40\nChild=Dress\n[A]\nNodeType=1\nValue=pic/a.png\n"
        "[B]\nNodeType=1\nValue=pic/b.png\n[C]\nNodeType=5\n[Dress]\nNodeType=5\nChild=A|B\n"
        "[Btn]\nNodeType=4\nNodeGroup=G\nNormalNode=A\n[Two]\nNodeType=6\nMember=A|B\n[Btn2]\nNodeType=4\nNodeGroup="
        "Two\n");
    Node* group = mgr()->CreateConfigNode("G");
    ASSERT_EQ(3u, group->getChildrenCount());
    EXPECT_EQ(Point(0, 0), group->getPosition()) << "the group stays at its parent's origin";
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(Point(30, 40), childAt(group, i)->getPosition()) << "members share the group's keys";
        EXPECT_EQ("G", nameOf(childAt(group, i)));
    }
    EXPECT_EQ(1u, childAt(group, 0)->getChildrenCount()) << "member 0 gets the dress's first child";
    EXPECT_EQ(1u, childAt(group, 1)->getChildrenCount());
    EXPECT_EQ(0u, childAt(group, 2)->getChildrenCount()) << "member 2 gets none";

    // As a button, the group's members become the normal, selected and disabled images in that
    // order: A, B and C. Two has just two members, so its button is left without a disabled image.
    auto* btn = dynamic_cast<kelvo::QMyMenuItemSprite*>(mgr()->CreateConfigNode("Btn"));
    ASSERT_NE(nullptr, btn);
    EXPECT_EQ(engine::Size(8, 8), btn->getNormalImage()->getContentSize()) << "the group wins over NormalNode";
    EXPECT_EQ(engine::Size(4, 4), btn->getSelectedImage()->getContentSize());
    EXPECT_NE(nullptr, dynamic_cast<kelvo::QMyDrawNode*>(btn->getDisabledImage()));
    auto* two = static_cast<kelvo::QMyMenuItemSprite*>(mgr()->CreateConfigNode("Btn2"));
    EXPECT_EQ(nullptr, two->getDisabledImage()) << "a missing member: no image";
}

TEST_F(LayoutTest, ParticlesAnchorAtTheirCentreAndAddTheirPosition) {
    if (!m_context) return;
    // Value=spark is looked up as a plist in the particle_system folder, and the texture the plist
    // names lies beside it.
    shelltest::putFile(m_folders.resources(), "particle_system/spark.plist",
                       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                       "<key>maxParticles</key><integer>4</integer><key>particleLifespan</key><real>1</real>"
                       "<key>startParticleSize</key><real>4</real><key>emitterType</key><integer>0</integer>"
                       "<key>textureFileName</key><string>spark.png</string></dict></plist>");
    ASSERT_TRUE(actortest::writePicture(m_folders.resources() + "particle_system/spark.png", 4, 255, 255, 255));
    ini("[Spark]\nNodeType=16\nValue=spark\nx=10\ny=20\n[Odd]\nclone=Spark\nAnchorType=77\n"
        "[Gone]\nNodeType=16\nValue=none\n");
    // AnchorType 77 does not exist and gives the same centre anchor as a missing key, unlike the
    // sprite above, where an unknown type leaves (0, 0).
    for (const char* name : {"Spark", "Odd"}) {
        Node* node = mgr()->CreateConfigNode(name);
        ASSERT_NE(nullptr, dynamic_cast<engine::ParticleSystemQuad*>(node)) << name;
        EXPECT_EQ(Point(10, 20), node->getPosition()) << name;
        EXPECT_EQ(Point(0.5f, 0.5f), node->getAnchorPoint()) << name << ": type 5 by default";
    }
    engine::ParticleSystemQuad* moved = mgr()->CreateConfigParticleSystemQuad("Spark");
    // The creator has already placed the node at (10, 20), and this call adds the keys again. For
    // particles it must therefore not be repeated as a harmless refresh, since each call moves the
    // node on.
    mgr()->ManagePos(moved, "Spark");
    EXPECT_EQ(Point(20, 40), moved->getPosition()) << "the keys add to the current position";
    Node* gone = mgr()->CreateConfigNode("Gone");
    EXPECT_EQ(nullptr, dynamic_cast<engine::ParticleSystemQuad*>(gone)) << "a plain node instead";
}

TEST_F(LayoutTest, EngineLayerButtons) {
    if (!m_context) return;
    // ExBare has no NodeType: this creator is called directly and does not need one to choose a
    // class.
    ini("[Ex]\nNodeType=4\nValue=pic/a.png\nSelectedImage=pic/b.png\nstatic_bg=0\nEnabled=0\nx=4\n"
        "[ExBare]\nStateChild=Pic\n[Pic]\nNodeType=1\nValue=pic/b.png\n");
    // The images, the pressed shift of 2 and the position follow the same keys as the other
    // buttons, but the item made is the engine layer's class, and it stays enabled despite
    // Enabled=0.
    qk::qkMenuItemSprite* ex = mgr()->CreateConfigMenuItemEx("Ex", nullptr, nullptr);
    ASSERT_NE(nullptr, ex);
    EXPECT_TRUE(ex->isEnabled()) << "Enabled is not read";
    EXPECT_EQ(engine::Size(8, 8), ex->getNormalImage()->getContentSize());
    EXPECT_EQ(Point(0, -2), ex->getSelectedImage()->getPosition());
    EXPECT_EQ(Point(4, 0), ex->getPosition());
    EXPECT_EQ("Ex", nameOf(ex));
    qk::qkMenuItemSprite* bare = mgr()->CreateConfigMenuItemEx("ExBare", nullptr, nullptr);
    ASSERT_NE(nullptr, bare);
    ASSERT_NE(nullptr, bare->getNormalImage()) << "the state child makes the normal image";
    EXPECT_EQ(engine::Size(4, 4), bare->getContentSize());
}

TEST_F(LayoutTest, Sliders) {
    if (!m_context) return;
    // The thumb may name a section, as Knob does, or a picture path, as in D, and both must give a
    // slider. D also leaves out max, which then is 100.
    ini("[S]\nNodeType=17\nbg=pic/a.png\nthumb=Knob\nprogress=pic/a.png\nmax=40\nx=9\n[Knob]\nNodeType=1\nValue=pic/"
        "b.png\n"
        "[D]\nNodeType=17\nbg=pic/a.png\nthumb=pic/b.png\nprogress=pic/a.png\n");
    auto* slider = dynamic_cast<engine::ControlSlider*>(mgr()->CreateConfigNode("S"));
    ASSERT_NE(nullptr, slider);
    EXPECT_FLOAT_EQ(40, slider->getMaximumValue());
    EXPECT_EQ(Point(9, 0), slider->getPosition());
    auto* plain = dynamic_cast<engine::ControlSlider*>(mgr()->CreateConfigNode("D"));
    ASSERT_NE(nullptr, plain);
    EXPECT_FLOAT_EQ(100, plain->getMaximumValue());
}

TEST_F(LayoutTest, SpotLights) {
    if (!m_context) return;
    // r sets both radii, and init_ry replaces just the starting y radius. The light therefore
    // starts at 40 by 80 with a target x radius of 40. Z has no keys but its type and must still
    // build a light.
    ini("[L]\nNodeType=18\nr=40\ninit_ry=80\nrange=3\nx=100\ny=200\n[Z]\nNodeType=18\n");
    auto* light = dynamic_cast<qk::qkSpotLightShaderNode*>(mgr()->CreateConfigNode("L"));
    ASSERT_NE(nullptr, light);
    EXPECT_FLOAT_EQ(40, light->getRadiusX());
    EXPECT_FLOAT_EQ(80, light->getRadiusY());
    EXPECT_FLOAT_EQ(40, light->getTargetRadiusX());
    EXPECT_FLOAT_EQ(3, light->getAniRadius());
    EXPECT_FLOAT_EQ(100, light->getCenterX()) << "its position is the lit centre";
    EXPECT_FLOAT_EQ(200, light->getCenterY());
    EXPECT_NE(nullptr, dynamic_cast<qk::qkSpotLightShaderNode*>(mgr()->CreateConfigNode("Z")));
}
