// Resource icons: the picture, the sections and the count text of each
// resource type, large amounts, fragments against the pieces their hero
// needs, and the amount written inside the picture.
#include <gtest/gtest.h>

#include <string>

#include "Classes/shell/ResourceTestSupport.h"
#include "shell/ResourceInfo.h"

namespace {

using restest::Lines;

// Takes over the pictures, layout, texts and tables of ResourceTest: hero 201 with 10 pieces
// needed, material 101, and the fragments 201 and 202, of which 202 has no hero row.
class ResourceNodeTest : public restest::ResourceTest {};

// Types 4 and 5 look the id up, among the materials and the heroes, so an unknown id such as 999
// gives an empty name. The other types with a picture are asked with id 0.
TEST_F(ResourceNodeTest, PicturesByType) {
    if (!m_context) return;
    const struct {
        int type, id;
        const char* picture;
    } cases[] = {
        {1, 0, "gold.png"}, {2, 0, "lumosoul.png"},
        {3, 0, ""},         {4, 101, "mat.png"},
        {4, 999, ""},       {5, 201, "face.png"},
        {5, 999, ""},       {6, 0, "rmb.png"},
        {7, 0, "bag.png"},  {8, 0, ""},
        {9, 0, ""},         {-1, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.picture, kelvo::GetResourceImageName(c.type, c.id)) << c.type << ":" << c.id;
}

// Each text reads type:id:amount. Types 1 and 2 shorten large amounts by whole ten thousands, so
// 12345 becomes GX1 and 25000 becomes MX2, while 9999 is written out and material 101 keeps
// M12345. An amount of 0 leaves the count label out. A fragment switches to the FragmentNum_Enough
// section at 10 pieces, and fragment 202, whose hero is unknown, is drawn as a plain material.
TEST_F(ResourceNodeTest, IconsByTypeAndAmount) {
    if (!m_context) return;
    const struct {
        const char* text;
        bool heroTable;
        Lines node;  // empty: null
    } cases[] = {
        {"1:0:-5", true, {"Icon[cell.png]", "ResourceImg[gold.png]", "ResourceNum: G-5"}},
        {"1:0:9999", true, {"Icon[cell.png]", "ResourceImg[gold.png]", "ResourceNum: G9999"}},
        {"1:0:12345", true, {"Icon[cell.png]", "ResourceImg[gold.png]", "ResourceNum: GX1"}},
        {"2:0:20000", true, {"Icon[cell.png]", "ResourceImg[lumosoul.png]", "ResourceNum: MX2"}},
        {"2:0:25000", true, {"Icon[cell.png]", "ResourceImg[lumosoul.png]", "ResourceNum: MX2"}},
        {"1:0:0", true, {"Icon[cell.png]", "ResourceImg[gold.png]"}},
        {"3:0:4", true, {"Icon[cell.png]", "ResourceImg", "ResourceNum: "}},
        {"4:101:12345", true, {"Icon[cell.png]", "ResourceImg[mat.png]", "ResourceNum: M12345"}},
        {"6:0:7", true, {"Icon[cell.png]", "ResourceImg[rmb.png]", "ResourceNum: M7"}},
        {"7:0:2", true, {"Icon[cell.png]", "ResourceImg[bag.png]", "ResourceNum: "}},
        {"8:0:30", true, {"Icon[cell.png]", "MailItemEnergy[energy1.png]", "ResourceNum: 30"}},
        // A hero card: its face; the card text "%s%n" does not fit and stands.
        {"5:201:1",
         true,
         {"Icon[charabg_3.png]", "[face.png]", "[charabg_icon3.png]", "HeroFace_Bottom[charabgadd_3.png]",
          "ResourceNum: %s%n"}},
        {"5:201:0", true, {"Icon[charabg_3.png]", "[face.png]", "[charabg_icon3.png]"}},
        // An empty hero table: like an unknown hero.
        {"5:201:1", false, {"Icon[cell.png]", "ResourceImg", "ResourceNum: %s%n"}},
        {"5:999:1", true, {"Icon[cell.png]", "ResourceImg", "ResourceNum: %s%n"}},
        // Fragments: above, at and below the 10 pieces their hero needs.
        {"4:201:11",
         true,
         {"Icon[heroBack.png]", "[face.png]", "[piece3.png]", "HeroFace_Bottom[heroBack_2.png]",
          "FragmentNum_Enough: M11"}},
        {"4:201:10",
         true,
         {"Icon[heroBack.png]", "[face.png]", "[piece3.png]", "HeroFace_Bottom[heroBack_2.png]",
          "FragmentNum_Enough: M10"}},
        {"4:201:9",
         true,
         {"Icon[heroBack.png]", "[face.png]", "[piece3.png]", "HeroFace_Bottom[heroBack_2.png]", "ResourceNum: M9"}},
        {"4:202:3", true, {"Icon[cell.png]", "ResourceImg[mat.png]", "ResourceNum: M3"}},
    };
    for (const auto& c : cases) {
        // No table: the singleton's, without the hero's row.
        if (c.heroTable) {
            // The tables are shared by the whole loop. They are filled again for each case because
            // a case without the hero table empties the heroes, and the fragment cases after it
            // need hero 201 back. The materials are emptied first so that their rows are not added
            // on top of the old ones.
            shelltest::freshCardMaterial();
            fillTables();
        } else {
            // Only the heroes are emptied; the material rows of the case before stay in place.
            shelltest::freshHeroLib();
        }
        engine::Node* node = kelvo::CreateResourceNode(c.text, "Icon");
        EXPECT_EQ(c.node, node ? restest::describe(node) : Lines{}) << c.text << (c.heroTable ? "" : " no table");
    }
    // The cast chooses the overload that takes a record, since a bare nullptr would fit the text
    // parameter as well.
    EXPECT_EQ(nullptr, kelvo::CreateResourceNode(static_cast<const kelvo::RESOUCRE_INFO*>(nullptr), "Icon"));
    const kelvo::RESOUCRE_INFO gold{1, 0, 3};
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Lines{"Icon[cell.png]", "ResourceImg[gold.png]", "ResourceNum: G3"}),
              restest::describe(kelvo::CreateResourceNode(&gold, "Icon")));
}

// The short form is expected here only for an even multiple: 20000 gives AX2, but 25000 is written
// out as A25000, unlike the MX2 of the icon test.
TEST_F(ResourceNodeTest, AmountInsideThePicture) {
    if (!m_context) return;
    const struct {
        kelvo::RESOUCRE_INFO info;
        Lines node;
        // The node's own position, then the label's position within the node. For the fragment
        // both move by opposite amounts, and the sums agree: 100 + 5 and 147 - 42 are both 105.
        engine::Point at, label;
    } cases[] = {
        {{1, 0, 20000}, {"Cell[gold.png]", "ResourceInNum: AX2"}, {100, 100}, {5, 5}},
        {{1, 0, 25000}, {"Cell[gold.png]", "ResourceInNum: A25000"}, {100, 100}, {5, 5}},
        {{1, 0, 9999}, {"Cell[gold.png]", "ResourceInNum: A9999"}, {100, 100}, {5, 5}},
        {{4, 101, 3}, {"Cell[mat.png]", "ResourceInNum: A3"}, {100, 100}, {5, 5}},
        // A fragment: the face on the section's own picture, both moved.
        {{4, 201, 3}, {"ResourceInNum: A3", "Cell[cell.png]", "[face.png]", "[piece3.png]"}, {147, 147}, {-42, -42}},
    };
    for (const auto& c : cases) {
        engine::Node* node = kelvo::CreateAmountInResourceNode(&c.info, "Cell");
        ASSERT_NE(nullptr, node);
        // The lines follow the order in which the nodes were made, so the fragment's label, made
        // before its picture, comes first.
        EXPECT_EQ(c.node, restest::describe(node)) << c.info.type << ":" << c.info.id << ":" << c.info.amount;
        EXPECT_EQ(c.at, node->getPosition()) << c.info.type << ":" << c.info.id;
        qk::qkTextLabel* label = nullptr;
        // The label's place among the children differs between plain icons and fragments, so it is
        // found by its type; if there were several, the last would win.
        for (unsigned i = 0; i < node->getChildrenCount(); ++i)
            if (auto* found =
                    dynamic_cast<qk::qkTextLabel*>(static_cast<engine::Node*>(node->getChildren()->objectAtIndex(i))))
                label = found;
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(c.label, label->getPosition()) << c.info.type << ":" << c.info.id;
    }
    EXPECT_EQ(nullptr, kelvo::CreateAmountInResourceNode(nullptr, "Cell"));
}

}  // namespace
