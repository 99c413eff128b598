/*
 * Checks how the agreement text is cut into paragraphs and how the dialog stacks them in its
 * scroll view. The first test calls the splitting function on a table of strings and needs no
 * screen. The dialog tests go through openWith, which writes the text to the resource file, enters
 * scene 17 and opens the dialog; they then read back labels, heights, offsets and the journal.
 * These tests return at once when the fixture has no context.
 */
#include "net/AgreementLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/screens/ScreenTestSupport.h"
#include "engine/input/ScrollView.h"
#include "text/qkTextLabel.h"

namespace {

using Lines = std::vector<std::string>;

TEST(AgreementLayer, ParagraphsAreTheNonEmptyLines) {
    struct Row {
        const char* name;
        std::string text;
        Lines paragraphs;
    } rows[] = {
        {"empty file", "", {}},
        {"only line feeds", "\n\n\n", {}},
        {"empty lines dropped", "\nfirst\n\n\nsecond\n", {"first", "second"}},
        {"CR LF ends", "first\r\n\r\nsecond\r\n", {"first", "second"}},
        {"a lone CR line", "\r\nfirst", {"first"}},
        {"inner CR kept", "a\rb\n", {"a\rb"}},
        {"no final line feed", "one", {"one"}},
    };
    for (const Row& row : rows) EXPECT_EQ(row.paragraphs, kelvo::AgreementParagraphs(row.text)) << row.name;
}

}  // namespace

// ---- the dialog on the offscreen GL context ----

namespace {

// Must equal viewH of Agreement_ScrollView in layout(), since the stacking test uses it as the top
// edge of the view.
constexpr float kViewHeight = 400;

class AgreementDialog : public screentest::ScreenTest {
protected:
    std::string layout() const override {
        return "[AgreementLayer]\n"
               "[Agreement_Ok]\nNodeType=4\nValue=pic/ok.png\nx=220\ny=100\nAnchorType=5\n"
               "[Agreement_Cancel]\nNodeType=4\nValue=pic/cancel.png\nx=420\ny=100\nAnchorType=5\n"
               "[Agreement_ScrollView]\nNodeType=9\nx=20\ny=200\nviewW=600\nviewH=400\n"
               "[Agreement_Paragraph]\nNodeType=2\nx=0\ny=0\nAnchorType=7\nWidth=600\n";
    }
    std::vector<Picture> pictures() const override {
        return {{"pic/ok.png", 0x22, 0xAA, 0x44, 80, 60}, {"pic/cancel.png", 0x88, 0x22, 0x22, 80, 60}};
    }
    // The file entries are purged between the write and the create, so a lookup cached before the
    // write cannot answer for the new text. Returns null when the dialog cannot be created, which
    // the callers assert on.
    kelvo::AgreementLayer* openWith(const std::string& text) {
        shelltest::putFile(m_folders.resources(), kelvo::AgreementScrollLayer::kFile, text);
        engine::FileUtils::shared().purgeCachedEntries();
        enter(17);
        kelvo::AgreementLayer* dialog = kelvo::AgreementLayer::create();
        if (dialog) dialog->open(true, false);
        step(0);
        return dialog;
    }
    // The order is the one named() returns, and the stacking test reads it as top to bottom. Nodes
    // of that name that are not text labels are left out.
    std::vector<qk::qkTextLabel*> paragraphs(kelvo::AgreementLayer* dialog) {
        std::vector<qk::qkTextLabel*> out;
        for (engine::Node* node : named(dialog, "Agreement_Paragraph"))
            if (auto* label = dynamic_cast<qk::qkTextLabel*>(node)) out.push_back(label);
        return out;
    }
    // Stands in for scene 17, which openWith enters, and as a member lasts through the whole test.
    navtest::StandIns<17> m_world;
};

TEST_F(AgreementDialog, AnEmptyFileHasNoParagraphAndNoHeight) {
    if (!m_context) return;
    kelvo::AgreementLayer* dialog = openWith("");
    ASSERT_NE(nullptr, dialog);
    ASSERT_NE(nullptr, dialog->GetTextLayer());
    EXPECT_EQ(0, dialog->GetTextLayer()->GetTextHeight());
    EXPECT_TRUE(paragraphs(dialog).empty());
    EXPECT_EQ(0.0f, dialog->GetTextLayer()->getScrollView()->getContentSize().height);
}

TEST_F(AgreementDialog, ParagraphsStackFromTheTopWithTheFirstInView) {
    if (!m_context) return;
    // Blank lines of both kinds, CR LF and bare line feed, stand before, between and after the
    // words, and three paragraphs must remain.
    kelvo::AgreementLayer* dialog = openWith("\r\nFirst words\r\n\r\n\nSecond words\r\nThird\n\n");
    ASSERT_NE(nullptr, dialog);
    kelvo::AgreementScrollLayer* text = dialog->GetTextLayer();
    ASSERT_NE(nullptr, text);
    const std::vector<qk::qkTextLabel*> labels = paragraphs(dialog);
    ASSERT_EQ(3u, labels.size());
    EXPECT_STREQ("First words", labels[0]->getString());
    EXPECT_STREQ("Second words", labels[1]->getString());
    EXPECT_STREQ("Third", labels[2]->getString());
    int total = 0;
    // The sum is cut to a whole number after each label, not once at the end: two labels 20.5 high
    // give 20 and then 40, not 41.
    for (qk::qkTextLabel* label : labels) total = static_cast<int>(total + label->getContentSize().height);
    ASSERT_GT(total, 0);
    EXPECT_EQ(total, text->GetTextHeight());
    engine::ScrollView* view = text->getScrollView();
    EXPECT_EQ(static_cast<float>(total), view->getContentSize().height);
    // Each label's top where the one above it ends; the first at the top of
    // the view.
    float top = static_cast<float>(total);
    for (qk::qkTextLabel* label : labels) {
        EXPECT_EQ(top, label->getPositionY()) << label->getString();
        // Cut to a whole number as well: a label 20.5 high with its top at 41 puts the next top at
        // 20.
        top = static_cast<float>(static_cast<int>(top - label->getContentSize().height));
    }
    // Offset plus position is the label's place within the view. With a total of 100 the offset
    // has to be 300, and with a total of 1000 it has to be -600.
    EXPECT_EQ(kViewHeight, view->getContentOffset().y + labels[0]->getPositionY());
}

TEST_F(AgreementDialog, BothButtonsOnlyClose) {
    if (!m_context) return;
    for (bool ok : {true, false}) {
        kelvo::AgreementLayer* dialog = openWith("Words\n");
        ASSERT_NE(nullptr, dialog);
        dialog->retain();  // closing lets the stage drop it
        // Cleared after the dialog is open, so the journal checked below holds only what the
        // button itself caused.
        stubs::resetJournal();
        if (ok)
            dialog->OnBtnOk(nullptr);
        else
            dialog->OnBtnCancel(nullptr);
        EXPECT_FALSE(dialog->isOpened()) << ok;
        EXPECT_TRUE(stubs::journal().empty()) << ok;
        dialog->release();
        step(1);
    }
}

}  // namespace
