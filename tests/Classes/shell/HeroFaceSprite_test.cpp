// Hero faces drawn: face, frame and bottom of a card and of a fragment (the
// fragment's face 0.7 as wide), the menu item, null arguments; the names
// shown for cards, with the friend who lent a support hero.
#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <string>

#include "Classes/shell/ResourceTestSupport.h"
#include "engine/services/UserDefault.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "shell/HeroFaceSprite.h"
#include "shell/ui/QMyMenu.h"
#include "shop/FriendLib.h"

namespace {

// Expected pixel values, all different, so one probe tells which part lies on top at that point.
constexpr uint32_t kFace = 0x0000FAFF;
constexpr uint32_t kCardBack = 0x282828FF;
constexpr uint32_t kFragmentBack = 0x5A5A5AFF;
constexpr uint32_t kCardFrame = 0xFA00FAFF;
constexpr uint32_t kCardBottom = 0xFA7800FF;
constexpr uint32_t kFragmentBottom = 0x78FAFAFF;

class HeroFaceTest : public restest::ResourceTest {
protected:
    // The face stands at (320, 480) on the 80 x 80 background of "Icon".
    uint32_t at(engine::Node* face, float x, float y) { return probe(face, x, y); }
};

TEST_F(HeroFaceTest, CardAndFragmentDrawn) {
    // Pixels can be read back only with a graphics context; without one the test ends here and
    // does not fail.
    if (!m_context) return;
    const struct {
        const char* name;
        engine::Node* face;
        // Probes: inside both faces, inside the card's face only, frame, bottom.
        uint32_t inner, outer, frame, bottom;
    } cases[] = {
        {"card", kelvo::CreateHeroFaceSprite("Icon", hero(), 1, false), kFace, kFace, kCardFrame, kCardBottom},
        {"fragment", kelvo::CreateHeroFragmentSprite("Icon", hero(), true, nullptr), kFace, kFragmentBack, kFace,
         kFragmentBottom},
        {"card without bottom", kelvo::CreateHeroFaceSprite("Icon", hero(), 0, false), kFace, kFace, kCardFrame,
         kCardBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, c.face);
        // 15 units from the centre on both axes, which the fragment's smaller face still covers.
        EXPECT_TRUE(gltest::near(c.inner, at(c.face, 335, 465)));
        // 25 units to the right of the centre the card's face still covers the point, but the face
        // at 0.7 scale has ended and the fragment's background shows.
        EXPECT_TRUE(gltest::near(c.outer, at(c.face, 345, 465)));
        // The card's frame at the background's origin, anchored at its corner.
        EXPECT_TRUE(gltest::near(c.frame, at(c.face, 300, 460)));
        // 35 units from the centre, 5 inside the background's edge. With bottom 0 nothing covers
        // the background there.
        EXPECT_TRUE(gltest::near(c.bottom, at(c.face, 320, 515)));
    }
    // Outside the face, inside the background.
    EXPECT_TRUE(gltest::near(kCardBack, at(kelvo::CreateHeroFaceSprite("Icon", hero(), 0, false), 355, 515)));
}

TEST_F(HeroFaceTest, FragmentRingCentredAndFaceScaled) {
    if (!m_context) return;
    engine::Node* fragment = kelvo::CreateHeroFragmentSprite("Icon", hero(), false, nullptr);
    ASSERT_NE(nullptr, fragment);
    // Names the background and then its children in order; the two index lookups below rely on the
    // face coming before the ring.
    EXPECT_EQ((restest::Lines{"Icon[heroBack.png]", "[face.png]", "[piece3.png]"}), restest::describe(fragment));
    auto* face = static_cast<engine::Node*>(fragment->getChildren()->objectAtIndex(0));
    auto* ring = static_cast<engine::Node*>(fragment->getChildren()->objectAtIndex(1));
    EXPECT_FLOAT_EQ(0.7f, face->getScale());
    // The middle of the 80 x 80 background. Scaling does not move it, and the ring lands on the
    // same middle only because its anchor is its own centre.
    EXPECT_EQ(engine::Point(40, 40), face->getPosition());
    EXPECT_EQ(engine::Point(40, 40), ring->getPosition());
    EXPECT_EQ(engine::Point(0.5f, 0.5f), ring->getAnchorPoint());
}

TEST_F(HeroFaceTest, MenuItemAndNullArguments) {
    if (!m_context) return;
    kelvo::QMyMenuItemSprite* item = kelvo::CreateHeroFaceMenuItem("FacePlace", hero(), false);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(engine::Point(320, 480), item->getPosition());
    // Only the presence of the face and the frame matters here, not their order or what else the
    // item holds.
    const restest::Lines drawn = restest::describe(item);
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), "[face.png]"));
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), "[charabg_icon3.png]"));

    EXPECT_EQ(nullptr, kelvo::CreateHeroFaceMenuItem("FacePlace", nullptr, false));
    EXPECT_EQ(nullptr, kelvo::CreateHeroFaceSprite("Icon", nullptr, 1, false));
    EXPECT_EQ(nullptr, kelvo::CreateHeroFragmentSprite("Icon", nullptr, true, nullptr));
    engine::Node* plain = engine::Node::create();
    // A null card adds nothing to the parent, and a null parent in the next call must simply be
    // tolerated.
    kelvo::HeroFaceAdd(plain, nullptr, true, nullptr);
    kelvo::HeroFragmentAdd(nullptr, hero(), true, nullptr);
    EXPECT_EQ(0u, plain->getChildrenCount());
}

TEST_F(HeroFaceTest, CardNames) {
    if (!m_context) return;
    // Two kinds of hero: 10011 is shown under a player's name, 10016 under the name in its row.
    for (int id : {10011, 10016}) {
        auto* row = kelvo::HeroDB::create();
        row->id = id;
        row->name = id == 10011 ? "Player hero" : "Plain hero";
        m_heroes.AddHeroInfo(id, row);
    }
    kelvo::SupportBag& support = shelltest::freshSupportBag();
    Json::Value list(Json::arrayValue);
    // Support hero id and the friend who lent it: 70 from friend 5, 71 from friend 9. Both are the
    // player hero.
    for (const auto& s : {std::make_pair(70, 5), std::make_pair(71, 9)}) {
        Json::Value hero;
        hero["id"] = s.first;
        hero["hero_id"] = 10011;
        hero["help_friend_id"] = s.second;
        list.append(hero);
    }
    support.AddSupportHeroes(list);
    // Entries are id:name. Friend 5 is listed twice, so hero 70 gives "Bea" and not "Bob"; friend
    // 9 is missing, so hero 71 has no name to show.
    stubs::setAnswer("FriendLib::GetFriendList", "4:Ann;5:Bob;6:Cy;5:Bea");
    engine::UserDefault::shared().setStringForKey("roleName", "Me");

    // The lent flag matters for the player hero only: the plain hero is marked as lent too and
    // still shows its row's name. A lent card that leads to no friend gives an empty text and
    // falls back neither to "Me" nor to the row.
    const struct {
        const char* name;
        int id, heroId;
        bool lent;
        const char* shown;
    } cases[] = {
        {"own player hero", 1, 10011, false, "Me"},
        {"lent player hero: the last friend that matches", 70, 10011, true, "Bea"},
        {"lent by a friend not on the list", 71, 10011, true, ""},
        {"lent, no such support hero", 72, 10011, true, ""},
        {"plain hero", 2, 10016, true, "Plain hero"},
        {"hero without row", 3, 10099, false, ""},
    };
    for (const auto& c : cases) {
        kelvo::BagDB card;
        card.id = c.id;
        card.hero_id = c.heroId;
        card.isHelper = c.lent;
        EXPECT_EQ(c.shown, kelvo::GetCardName(&card)) << c.name;
    }
    EXPECT_EQ("", kelvo::GetCardName(nullptr));
    // Takes the support hero's id, 70, not the friend's id, 5.
    EXPECT_EQ("Bea", kelvo::GetHelperName(70));
    // Puts an empty hero table in place. The own player hero then has no name although roleName is
    // still set, so the row must exist before the role name is used.
    shelltest::freshHeroLib();  // no rows
    kelvo::BagDB own;
    own.hero_id = 10011;
    EXPECT_EQ("", kelvo::GetCardName(&own)) << "no hero table";
}

}  // namespace
