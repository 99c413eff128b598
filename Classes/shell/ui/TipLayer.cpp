/*
 * Builds a notice from an ini template, shows it and takes it off again. Show creates the layer,
 * whose constructor runs init at once; init hangs one or two labels on the background, and its
 * result is kept in m_bBuilt, which Show checks before putting the layer on screen. From there
 * onEnter starts the timer that ends in AutoClose.
 */
#include "shell/ui/TipLayer.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Macros.h"
#include "shell/platform/GameSound.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

std::string orEmpty(const char* text) { return text ? text : ""; }

// The result may point into the argument, so that string must outlive it; both callers pass the
// layer's own member.
const char* sectionOf(const std::string& templateName) {
    return templateName.empty() ? TipLayer::kDefaultTemplate : templateName.c_str();
}

}  // namespace

// The texts are set before init runs, because init reads them. Inside a constructor the call
// reaches this class's init, not an override in a derived class.
TipLayer::TipLayer(const char* text) : m_strMain(orEmpty(text)) { m_bBuilt = init(); }

TipLayer::TipLayer(const char* templateName, const char* mainText, const char* extraText)
    : m_strTemplate(orEmpty(templateName)), m_strMain(orEmpty(mainText)), m_strExtra(orEmpty(extraText)) {
    m_bBuilt = init();
}

TipLayer::~TipLayer() = default;

bool TipLayer::init() {
    if (!QMyLayer::init()) return false;
    ApplyConfig("TipLayer");
    CIniMgr* ini = CIniMgr::GetInstance();
    const char* section = sectionOf(m_strTemplate);
    const char* bgName = ini->GetValue(kTipIni, section, "Bg", "TipBg");
    engine::Node* bg = UIMgr::GetInstance()->IsConfigExist(bgName) ? AddConfigNode(bgName) : nullptr;
    if (!bg) {
        // Without its background a tip has nothing to hang its texts on.
        engine::log("tip %s: background %s not built", section, bgName ? bgName : "");
        return false;
    }
    const bool extra = !m_strExtra.empty();
    // An extra text also switches the main label's default section; a Msg entry in the template
    // replaces either default.
    AddConfigTextLabel(bg, ini->GetValue(kTipIni, section, "Msg", extra ? "TipTextMain" : "TipText"),
                       m_strMain.c_str());
    if (extra) AddConfigTextLabel(bg, ini->GetValue(kTipIni, section, "MsgExtra", "TipTextExtra"), m_strExtra.c_str());
    return true;
}

void TipLayer::onEnter() {
    QMyLayer::onEnter();
    // Counted from entering, so a tip that had to wait for its scene still gets its full time.
    runAction(engine::Sequence::create(engine::DelayTime::create(kLife),
                                       engine::CallFunc::create([this] { AutoClose(); }), nullptr));
}

void TipLayer::onExit() {
    // A tip leaving early (its scene replaced) must not close itself later.
    stopAllActions();
    QMyLayer::onExit();
}

void TipLayer::AutoClose() { removeFromParent(); }

TipLayer* TipLayer::Show(const char* text) {
    GameSound::PlayGameSound("SOUND_TIP");
    auto* tip = new TipLayer(text);
    tip->autorelease();
    if (!tip->IsBuilt()) return nullptr;
    tip->MakeSureShowMe(false, true);
    return tip;
}

TipLayer* TipLayer::Show(const char* templateName, const char* mainText, const char* extraText) {
    auto* tip = new TipLayer(templateName, mainText, extraText);
    tip->autorelease();
    if (!tip->IsBuilt()) return nullptr;
    // The default is 1, so a template without this entry does not make its tip wait.
    const bool force =
        CIniMgr::GetInstance()->GetValue(kTipIni, sectionOf(tip->GetTemplateName()), "AllowAddToModuleLayer", 1) != 0;
    tip->MakeSureShowMe(false, force);
    return tip;
}

}  // namespace kelvo
