/*
 * Checks which card a HeroStorage holder picks up and how long it keeps it. Without an argument,
 * create() follows the detail id and kind set on the game singleton; with an id it takes that card
 * from the storage. cardOf() reads through the holder and gives an empty card when there is no
 * holder or no card in it. The cards in the different sources have different levels, so the level
 * tells where a card came from.
 */
#include <gtest/gtest.h>

#include "Classes/net/NetJson.h"
#include "Classes/shell/SingletonHolders.h"
#include "engine/base/AutoreleasePool.h"
#include "hero/HeroStorage.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"

namespace {

using kelvo::BagDB;
using kelvo::HeroStorage;
using netjson::parse;

class HeroStorageHolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        kelvo::GameSingleton::purgeGameSingleton();
        kelvo::HeroDB* row = kelvo::HeroDB::create();
        row->id = 101;
        row->name = "knight";
        shelltest::freshHeroLib().AddHeroInfo(101, row);
        shelltest::freshHeroStorageLib().AddHeroes(parse(R"([{"id": 7, "hero_id": 101, "level": 12}])"));
        shelltest::freshSupportBag().AddSupportHeroes(parse(R"([{"id": 3, "hero_id": 101, "level": 9}])"));
    }
    void TearDown() override {
        // The pool is drained first so that waiting holders release their cards before the
        // singleton goes, and again for whatever the purge itself left there.
        engine::AutoreleasePool::current().drain();
        kelvo::GameSingleton::purgeGameSingleton();
        engine::AutoreleasePool::current().drain();
    }
    static kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }
    stubs::ScopedJournal m_journal;
};

TEST_F(HeroStorageHolderTest, SourceKinds) {
    BagDB gallery;
    gallery.level = 33;
    struct Case {
        const char* name;
        int id, kind;
        bool selectSupport, galleryHero;
        bool holder;
        int level;  // of the card held; 0 for an empty holder
    };
    // The row with no support hero selected has to come before the one that selects hero 3,
    // because the loop never undoes the selection.
    const Case cases[] = {
        {"storage card", 7, 0, false, false, true, 12},
        {"storage, no such card", 8, 0, false, false, true, 0},
        {"support bag, none selected", 7, 1, false, false, true, 0},
        {"support hero selected", 7, 1, true, false, true, 9},
        {"gallery hero", 7, 2, false, true, true, 33},
        {"gallery, none chosen", 7, 2, false, false, true, 0},
        {"another kind", 7, 3, false, true, false, 0},
        {"a negative kind", 7, -1, false, false, false, 0},
    };
    for (const Case& c : cases) {
        game()->SetDetailId(c.id, c.kind);
        if (c.selectSupport) game()->getSupportBag()->SetSelectHero(3);
        // Answered anew in each round, so a gallery hero from one row does not carry over to the
        // next.
        stubs::setAnswer("CGalleryMgr::GetSelectBagDB", c.galleryHero ? static_cast<void*>(&gallery) : nullptr);
        HeroStorage* holder = HeroStorage::create();
        EXPECT_EQ(c.holder, holder != nullptr) << c.name;
        EXPECT_EQ(c.level != 0, holder && holder->getCard()) << c.name;
        EXPECT_EQ(c.level, HeroStorage::cardOf(holder).level) << c.name;
        engine::AutoreleasePool::current().drain();
    }
}

TEST_F(HeroStorageHolderTest, HolderKeepsItsCardUntilItGoes) {
    BagDB* card = game()->getHeroStorageLib()->getHeroFromStorage("7");
    ASSERT_NE(nullptr, card);
    const unsigned before = card->retainCount();
    HeroStorage* holder = HeroStorage::create(7);
    EXPECT_EQ(card, holder->getCard());
    EXPECT_EQ(before + 1, card->retainCount());
    // With this count of its own, the holder survives the drain, which takes away the pool's, and
    // exactly one is left.
    holder->retain();
    engine::AutoreleasePool::current().drain();  // autoreleased: the pool's count goes
    EXPECT_EQ(1u, holder->retainCount());
    // The card outlives its removal from the storage while held.
    shelltest::freshHeroStorageLib();
    EXPECT_EQ(12, HeroStorage::cardOf(holder).level);
    holder->release();
}

TEST(HeroStorageEmpty, NoHolderReadsAsEmptyCard) {
    const BagDB& card = HeroStorage::cardOf(nullptr);
    EXPECT_EQ(0, card.id);
    EXPECT_EQ(0, card.level);
    EXPECT_EQ(0, card.heroDB.id);
    EXPECT_EQ("", card.heroDB.name);
}

}  // namespace
