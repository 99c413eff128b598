// The base layer's static helpers: first-occurrence replacement, fonts on
// labels and edit boxes, the digit-picture text, the picture swap and the
// recording move.
#include <gtest/gtest.h>

#include <string>

#include "Classes/shell/ShellTestSupport.h"
#include "draw/qkShaderSprite.h"
#include "engine/input/EditBox.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/ui/MyEditBox.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

using engine::Point;
using kelvo::QMyLayer;

TEST(QMyLayerStatic, ReplaceOnce) {
    struct Row {
        const char* source;
        const char* find;
        const char* replacement;
        const char* result;
    };
    // The first row holds the search text twice and only the first is replaced. No match or a null
    // search text returns the source unchanged, a null source gives an empty string, and a null
    // replacement cuts the match out.
    const Row rows[] = {{"btn_1.png_1.png", "_1.png", "_2.png", "btn_2.png_1.png"},
                        {"btn.png", "_1.png", "_2.png", "btn.png"},
                        {"btn_1.png", nullptr, "_2.png", "btn_1.png"},
                        {nullptr, "_1.png", "_2.png", ""},
                        {"btn_1.png", "_1", nullptr, "btn.png"}};
    for (const Row& row : rows)
        EXPECT_EQ(row.result, QMyLayer::ReplaceOnce(row.source, row.find, row.replacement)) << row.result;
    // Two different indices give the same font, so callers can't pick another face by number.
    EXPECT_STREQ("fonts/DFYuanW7-GB2312.ttf", QMyLayer::GetFontName(0));
    EXPECT_STREQ("fonts/DFYuanW7-GB2312.ttf", QMyLayer::GetFontName(7));
}

namespace {

class QMyLayerStaticTest : public drawtest::DrawTest {
protected:
    testsupport::ScopedFileFolders m_folders;
};

}  // namespace

TEST_F(QMyLayerStaticTest, FontsDigitsPicturesAndMoves) {
    if (!m_context) return;
    engine::EditBox* box = engine::EditBox::create(engine::Size(100, 30), nullptr);
    // Size 0 isn't taken literally: with 3 as the last argument the box reads back 24, whereas the
    // explicit 18 with 0 below is kept as it is.
    QMyLayer::ChangeFont(box, 0, 3);
    EXPECT_EQ(24, box->getFontSize());
    EXPECT_STREQ(kelvo::kGameFontName, box->getFontName());
    kelvo::MyEditBox* wrapping = kelvo::MyEditBox::create(engine::Size(100, 30), nullptr);
    QMyLayer::ChangeFont(wrapping, 18, 0);
    EXPECT_EQ(18, wrapping->getFontSize());
    qk::qkTextLabel* label = qk::qkTextLabel::create("a");
    QMyLayer::ChangeFont(label, 0, 0);
    EXPECT_STREQ(kelvo::kGameFontName, label->getFontName());
    // The cast selects the label overload; a null label has to be accepted without being touched.
    QMyLayer::ChangeFont(static_cast<qk::qkTextLabel*>(nullptr), 10, 0);

    ASSERT_TRUE(actortest::writePicture(m_folders.resources() + "digits.png", 200, 1, 1, 1));
    // Ten characters share the 200 wide picture, so each cell is 20 wide. The digits are set 25
    // apart, which makes two of them 2 x 25 = 50 wide.
    qk::qkShaderSprite* digits = QMyLayer::CreateDictImage("31", "digits.png", 25, "0123456789", Point(0.5f, 0.5f));
    ASSERT_EQ(2u, digits->getChildrenCount());
    EXPECT_EQ(engine::Size(50, 200), digits->getContentSize());
    EXPECT_EQ(Point(0.5f, 0.5f), digits->getAnchorPoint());
    auto* three = static_cast<engine::Sprite*>(digits->getChildren()->objectAtIndex(0));
    // The 3 stands at index 3 of the set, so its cell starts at 3 x 20 = 60.
    EXPECT_EQ(engine::Rect(60, 0, 20, 200), three->getTextureRect());
    // The 20 wide cell is centred in its 25 wide slot: (25 - 20) / 2 = 2.5.
    EXPECT_EQ(Point(2.5f, 0), three->getPosition());
    // An empty or null set leaves no character count to divide the picture by. The result is still
    // a node, just without children, as it is for a missing picture.
    for (const char* set : {"", static_cast<const char*>(nullptr)}) {
        qk::qkShaderSprite* none = QMyLayer::CreateDictImage("31", "digits.png", 25, set, Point(0, 0));
        EXPECT_EQ(0u, none->getChildrenCount());
    }
    EXPECT_EQ(0u, QMyLayer::CreateDictImage("31", "missing.png", 25, "0123", Point(0, 0))->getChildrenCount());
    // Cells are characters: ten three-byte digits share the 200 units.
    qk::qkShaderSprite* wide = QMyLayer::CreateDictImage("三七", "digits.png", 25, "〇一二三四五六七八九", Point(0, 0));
    ASSERT_EQ(2u, wide->getChildrenCount());
    EXPECT_EQ(engine::Size(50, 200), wide->getContentSize());
    // The second character is at index 7, so 7 x 20 = 140. Counting the 30 bytes of the set
    // instead would give cells less than 7 wide.
    EXPECT_EQ(engine::Rect(140, 0, 20, 200),
              static_cast<engine::Sprite*>(wide->getChildren()->objectAtIndex(1))->getTextureRect());

    ASSERT_TRUE(actortest::writePicture(m_folders.resources() + "small.png", 6, 1, 1, 1));
    qk::qkShaderSprite* sprite = qk::qkShaderSprite::create("digits.png");
    // An anchor away from the centre, so that the check after the swap can tell whether it was
    // kept.
    sprite->setAnchorPoint(Point(1, 1));
    // Swaps the picture in place: the size follows the new 6 x 6 file, while the anchor stays.
    QMyLayer::SpriteSetImage(sprite, "small.png");
    EXPECT_EQ(engine::Size(6, 6), sprite->getContentSize());
    EXPECT_EQ(Point(1, 1), sprite->getAnchorPoint());

    engine::Node* node = engine::Node::create();
    node->setPosition(Point(1, 2));
    // The offset is added to the current position: (1 + 10, 2 + 20) = (11, 22). The null node
    // below is ignored.
    QMyLayer::NodePositionMove(node, Point(10, 20));
    EXPECT_EQ(Point(11, 22), node->getPosition());
    QMyLayer::NodePositionMove(nullptr, Point(1, 1));
}
