// The waiting layer's overlay on a 640 x 1136 frame (a tall phone: the
// 640 x 960 layout centred, bars above and below): half-dark black blended
// with (1, 771) over the whole window, lace bars included.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Classes/shell/ui/LayerTestSupport.h"
#include "Classes/shell/ui/WaitingTestSupport.h"
#include "engine/gl/GLStateCache.h"
#include "engine/scene/Director.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/ui/QMyScene.h"
#include "shell/ui/UIMgr.h"

using kelvo::CWaitingMgr;

namespace {

// Draws one scene three times, before a request, while it is pending and after its reply, and
// counts the pixels that miss the expected grey. SetUp writes the resource files and makes the
// context before it releases the waiting manager, so that the test's GetInstance() starts with a
// new one. Without a context the test returns at once.
constexpr int kWidth = 640;
constexpr int kHeight = 1136;

class Scene : public kelvo::QMyScene {
public:
    static Scene* make() {
        auto* scene = new Scene();
        scene->init();
        scene->autorelease();
        scene->OnInit();
        return scene;
    }
};

class WaitingOverlayTest : public layertest::LayerTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        waittest::writeFiles(m_folders.resources());
        if (!makeContext(kWidth, kHeight, 1)) return;
        CWaitingMgr::Release();
    }
    void TearDown() override {
        CWaitingMgr::Release();
        kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
        waittest::reload();
        drawtest::DrawTest::TearDown();
    }
    // Pixels of the frame whose colour channels are not within 2 of value.
    int pixelsOff(engine::Node* root, int value) {
        // Black blended over white leaves about 255 / 2 = 127; over a black frame, shown and
        // hidden would look the same.
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit();
        std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glClearColor(0, 0, 0, 0);
        int off = 0;
        // Alpha is left out, and a pixel counts once however many channels miss. For 127 the
        // accepted range is 125 to 129, for 255 in effect 253 to 255.
        for (size_t i = 0; i < rgba.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (rgba[i + c] < value - 2 || rgba[i + c] > value + 2) {
                    ++off;
                    break;
                }
        return off;
    }
};

}  // namespace

TEST_F(WaitingOverlayTest, WhiteBecomesHalfGreyOverTheWholeWindow) {
    if (!m_context) return;
    CWaitingMgr* waiting = CWaitingMgr::GetInstance();
    Scene* scene = runStable(Scene::make());
    // The layer hangs in the centred 640 x 960 layout, so the bars, (1136 - 960) / 2 = 88 rows
    // each, darken only if it draws beyond that area.
    ASSERT_EQ(scene->GetLayoutNode(), waittest::layer()->getParent());
    EXPECT_EQ(0, pixelsOff(scene, 255)) << "hidden";
    waiting->onRequestedMsg(1);
    EXPECT_EQ(0, pixelsOff(scene, 127)) << "shown";
    waiting->onResponsedMsg(1);
    EXPECT_EQ(0, pixelsOff(scene, 255)) << "hidden again";
}
