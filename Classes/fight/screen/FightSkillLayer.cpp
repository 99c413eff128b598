/*
 * Shows a skill's full-screen cut-in: background, particles, caster picture, name and description,
 * each placed by layout entries. create stores skill, picture and side before init, which only
 * lays the masks. The visible parts are built in onEnter, where the side selects most entry names
 * and thereby the flight paths. Every flight is an action sequence on its own node, timed in key
 * frames, while a separate timer on the layer closes it.
 */
#include "fight/screen/FightSkillLayer.h"

#include <cstdio>
#include <vector>

#include "draw/qkShaderSprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Array.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightMgr.h"
#include "net/data/SkillTree.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

// Time from entry to closing. It is independent of the flights, so lengthening a flight does not
// keep the layer open longer.
constexpr float kShowSeconds = 1.6f;

// Fills the numbers into an entry name; a result longer than 95 characters is cut off.
std::string entry(const char* format, int a) {
    char name[96];
    std::snprintf(name, sizeof(name), format, a);
    return name;
}

std::string entry(const char* format, int a, int b) {
    char name[96];
    std::snprintf(name, sizeof(name), format, a, b);
    return name;
}

// Reads the target x of a flight entry, with 0 as the fallback.
float flyX(const std::string& name) {
    return static_cast<float>(UIMgr::GetInstance()->GetConfigValue(name.c_str(), "x", 0));
}

// Moves to the x of "<format>_<side>_<k>" over the spans between the
// frames, y unchanged.
engine::Array* flights(engine::Node* node, const char* format, int side, const std::vector<int>& frames) {
    engine::Array* steps = engine::Array::create();
    // A list of n frames gives n - 1 moves, numbered from 1: {1, 7, 12, 15} makes three, over the
    // spans 1 to 7, 7 to 12 and 12 to 15. A list with fewer than two frames gives an empty array.
    for (size_t k = 1; k < frames.size(); ++k) {
        const float x = flyX(entry(format, side, static_cast<int>(k)));
        // The y is read now, while the steps are built, so the node must already be at its
        // configured height.
        steps->addObject(engine::MoveTo::create(GetKeyFrameInterval(frames[k - 1], frames[k]),
                                                engine::Point(x, node->getPositionY())));
    }
    return steps;
}

// A child laid over the label and scaled to its size.
engine::Node* addScaled(engine::Node* label, const char* name) {
    engine::Node* child = UIMgr::GetInstance()->CreateConfigNode(name);
    if (!child) return nullptr;
    const engine::Size own = child->getContentSize();
    const engine::Size target = label->getContentSize();
    // A label of 300 by 40 scales a child of 100 by 20 by 3 and 2. A child without a size keeps
    // its own scale, which avoids a division by zero.
    if (own.width > 0 && own.height > 0) {
        child->setScaleX(target.width / own.width);
        child->setScaleY(target.height / own.height);
    }
    label->addChild(child);
    return child;
}

}  // namespace

// The fields are set before init so that they are ready whenever the layer is entered. The caller
// gets an autoreleased layer, or null after a failed init, when the only reference is released
// here.
CFightSkillLayerEx* CFightSkillLayerEx::create(int skillId, const char* picture, int side) {
    auto* layer = new CFightSkillLayerEx();
    layer->m_skillId = skillId;
    layer->m_picture = picture ? picture : "";
    layer->m_side = side;
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CFightSkillLayerEx::init() {
    if (!QMyLayer::init()) return false;
    ApplyConfig("Fight_PopUI");
    AddConfigNode("FullScrTouchMask");
    AddConfigNode("Fight_Super_FullScrMask");
    return true;
}

// The setting reads enemy:own, so "1:0" flips the picture on side 1 only. Text without two
// numbers, such as "1", counts as not flipped.
bool CFightSkillLayerEx::IsFlipped(const std::string& picture, int side) {
    const char* value = CIniMgr::GetInstance()->GetValue("ini/info.ini", "SkillFlip", picture.c_str(), "0:0");
    int enemy = 0, own = 0;
    if (!value || std::sscanf(value, "%d:%d", &enemy, &own) != 2) return false;
    return (side == 1 ? enemy : own) != 0;
}

void CFightSkillLayerEx::onEnter() {
    QMyLayer::onEnter();
    if (m_background) return;  // shown once, on the first entry
    const skillConfig* row = CFightMgr::GetSkillConfig(m_skillId);
    if (!row) return;
    UIMgr* ui = UIMgr::GetInstance();
    const int v = m_side;

    m_background = AddConfigSprite(entry("Fight_SkillEffect_Bg_%d", v).c_str());
    if (m_background) {
        // Stays hidden until frame 9, when the Show after the delay reveals it and the first move
        // begins.
        m_background->setVisible(false);
        engine::Array* steps = engine::Array::create();
        steps->addObject(engine::DelayTime::create(GetKeyFrameTime(9)));
        steps->addObject(engine::Show::create());
        // Two legs, frames 9 to 14 and 14 to 17. Each moves and changes height at the same time;
        // hScaleP is a percentage, so 150 means 1.5 times the height and the default 100 leaves it
        // at 1.
        const int frames[] = {9, 14, 17};
        for (int k = 1; k <= 2; ++k) {
            const std::string fly = entry("Fight_SkillEffect_Bg_Fly_%d_%d", v, k);
            const float duration = GetKeyFrameInterval(frames[k - 1], frames[k]);
            const float hScale = static_cast<float>(ui->GetConfigValue(fly.c_str(), "hScaleP", 100)) / 100;
            steps->addObject(engine::Spawn::createWithTwoActions(
                engine::MoveTo::create(duration, engine::Point(flyX(fly), m_background->getPositionY())),
                engine::ScaleTo::create(duration, 1.0f, hScale)));
        }
        m_background->runAction(engine::Sequence::createWithArray(steps));
    }
    AddConfigNode(entry("Fight_SkillEffect_Particle_%d", v).c_str());

    // The caster's picture comes from data: only a package file shows.
    const std::string picture = FightPictureName(m_picture);
    m_caster =
        AddConfigSprite(entry("Fight_SkillEffect_Img_%d", v).c_str(), picture.empty() ? nullptr : picture.c_str());
    if (m_caster) {
        // The flip is looked up by the picture name as given to create, not by the checked file
        // name used for the sprite.
        if (auto* sprite = dynamic_cast<engine::Sprite*>(m_caster)) sprite->setFlipX(IsFlipped(m_picture, m_side));
        engine::Array* steps = flights(m_caster, "Fight_SkillEffect_Img_Fly_%d_%d", v, {5, 11, 13, 40});
        // The moves only cover frames 5 to 40, so a wait up to frame 5 is put in front of them;
        // without it the picture would start too early.
        steps->insertObject(engine::DelayTime::create(GetKeyFrameTime(5)), 0);
        m_caster->runAction(engine::Sequence::createWithArray(steps));
    }

    m_name = AddConfigTextLabel("Fight_SkillEffect_Name", row->skill_name.c_str());
    if (m_name) {
        // No delay is needed, since this flight begins at frame 1. The description below uses the
        // same frames, so both arrive together.
        m_name->runAction(
            engine::Sequence::createWithArray(flights(m_name, "Fight_SkillEffect_Name_Fly_%d_%d", v, {1, 7, 12, 15})));
        // The backgrounds copy the label's size, so they are added after the text has been set.
        addScaled(m_name, "Fight_SkillBG");
        if (engine::Node* prefix = ui->CreateConfigNode("Fight_SkillNamePrefix")) {
            // Raises the prefix by half the label's height, on top of its configured offset.
            prefix->setPosition(prefix->getPosition() + engine::Point(0, m_name->getContentSize().height / 2));
            m_name->addChild(prefix);
        }
        addScaled(m_name, "Fight_SkillNamePrefixBG");
    }

    m_description = AddConfigTextLabel("Fight_SkillEffect_Des", row->skill_des.c_str());
    if (m_description) {
        m_description->runAction(engine::Sequence::createWithArray(
            flights(m_description, "Fight_SkillEffect_Des_Fly_%d_%d", v, {1, 7, 12, 15})));
        addScaled(m_description, "Fight_SkillBG");
        // An empty result means there is no usable icon, and the description then stands without a
        // suffix.
        const std::string icon = FightPictureName(row->skill_icon);
        if (!icon.empty()) {
            m_suffix = ui->CreateConfigSprite("Fight_SkillDesSuffix", icon.c_str());
            if (m_suffix) {
                const engine::Size size = m_description->getContentSize();
                // Puts the icon at the right edge and half height of the text: a label of 240 by
                // 60 adds 240 and 30 to the configured position.
                m_suffix->setPosition(m_suffix->getPosition() + engine::Point(size.width, size.height / 2));
                m_description->addChild(m_suffix);
            }
        }
    }
    // The timer runs on the layer itself, so the callback is tied to the very node it closes.
    runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(kShowSeconds),
                                                     engine::CallFunc::create([this] { CloseMe(); })));
}

void CFightSkillLayerEx::CloseMe() { close(true); }

}  // namespace kelvo
