/*
 * Builds a tip node with a boss's labels and switches its visibility by touch. BindFocusNode
 * records the sensitive rectangle, BindInfo adds the content and leaves the tip hidden, and the
 * two touch methods then only show and hide what was built.
 */
#include "shell/ResourceInfoBossTip.h"

#include "engine/input/Touch.h"
#include "fight/model/FightMgr.h"
#include "net/data/SkillTree.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

const char* text(const char* id) { return CStringMgr::Instance()->GetStr(id); }

void addLabel(engine::Node* content, const char* section, const std::string& shown) {
    if (qk::qkTextLabel* label = UIMgr::GetInstance()->CreateConfigTextLabel(section, shown.c_str()))
        content->addChild(label);
}

}  // namespace

// The tip is handed out autoreleased, so the caller must add it to a parent or retain it to keep
// it.
MONSTER_INFO_TIP* MONSTER_INFO_TIP::create() {
    auto* tip = new MONSTER_INFO_TIP();
    if (!tip->init()) {
        delete tip;
        return nullptr;
    }
    tip->autorelease();
    return tip;
}

void MONSTER_INFO_TIP::BindFocusNode(engine::Node* node) {
    if (!node) return;
    // The rectangle is a snapshot: when the node moves or changes size later, it has to be bound
    // again.
    m_focus.origin = node->convertToWorldSpace(engine::Point(0, 0));
    m_focus.size = node->getContentSize();
}

// Adds its content without removing what an earlier call added, so bind one boss per tip.
void MONSTER_INFO_TIP::BindInfo(const MONSTER_TIP_INFO& info) {
    engine::Node* content = UIMgr::GetInstance()->CreateConfigNode("SelectGate_BossInfoBg");
    // Names and descriptions come from tables: they are only arguments.
    const skillConfig* skill = CFightMgr::GetSkillConfig(info.skillId);
    // With no skill row for the id, fixed texts stand in, so the name and description labels are
    // still requested.
    const std::string skillName = skill ? skill->skill_name : text("STR_LEADER_SKILL_NAME_NULL");
    const std::string skillDes = skill ? skill->skill_des : text("STR_MONSTER_NO_SKILL_DEFAULT_DEC");
    addLabel(content, "SelectGate_BossName", FormatDataText(text("STR_SELECT_BOSS_SKILL_NAME"), info.name));
    addLabel(content, "SelectGate_BossFY", FormatDataText(text("STR_MONSTER_DEF_NO_CHANGE"), info.def));
    addLabel(content, "SelectGate_BossSkillName", FormatDataText(text("STR_MONSTER_FIGHT_SKILL_NAME"), skillName));
    addLabel(content, "SelectGate_BossSkillEffect", FormatDataText(text("STR_MONSTER_FIGHT_SKILL_DEC"), skillDes));
    addChild(content);
    setVisible(false);
}

bool MONSTER_INFO_TIP::OnTouchBegan(engine::Touch* touch) {
    if (!touch) return false;
    // The rectangle is in world coordinates, and so is the touch.
    if (!m_focus.containsPoint(touch->getLocation())) return false;
    setVisible(true);
    return true;
}

// Hides the tip wherever the touch ended.
void MONSTER_INFO_TIP::OnTouchEnded() {
    if (isVisible()) setVisible(false);
}

}  // namespace kelvo
