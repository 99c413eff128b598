// The UI manager's box registry and texture packs: the filters, one close of
// two boxes of a template (one of them ending the other while it closes),
// a box leaving the registry when it goes, and packs numbered until the
// first missing file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "actor/qkSpriteFrameCacheLoader.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/ui/UIMgr.h"
#include "support/TestSupport.h"

using kelvo::ConfirmLayer;
using kelvo::UIMgr;

namespace {

// The tests drive the box registry and pack list of the shared UI manager. Each box here registers
// while it is built, opens without an action, and finishes its close inside the close call, so
// results can be read right after it. A box may also own one reference to a partner and drop it
// while closing, which makes one box end another in the middle of a group close. The pack test
// writes numbered plist files into scoped folders and asks the loader which of them were taken.
// Both tests need the draw context and return early without it.
class Box : public ConfirmLayer {
public:
    Box(const char* templateName, int action) : ConfirmLayer(templateName, action, 0, nullptr, nullptr, nullptr) {}
    // Registered from construction.
    static Box* make(const char* templateName, int action) {
        // The autorelease gives away the reference from new, so after the pool drains a box lives
        // on only if something else has retained it. The first test relies on this to leave the
        // second box to its partner.
        auto* box = new Box(templateName, action);
        box->init();
        box->autorelease();
        return box;
    }
    void runOpenAction() override {}
    void runCloseAction() override { realClose(); }
    void realClose() override {
        // The base close runs first, while the partner still exists. Clearing the pointer
        // afterwards keeps a repeated close from releasing the same reference twice.
        ConfirmLayer::realClose();
        if (partner) partner->release();  // its last reference
        partner = nullptr;
    }
    Box* partner = nullptr;
};

class BoxRegistryTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        // A scene has to be running before the boxes open, and the step of zero seconds lets the
        // director take it up without any time passing.
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        engine::Director::getInstance()->step(0);
    }
    static std::vector<ConfirmLayer*> get(const char* name, int action) {
        return UIMgr::GetInstance()->GetMsgBox(name, action);
    }
    testsupport::ScopedFileFolders m_folders;
};

}  // namespace

TEST_F(BoxRegistryTest, FiltersCloseAndLeaving) {
    if (!m_context) return;
    UIMgr* ui = UIMgr::GetInstance();
    Box* first = Box::make("ConfirmLayer", 14);
    Box* second = Box::make("ConfirmLayer", 21);
    Box* other = Box::make("SingleBtn", 14);
    for (Box* box : {first, other}) box->open(true, false);
    // The second one is held by nothing but the first box.
    second->retain();
    engine::AutoreleasePool::current().drain();
    first->partner = second;
    // A null name and an action of -1 match everything, and the list keeps the order of
    // construction. With actions 14, 21 and 14, asking for 14 gives the first and third box.
    EXPECT_EQ((std::vector<ConfirmLayer*>{first, second, other}), get(nullptr, -1));
    EXPECT_EQ((std::vector<ConfirmLayer*>{first, second}), get("ConfirmLayer", -1));
    EXPECT_EQ((std::vector<ConfirmLayer*>{first, other}), get(nullptr, 14));
    EXPECT_EQ((std::vector<ConfirmLayer*>{other}), get("SingleBtn", 14));
    EXPECT_TRUE(get("Confirm", -1).empty()) << "the whole name, byte for byte";
    EXPECT_FALSE(ui->IsMsgBoxExist(nullptr, 99));
    EXPECT_TRUE(ui->IsMsgBoxExist("SingleBtn", -1));

    // The first box's close drops the last reference to the second, which
    // is on the list being closed: it stays alive until its own turn.
    first->retain();
    ui->CloseMsgBox("ConfirmLayer", -1);
    EXPECT_FALSE(first->isOpened());
    first->release();
    EXPECT_EQ((std::vector<ConfirmLayer*>{other}), get(nullptr, -1)) << "the two are gone with their boxes";
    EXPECT_TRUE(other->isOpened());

    other->retain();
    other->close(true);
    EXPECT_EQ(1u, get(nullptr, -1).size()) << "closed, still registered while it lives";
    // The result tells whether the box was on the list, so the repeated call gives false.
    EXPECT_TRUE(ui->UnregisterMsgBox(other));
    EXPECT_FALSE(ui->UnregisterMsgBox(other));
    other->release();
    EXPECT_TRUE(get(nullptr, -1).empty());
}

TEST_F(BoxRegistryTest, PacksNumberedUntilTheFirstMissingFile) {
    if (!m_context) return;
    const std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
        "</dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></plist>\n";
    for (const char* name : {"pic_pack/fight_scene__1.plist", "pic_pack/fight_scene__2.plist",
                             "pic_pack/fight_scene__4.plist", "pic_pack/plain__2.plist"})
        shelltest::putFile(m_folders.resources(), name, plist);
    // Cached lookups are dropped so that the files just written are found, and the loader is
    // emptied so that isLoaded speaks of this test's loading alone.
    engine::FileUtils::shared().purgeCachedEntries();
    qk::qkSpriteFrameCacheLoader::clear();
    UIMgr* ui = UIMgr::GetInstance();
    // The manager outlives a test and may already hold packs, so the new entries are looked up
    // relative to the old count.
    const size_t before = ui->GetTexturePacks().size();
    // The directory part is cut off: this is stored as fight_scene, and its files are then sought
    // under pic_pack with two underscores and a number.
    ui->AddTexturePackDir("pic_puzzle/fight_scene");
    ui->AddTexturePackDir("plain");
    ASSERT_EQ(before + 2, ui->GetTexturePacks().size());
    EXPECT_EQ("fight_scene", ui->GetTexturePacks()[before]);
    EXPECT_EQ("plain", ui->GetTexturePacks()[before + 1]);
    ui->LoadTexturePacks();
    EXPECT_TRUE(qk::qkSpriteFrameCacheLoader::isLoaded("pic_pack/fight_scene__1.plist"));
    EXPECT_TRUE(qk::qkSpriteFrameCacheLoader::isLoaded("pic_pack/fight_scene__2.plist"));
    EXPECT_FALSE(qk::qkSpriteFrameCacheLoader::isLoaded("pic_pack/fight_scene__4.plist")) << "after the gap at 3";
    EXPECT_FALSE(qk::qkSpriteFrameCacheLoader::isLoaded("pic_pack/plain__2.plist")) << "no file 1";
    qk::qkSpriteFrameCacheLoader::clear();
}
