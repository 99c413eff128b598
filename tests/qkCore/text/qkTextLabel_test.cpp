// The markup label: layout by the box font (each byte 6 x 12), codes, wrapping,
// alignment, rebuilds skipped by unchanged setters, the glyph cache and pixels.
#include <cstring>

#include "TextTestSupport.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "engine/base/Array.h"
#include "engine/sprites/Sprite.h"

using qk::qkTextLabel;
using texttest::LabelTest;

namespace {

// One row of the layout table. A width of -1 turns wrapping off. The three vectors run in step,
// one entry per line, except that lineHeights may be left empty. textSize is no count of sprites:
// "{typeWrite}Hello" has five sprites and a size of 4, while "{rgba:1:2}a" has one sprite and a
// size of 11, its full length.
struct LayoutCase {
    const char* name;
    const char* text;
    float width;
    int alignment;
    std::vector<float> lineWidths;
    std::vector<float> lineHeights;  // empty: every line 12
    std::vector<int> lineCounts;     // sprites per line
    float contentWidth, contentHeight;
    int textSize;
    bool assertsEndCode;
};

// At width 24, "ab c" just fits, but d would reach 30, so the word moves down whole and the first
// line keeps "ab " at 18. A word that is too long moves again at each overflowing letter: "abcdef"
// at width 12 overflows at c, d, e and f, which leaves four empty lines above one of 36. The
// content is as wide as the set width or the widest line, whichever is more. A replacement
// character has three bytes, so it is 18 wide in the box font.
const LayoutCase kCases[] = {
    {"plain", "abc", -1, 0, {18}, {}, {3}, 18, 12, 3, false},
    {"code counts the tail", "{typeWrite}Hello", -1, 0, {30}, {}, {5}, 30, 12, 4, false},
    {"two breaks one line", "a\n\nb", -1, 0, {6, 6}, {}, {1, 1}, 6, 24, 4, false},
    {"leading break", "\nb", -1, 0, {0, 6}, {0, 12}, {0, 1}, 6, 12, 2, false},
    {"trailing break", "a\n", -1, 0, {6}, {}, {1}, 6, 12, 2, false},
    {"cr and tab skipped", "a\r\tb", -1, 0, {12}, {}, {2}, 12, 12, 4, false},
    {"wide char on empty line", "\xE4\xB8\xAD", 10, 0, {0, 18}, {0, 12}, {0, 1}, 18, 12, 1, false},
    {"trailing word moves", "ab cd", 24, 0, {18, 12}, {}, {3, 2}, 24, 24, 5, false},
    {"space never wraps", "abcd ", 24, 0, {30}, {}, {5}, 30, 12, 5, false},
    {"long word ends last", "abcdef", 12, 0, {0, 0, 0, 0, 36}, {}, {0, 0, 0, 0, 6}, 36, 60, 6, false},
    {"digits do not move", "ab12", 18, 0, {18, 6}, {}, {3, 1}, 18, 24, 4, false},
    {"double brace", "{{a", -1, 0, {12}, {}, {2}, 12, 12, 3, false},
    {"empty code", "{}ab", -1, 0, {12}, {}, {2}, 12, 12, 1, false},
    {"capital colour", "{Red}a", -1, 0, {6}, {}, {1}, 6, 12, 0, false},
    {"colour ignores argument", "{red:9}ab", -1, 0, {12}, {}, {2}, 12, 12, 1, false},
    {"three parts no action", "{rgba:1:2}a", -1, 0, {6}, {}, {1}, 6, 12, 11, false},
    {"unclosed brace", "{ab", -1, 0, {18}, {}, {3}, 18, 12, 3, true},
    {"lone brace", "a{", -1, 0, {12}, {}, {2}, 12, 12, 2, true},
    {"code at the end", "ab{red}", -1, 0, {12}, {}, {2}, 12, 12, 0, false},
    {"code then break", "{red}a{null}\nb", -1, 0, {6, 6}, {}, {1, 1}, 6, 24, 9, false},
    {"consecutive codes", "{red}{wave}ab", -1, 0, {12}, {}, {2}, 12, 12, 8, false},
    {"malformed byte",
     "a\xFF"
     "b",
     -1,
     0,
     {30},
     {},
     {3},
     30,
     12,
     3,
     false},
    {"cut-off sequence", "a\xE2\x82", -1, 0, {24}, {}, {2}, 24, 12, 2, false},
    {"overlong lead", "\xC0\xAF", -1, 0, {36}, {}, {2}, 36, 12, 2, false},
};

TEST_F(LabelTest, LayoutTable) {
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so an assert raised by one text can't count for the next.
        testsupport::AssertRecorder asserts;
        qkTextLabel* label = qkTextLabel::create(c.text, c.width, qk::TextAglinType(c.alignment));
        ASSERT_NE(label, nullptr);
        // Stops the test on a mismatch, because the loop below indexes the label's lines by the
        // expected count.
        ASSERT_EQ(label->getLines()->count(), c.lineWidths.size());
        unsigned sprites = 0;
        for (unsigned i = 0; i < c.lineWidths.size(); ++i) {
            EXPECT_FLOAT_EQ(lineAt(label, i)->getWidth(), c.lineWidths[i]) << "line " << i;
            EXPECT_FLOAT_EQ(lineAt(label, i)->getHeight(), c.lineHeights.empty() ? 12.0f : c.lineHeights[i])
                << "line " << i;
            EXPECT_EQ(int(lineAt(label, i)->getSprites()->count()), c.lineCounts[i]) << "line " << i;
            sprites += lineAt(label, i)->getSprites()->count();
        }
        // The lines only group the characters; the container must hold each of those sprites once
        // and nothing else.
        EXPECT_EQ(label->getCharacterContainer()->getChildrenCount(), sprites);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.contentWidth);
        EXPECT_FLOAT_EQ(label->getContentSize().height, c.contentHeight);
        EXPECT_EQ(label->getTextSize(), c.textSize);
        // Checked both ways: an unclosed brace must raise the assert, and other texts must not.
        EXPECT_EQ(asserts.saw("no find end code"), c.assertsEndCode);
        // The label gives back the text as it was set, with its codes and malformed bytes, not the
        // text that is shown.
        EXPECT_STREQ(label->getString(), c.text);
    }
}

TEST_F(LabelTest, EmptyTextClearsTheLabel) {
    qkTextLabel* label = qkTextLabel::create("ab", 20);
    label->setString("");
    ASSERT_EQ(label->getLines()->count(), 1u);
    EXPECT_EQ(lineAt(label, 0)->getSprites()->count(), 0u);
    EXPECT_EQ(label->getCharacterContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(label->getTextSize(), 0);
    // The width that was set still counts for the content size when there is nothing to show; the
    // height does not.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 20);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 0);
}

TEST_F(LabelTest, MalformedTextShowsReplacementNotOldText) {
    qkTextLabel* label = qkTextLabel::create("old text");
    // F5 can't start any UTF-8 sequence, so it becomes one replacement between x and y, giving
    // three sprites.
    label->setString("x\xF5y");
    EXPECT_STREQ(label->getString(), "x\xF5y");
    ASSERT_EQ(lineAt(label, 0)->getSprites()->count(), 3u);
    EXPECT_EQ(label->getTextSize(), 3);
    // The refused sequences would be an overlong form, the surrogate D800 and a value above
    // 10FFFF. A bad lead byte must not swallow what follows: z comes through intact after E0 80.
    // The result has 1 + 2 + 1 + 3 + 4 + 1 = 12 entries.
    const std::vector<qk::qkCString> chars = qk::qkSplitUtf8("a\xE0\x80z\xED\xA0\x80\xF4\x90\x80\x80\xF0\x9F\x98\x80");
    // E0 80 (second byte below A0), ED A0 80 (above 9F), F4 90 80 80 (above
    // 8F) are malformed, one replacement per byte; the emoji is whole.
    std::vector<std::string> got;
    for (const auto& c : chars) got.push_back(c.c_str());
    const std::vector<std::string> want = {"a",
                                           "\xEF\xBF\xBD",
                                           "\xEF\xBF\xBD",
                                           "z",
                                           "\xEF\xBF\xBD",
                                           "\xEF\xBF\xBD",
                                           "\xEF\xBF\xBD",
                                           "\xEF\xBF\xBD",
                                           "\xEF\xBF\xBD",
                                           "\xEF\xBF\xBD",
                                           "\xEF\xBF\xBD",
                                           "\xF0\x9F\x98\x80"};
    EXPECT_EQ(got, want);
}

TEST_F(LabelTest, PositionsFollowAnchorDistancesAndAlignment) {
    qkTextLabel* label = qkTextLabel::create();
    // Both distances are set before the text, so the layout of "ab\ncd" already uses them.
    label->setWidthDistance(2);
    label->setLineDistance(3);
    label->setString("ab\ncd");
    // Lines 16 wide (advance 6 + 2), 27 high in all (12 + 3 + 12).
    EXPECT_FLOAT_EQ(label->getContentSize().width, 16);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 27);
    EXPECT_FLOAT_EQ(spriteAt(label, 0, 0)->getPositionX(), 0);
    EXPECT_FLOAT_EQ(spriteAt(label, 0, 1)->getPositionX(), 8);
    // The anchor sits at 0.2 of the height, so a sprite is placed 0.8 * 12 = 9.6 below the top of
    // its line: 27 - 9.6 = 17.4. The second line starts 12 + 3 = 15 lower, at 2.4.
    EXPECT_FLOAT_EQ(spriteAt(label, 0, 0)->getPositionY(), 27 - 0.8f * 12);
    EXPECT_FLOAT_EQ(spriteAt(label, 1, 0)->getPositionY(), 27 - 15 - 0.8f * 12);
    EXPECT_FLOAT_EQ(spriteAt(label, 0, 0)->getAnchorPoint().y, 0.2f);

    // The lines are 12 and 24 wide. Centred in 60 they start at (60 - 12) / 2 = 24 and (60 - 24) /
    // 2 = 18; set to the right, at 48 and 36. Without a set width both stay at 0 although one is
    // shorter, and an unknown alignment acts as left.
    struct {
        float width;
        qk::TextAglinType alignment;
        float x0, x1;
    } rows[] = {{60, qk::TextAglinLeft, 0, 0},   {60, qk::TextAglinCenter, 24, 18}, {60, qk::TextAglinRight, 48, 36},
                {-1, qk::TextAglinCenter, 0, 0}, {-1, qk::TextAglinRight, 0, 0},    {30, qk::TextAglinCenter, 9, 3},
                {60, qk::TextAglinType(7), 0, 0}};
    for (const auto& row : rows) {
        qkTextLabel* l = qkTextLabel::create("ab\nabcd", row.width, row.alignment);
        EXPECT_FLOAT_EQ(spriteAt(l, 0, 0)->getPositionX(), row.x0) << row.width << " " << row.alignment;
        EXPECT_FLOAT_EQ(spriteAt(l, 1, 0)->getPositionX(), row.x1) << row.width << " " << row.alignment;
    }
}

TEST_F(LabelTest, UnchangedSettersRebuildNothing) {
    qkTextLabel* label = qkTextLabel::create("ab c");
    // Four different characters, the space included, so each is made once.
    EXPECT_EQ(glyphs.size(), 4u);
    const unsigned layouts = label->getLayoutCount();
    // A layout makes a new container, so an unchanged pointer is a second sign, besides the count,
    // that nothing was rebuilt.
    engine::NodeRGBA* container = label->getCharacterContainer();

    label->setString("ab c", 6);  // same text, another width: nothing laid out
    label->setString("ab c", 6, qk::TextAglinRight);
    label->setWidthDistance(0);
    label->setLineDistance(0);
    label->setFontSize(12);
    label->setFontName("fonts/DFYuanW7-GB2312.ttf");
    // A null text is ignored and does not clear the label.
    label->setString(nullptr);
    EXPECT_EQ(label->getLayoutCount(), layouts);
    EXPECT_EQ(label->getCharacterContainer(), container);
    EXPECT_EQ(lineAt(label, 0)->getSprites()->count(), 4u);
    // The width passed with the unchanged text was stored all the same, without a layout.
    EXPECT_FLOAT_EQ(label->getWidth(), 6);

    label->setWidth(6);  // the stored value: still nothing
    EXPECT_EQ(label->getLayoutCount(), layouts);
    label->setWidth(12);  // a change: laid out, glyphs from the cache
    EXPECT_EQ(label->getLayoutCount(), layouts + 1);
    EXPECT_NE(label->getCharacterContainer(), container);
    EXPECT_EQ(glyphs.size(), 4u);
    // The space may stick out, so the first line is "ab " at 18, and c moves to a line of its own.
    EXPECT_EQ(label->getLines()->count(), 2u);

    // Alignment moves the sprites only.
    container = label->getCharacterContainer();
    label->setAglinType(qk::TextAglinCenter);
    EXPECT_EQ(label->getLayoutCount(), layouts + 1);
    EXPECT_EQ(label->getCharacterContainer(), container);
    // Centring uses the content width, which is 18 here because the first line is wider than the
    // set 12: (18 - 6) / 2 = 6.
    EXPECT_FLOAT_EQ(spriteAt(label, 1, 0)->getPositionX(), 6);

    // The anchor takes effect at the next layout only.
    label->setTextAnchorPosY(0.5f);
    EXPECT_FLOAT_EQ(spriteAt(label, 0, 0)->getAnchorPoint().y, 0.2f);
    // Any changed value that forces a layout would do; this one brings the stored anchor into use.
    label->setLineDistance(1);
    EXPECT_FLOAT_EQ(spriteAt(label, 0, 0)->getAnchorPoint().y, 0.5f);
}

TEST_F(LabelTest, GlyphCacheKeysHoldFontAndSize) {
    qkTextLabel::create("aa");
    // The second a comes from the cache, so the glyph source is asked once.
    EXPECT_EQ(glyphs, std::vector<std::string>({"a@fonts/DFYuanW7-GB2312.ttf"}));
    qkTextLabel::create("a", "other.ttf", 12);  // same size, another font: its own glyph
    qkTextLabel* big = qkTextLabel::create("a", "other.ttf", 24);
    // The log holds no size, so the third entry reads like the second; the count alone shows that
    // size 24 got its own glyph.
    EXPECT_EQ(glyphs.size(), 3u);
    // The cache starts empty in each test because TearDown purges it, so the count is exact.
    EXPECT_EQ(qk::qkTextAtlasCache::shareTextAtlasCache()->count(), 3u);
    // The box grows with the font size: 6 x 12 at size 12 becomes 12 x 24 at size 24.
    EXPECT_FLOAT_EQ(big->getContentSize().width, 12);
    EXPECT_FLOAT_EQ(big->getContentSize().height, 24);
    EXPECT_EQ(big->getFontSize(), 24);
    EXPECT_EQ(big->description(), "<qkTextLabel | FontName = other.ttf, FontSize = 24.0>");
}

TEST_F(LabelTest, DefaultsAndCharacterClasses) {
    qkTextLabel* label = qkTextLabel::create();
    EXPECT_STREQ(label->getFontName(), "fonts/DFYuanW7-GB2312.ttf");
    EXPECT_EQ(label->getFontSize(), 12);
    EXPECT_FLOAT_EQ(label->getWidth(), -1);
    EXPECT_FLOAT_EQ(label->getTextAnchorPosY(), 0.2f);
    EXPECT_EQ(label->getAglinType(), qk::TextAglinLeft);
    EXPECT_FALSE(label->isUseFastRender());
    EXPECT_EQ(label->getShaderProgram(),
              engine::ShaderCache::getInstance()->programForKey("ShaderPositionTextureColor"));
    EXPECT_TRUE(label->isCascadeColorEnabled());
    EXPECT_TRUE(label->isCascadeOpacityEnabled());
    EXPECT_EQ(label->getTextSize(), 0);

    std::string en;
    // Goes through every byte but 0 in rising order, so the string below must list its characters
    // in that order too. Digits are absent, in keeping with the "digits do not move" row, and so
    // are all bytes from 0x80 up.
    for (int c = 1; c < 256; ++c)
        if (qk::IsEnChar(static_cast<unsigned char>(c))) en += char(c);
    EXPECT_EQ(en, "!\"',.?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The letter test is the narrower one: the exclamation mark passes IsEnChar but is no letter.
    EXPECT_FALSE(qk::isABC('!'));
    EXPECT_TRUE(qk::isABC('q'));
}

TEST_F(LabelTest, ColourNamesAndRegisteredHandlerWins) {
    // Names match by exact case and spelling: Gray and grey are unknown and leave the character
    // white and opaque. The transparent entry is white at opacity 178, not invisible.
    struct Named {
        const char* code;
        uint8_t r, g, b, opacity;
    } table[] = {{"red", 255, 0, 0, 255},      {"green", 0, 255, 0, 255},
                 {"blue", 0, 0, 255, 255},     {"white", 255, 255, 255, 255},
                 {"yellow", 255, 255, 0, 255}, {"magenta", 255, 0, 255, 255},
                 {"black", 0, 0, 0, 255},      {"orange", 255, 127, 0, 255},
                 {"gray", 166, 166, 166, 255}, {"transparent", 255, 255, 255, 178},
                 {"Gray", 255, 255, 255, 255}, {"grey", 255, 255, 255, 255}};
    for (const Named& n : table) {
        qkTextLabel* label = qkTextLabel::create((std::string("{") + n.code + "}a").c_str());
        engine::Sprite* a = spriteAt(label, 0, 0);
        EXPECT_EQ(a->getColor(), engine::Color3B(n.r, n.g, n.b)) << n.code;
        EXPECT_EQ(a->getOpacity(), n.opacity) << n.code;
    }

    // Writes down the index it is given for each sprite and paints a colour that no built-in name
    // has, so its work can't be mistaken for theirs.
    struct Recorder : qk::qkTextAction {
        explicit Recorder(std::vector<int>* seen) : m_seen(seen) {}
        void handle(engine::Sprite* sprite, int index) override {
            m_seen->push_back(index);
            sprite->setColor(engine::Color3B(1, 2, 3));
        }
        std::vector<int>* m_seen;
    };
    struct Handler : qk::qkTextLabelDelegate {
        // Each code gets a new action, but all of them write to the one list held by the handler.
        qk::qkTextAction* create(const qk::qkCString&) override { return new Recorder(&seen); }
        std::vector<int> seen;
    };
    auto* handler = new Handler();
    qkTextLabel* label = qkTextLabel::create();
    // Registered under a built-in name on purpose, to show that the handler is asked first.
    label->addTextLabelDelegate("green", handler);
    label->setString("{green}ab{null}c{green}d");
    // The index counts within a run and starts again at each code: a and b get 0 and 1, c has no
    // action after {null}, and d gets 0.
    EXPECT_EQ(handler->seen, std::vector<int>({0, 1, 0}));
    EXPECT_EQ(spriteAt(label, 0, 0)->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(spriteAt(label, 0, 2)->getColor(), engine::Color3B(255, 255, 255));
    label->removeTextLabelDelegate("green");
    label->setString("{green}a");
    // With the handler removed, the built-in green applies again.
    EXPECT_EQ(spriteAt(label, 0, 0)->getColor(), engine::Color3B(0, 255, 0));
    // The test keeps its reference until here because the recorded indices live inside the
    // handler.
    handler->release();
}

TEST_F(LabelTest, HandlerThatMakesNothingKeepsTheRun) {
    struct Nothing : qk::qkTextLabelDelegate {
        qk::qkTextAction* create(const qk::qkCString&) override { return nullptr; }
    };
    auto* nothing = new Nothing();
    qkTextLabel* label = qkTextLabel::create();
    label->addTextLabelDelegate("nothing", nothing);
    // The test gives up its reference before the handler is used, so the label's registration must
    // hold one of its own.
    nothing->release();
    // The red run applies again, from index 0, after the empty code.
    label->setString("{red}a{nothing}b");
    EXPECT_EQ(spriteAt(label, 0, 1)->getColor(), engine::Color3B(255, 0, 0));
    label->setString("{nothing}ab");
    EXPECT_EQ(spriteAt(label, 0, 0)->getColor(), engine::Color3B(255, 255, 255));
    // A code that yields no action does not shorten the size: 9 characters of code and 2 of text
    // make 11.
    EXPECT_EQ(label->getTextSize(), 11);
}

TEST_F(LabelTest, RedLineAboveWhiteLineInPixels) {
    qkTextLabel* label = qkTextLabel::create("{red}ab\n{null}cd");
    // With the anchor in the corner, the position (2, 2) is the bottom left of the 12 x 24 text.
    label->setAnchorPoint(engine::Point(0, 0));
    label->setPosition(engine::Point(2, 2));
    label->visit();
    // Line 1 covers y 14..26, line 2 y 2..14 (12 high each), x 2..14.
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(5, 20)));
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(11, 20)));
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(5, 8)));
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(11, 8)));
    // The text ends at x 14, so this pixel must still be the cleared background.
    EXPECT_TRUE(gltest::near(0x00000000, pixel(20, 8)));
}

TEST_F(LabelTest, LabelColourCascadesToCharacters) {
    qkTextLabel* label = qkTextLabel::create("ab");
    // Set on the label and not on the characters; the displayed values checked below are the ones
    // that include what a parent passes down.
    label->setColor(engine::Color3B(0, 0, 255));
    label->setOpacity(128);
    EXPECT_EQ(spriteAt(label, 0, 0)->getDisplayedColor(), engine::Color3B(0, 0, 255));
    EXPECT_EQ(spriteAt(label, 0, 0)->getDisplayedOpacity(), 128);
    label->setString("cd");  // new sprites take the label's colour at once
    EXPECT_EQ(spriteAt(label, 0, 1)->getDisplayedColor(), engine::Color3B(0, 0, 255));
    EXPECT_EQ(spriteAt(label, 0, 1)->getDisplayedOpacity(), 128);
}

TEST_F(LabelTest, FastRenderNeverRendersTheUnsizedContainer) {
    qkTextLabel* label = qkTextLabel::create("ab");
    // The flag is stored, but the characters stay visible as nodes and the label gets no texture
    // of its own.
    label->setUseFastRender(true);
    EXPECT_TRUE(label->isUseFastRender());
    EXPECT_TRUE(label->getCharacterContainer()->isVisible());
    EXPECT_EQ(label->getTexture(), nullptr);
}

}  // namespace
