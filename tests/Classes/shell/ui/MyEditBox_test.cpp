// The wrapping edit box on the box font: the text label's geometry, the cut
// at W - 10, the one-line placeholder, the delegate's events, and engine
// boxes made afterwards keeping the engine's label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/FontRenderer.h"
#include "engine/text/LabelTTF.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/ui/MyEditBox.h"

using engine::LabelTTF;
using engine::Point;
using kelvo::MyEditBox;

namespace {

// Keeps each delegate call as one line of text, so a test compares the whole sequence, order
// included, with a single vector. The box pointer is checked for null on begin and kept on return,
// to be compared with the box that was edited.
class Events : public kelvo::MyEditBoxDelegate {
public:
    void editBoxEditingDidBegin(MyEditBox* box) override { lines.push_back(box ? "began" : "began null"); }
    void editBoxEditingDidEnd(MyEditBox*) override { lines.push_back("ended"); }
    void editBoxTextChanged(MyEditBox*, const std::string& text) override { lines.push_back("changed " + text); }
    void editBoxReturn(MyEditBox* box) override {
        lines.push_back("return");
        last = box;
    }
    std::vector<std::string> lines;
    MyEditBox* last = nullptr;
};

// The glyph source is shared by the whole process, so it is set after the base is up and put back
// to null before the base goes down. Left set, it would change the text measures of later tests.
class MyEditBoxTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        engine::FontRenderer::setGlyphSource(engine::FontRenderer::renderBoxFont);
    }
    void TearDown() override {
        engine::FontRenderer::setGlyphSource(nullptr);
        drawtest::DrawTest::TearDown();
    }
};

}  // namespace

TEST_F(MyEditBoxTest, TextLabelWrapsInTheBoxAndIsCutTenShort) {
    if (!m_context) return;
    MyEditBox* box = MyEditBox::create(engine::Size(100, 40), engine::Node::create());
    ASSERT_NE(nullptr, box);
    auto* label = dynamic_cast<LabelTTF*>(box->getImpl()->getLabel());
    ASSERT_NE(nullptr, label);
    // The font size comes from the box height: 40 - 12 = 28.
    EXPECT_FLOAT_EQ(28, label->getFontSize()) << "H - 12";
    EXPECT_EQ(Point(0, 0.5f), label->getAnchorPoint());
    // The anchor is the middle of the left edge, so y is half the box height, 40 / 2 = 20.
    EXPECT_EQ(Point(5, 20), label->getPosition());
    EXPECT_EQ(engine::Size(100, 40), label->getDimensions());
    EXPECT_EQ(engine::TextAlignment::Left, label->getHorizontalAlignment());

    // Ten bytes of 14 units make 140, against a box 100 wide, so the text has to wrap.
    box->setText("abcdefghij");  // 14 units a byte at 28: wider than the box
    EXPECT_TRUE(label->isVisible());
    EXPECT_FLOAT_EQ(40, label->getContentSize().height) << "laid out in the box area";
    EXPECT_FLOAT_EQ(90, label->getTextureRect().size.width) << "the last 10 units stay clear";

    auto* placeholder = dynamic_cast<LabelTTF*>(box->getImpl()->getPlaceholderLabel());
    ASSERT_NE(nullptr, placeholder);
    EXPECT_EQ(engine::Size(0, 0), placeholder->getDimensions()) << "the placeholder stays one line";
    box->setPlaceHolder("type");
    // An empty text swaps the two labels: the text label hides and the placeholder shows.
    box->setText("");
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(placeholder->isVisible());
}

TEST_F(MyEditBoxTest, DelegateHearsTheWrappingBox) {
    if (!m_context) return;
    MyEditBox* box = MyEditBox::create(engine::Size(100, 40), engine::Node::create());
    ASSERT_NE(nullptr, box);
    Events events;
    box->setDelegate(&events);
    box->getImpl()->openKeyboard();
    // One delivery both changes the text and closes the keyboard, so the change, the end and the
    // return follow from this call.
    box->getImpl()->deliverInput("hello");
    EXPECT_EQ((std::vector<std::string>{"began", "changed hello", "ended", "return"}), events.lines);
    EXPECT_EQ(box, events.last);
    EXPECT_STREQ("hello", box->getText());
    box->setDelegate(nullptr);
    box->getImpl()->deliverInput("again");  // nobody to tell
}

TEST_F(MyEditBoxTest, EngineBoxesKeepTheEngineLabel) {
    if (!m_context) return;
    // The wrapping box is made first, so a label setting it left behind for later boxes would show
    // up in the plain one.
    ASSERT_NE(nullptr, MyEditBox::create(engine::Size(100, 40), engine::Node::create()));
    engine::EditBox* plain = engine::EditBox::create(engine::Size(100, 40), engine::Node::create());
    ASSERT_NE(nullptr, plain);
    auto* label = dynamic_cast<LabelTTF*>(plain->getImpl()->getLabel());
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(engine::Size(0, 0), label->getDimensions());
}
