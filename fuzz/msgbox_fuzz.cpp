// The message-box templates of a downloaded MsgBox.ini: the bytes become the
// file, then boxes of its first templates (up to kTemplates) are built over a
// running scene with the sample layout's sections, drawn once and closed, and
// one reward box lists resources through the first template.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GLFuzzSupport.h"
#include "IniFuzzSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "engine/text/FontRenderer.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/text/MyIni.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"

namespace {

constexpr const char* kLayoutFile = "ini/ui_element.ini";
constexpr size_t kTemplates = 6;
// The sections the templates may name: a picture, a text and a button.
constexpr const char kLayout[] =
    "[MsgBoxBg]\nNodeType=1\nValue=pic/a.png\nx=32\ny=32\nAnchorType=5\n"
    "[MsgBoxText]\nNodeType=2\nx=8\ny=8\n"
    "[MsgBoxOk]\nNodeType=4\nNormalImage=pic/a.png\nx=4\ny=4\n";

// Made once: the layout file and a running scene serve every run.
struct World {
    World() {
        fuzzsupport::GLStage::forInput(kLayoutFile, reinterpret_cast<const uint8_t*>(kLayout), sizeof kLayout - 1,
                                       {"pic/a.png"}, 8, 8);
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        engine::Director::getInstance()->step(0);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    fuzzsupport::RunScope run;
    if (!fuzzsupport::GLStage::forInput(kelvo::ConfirmLayer::kMsgBoxIni, data, size, {}, 8, 8)) return 0;
    engine::FontRenderer::setGlyphSource(engine::FontRenderer::renderBoxFont);
    CIniMgr::GetInstance()->Reload(kLayoutFile);
    const std::vector<std::string> names = fuzzsupport::reloadedSections(kelvo::ConfirmLayer::kMsgBoxIni, kTemplates);
    kelvo::UIMgr* mgr = kelvo::UIMgr::GetInstance();
    for (const std::string& name : names) kelvo::MsgBox(name.c_str(), 21, "%s%n text", "extra", 0, nullptr);
    if (!names.empty()) kelvo::PopRewardMsgBox(names[0].c_str(), true, 21, "1:5;4:101:2;5:201:1", "won", nullptr);
    engine::Director::getInstance()->step(1.0f / 60);
    mgr->CloseMsgBox(nullptr, -1);
    engine::Director::getInstance()->step(0);
    mgr->ForgetRecorded();
    stubs::resetJournal();
    return 0;
}
