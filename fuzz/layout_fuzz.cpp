// The layout language of a downloaded ui_element.ini: the bytes become the
// file in a temporary resource folder, then screens are built from it in the
// offscreen GL context the drawing tests use: every section by name (up to
// kSections of them), chains of two, placement options and "@" nodes, and
// the table, scroll and edit views that only code reaches.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GLFuzzSupport.h"
#include "engine/scene/Node.h"
#include "engine/services/FileUtils.h"
#include "engine/text/FontRenderer.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/MyEditBox.h"
#include "shell/text/MyIni.h"
#include "shell/ui/QMyScrollView.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"
#include "ui/qkTableView.h"

namespace {

constexpr const char* kFile = "ini/ui_element.ini";
// Each build may make 10,000 nodes; a handful of builds per input keeps a
// run well inside the time limit.
constexpr size_t kSections = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    // The two pictures the seeds name.
    if (!fuzzsupport::GLStage::forInput(kFile, data, size, {"pic/a.png", "pic/digits.png"}, 20, 20)) return 0;
    // Box glyphs: the layout language is under test, not the font engine.
    engine::FontRenderer::setGlyphSource(engine::FontRenderer::renderBoxFont);
    engine::FileUtils::shared().purgeCachedEntries();
    CIniMgr* inis = CIniMgr::GetInstance();
    inis->Reload(kFile);
    kelvo::UIMgr* mgr = kelvo::UIMgr::GetInstance();
    mgr->IsConfigExist("any");  // loads the file

    std::vector<std::string> names;
    for (const auto& section : inis->GetIni(kFile).GetData()) {
        if (names.size() == kSections) break;
        names.push_back(section.first);
    }
    engine::Node* root = engine::Node::create();
    root->setContentSize(engine::Size(100, 50));
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const std::string& next = names[(i + 1) % names.size()];
        switch (i % 3) {
        case 0: root->addChild(mgr->CreateConfigNode(name.c_str())); break;
        case 1: mgr->AddConfigChild(root, (name + " -c -p" + next + "|@" + name + "|@pic/a.png -x3").c_str()); break;
        default: root->addChild(mgr->CreateConfigNode((name + "<" + next).c_str())); break;
        }
    }
    if (!names.empty()) {
        const char* first = names[0].c_str();
        auto add = [root](engine::Node* node) {
            if (node) root->addChild(node);
        };
        add(mgr->CreateConfigTableView(first, nullptr, names.size() % 2 == 0));
        add(mgr->CreateConfigScrollView(first));
        add(mgr->CreateConfigMyEditBox(first));
        add(mgr->CreateConfigDictImage(first));
    }
    // As a screen leaves the stage: lights schedule updates, and the scheduler
    // holds what it updates.
    root->cleanup();
    // Glyphs are cached by character and size, which the input chooses:
    // forget them with the registry, so that memory stays flat over a long run.
    mgr->ForgetRecorded();
    qk::qkTextAtlasCache::purgeShareTextAtlasCache();
    return 0;
}
