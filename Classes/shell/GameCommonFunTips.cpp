/*
 * Builds two short-lived notices on the same background: a tooltip for a material or a boss, and a
 * text notice for a tips manager. For the tooltip, setMaterialInfo or setBossInfo must come first,
 * since they store the texts and the position that showInfo or showBossInfo then turn into nodes.
 * Its first entry on the stage starts a timed sequence that ends in closeMyTip, which tells the
 * listener and removes the tip. TipMsg keeps no state of its own here: both of its steps work on
 * the tip they are given.
 */
#include "shell/GameCommonFunTips.h"

#include "engine/actions/ActionEase.h"
#include "engine/base/Macros.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "net/data/CardMaterial.h"
#include "shell/CommonHelper.h"
#include "shell/ui/FontStyle.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

constexpr const char* kBackground = "showMaterial_Bg";
// In the order of the texts array in showInfo, which pairs the two by index.
const char* const kTipLabels[3] = {"showMaterial_title", "showMaterial_Attri", "showMaterial_Des"};

// The two characters backslash and n of a table text stand for a break.
std::string withBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The test of i + 1 keeps a lone backslash at the end as plain text. A matched pair is
        // consumed together, so the four characters a, backslash, n, b become three.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string coloured(const char* code, const std::string& body) {
    return "{" + std::string(code) + "}" + body + "{null}";
}

// Other attribute types (the currencies' 4) have no colour: an empty code,
// which the label skips.
const char* attributeCode(int attrType, int kind) {
    // Kind 3 is white whatever its attribute type, so it is tested before the type.
    if (kind == 3) return "newColor:ffffff";
    switch (attrType) {
    case 1: return "newColor:ed5353";
    case 2: return "newColor:2de358";
    case 3: return "newColor:31bcfd";
    default: return "";
    }
}

// The section's label with the game's tags known before its text is laid out.
qk::qkTextLabel* addTagged(engine::Node* parent, const char* section, const std::string& text) {
    qk::qkTextLabel* label = UIMgr::GetInstance()->CreateConfigTextLabel(section, "", -1);
    if (!label) return nullptr;
    FontStyle::addInDelegate(label);
    label->setString(text.c_str());
    parent->addChild(label);
    return label;
}

}  // namespace

showMaterialInfo* showMaterialInfo::create() {
    auto* tip = new showMaterialInfo();
    if (!tip->init()) {
        delete tip;
        return nullptr;
    }
    tip->autorelease();
    return tip;
}

showMaterialInfo::~showMaterialInfo() {
    if (m_style) m_style->release();
    // Still set here when the tip is destroyed without having been closed or taken off the stage.
    if (m_listener) m_listener->release();
}

bool showMaterialInfo::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    return true;
}

void showMaterialInfo::onEnter() {
    QMyLayer::onEnter();
    // Uncovered again, a tip neither grows nor stays anew.
    if (m_bStarted) return;
    m_bStarted = true;
    // On the tip itself, so the stay ends with it when it leaves first.
    setVisible(false);
    setScale(0.5f);
    setVisible(true);
    // The growth of 0.3 s and the wait of 3 s run one after the other, so closeMyTip comes about
    // 3.3 s after the first entry.
    runAction(engine::Sequence::create(engine::EaseBackOut::create(engine::ScaleTo::create(kGrowTime, 1.0f)),
                                       engine::DelayTime::create(kStayTime),
                                       engine::CallFunc::create([this] { closeMyTip(); }), nullptr));
}

void showMaterialInfo::onExit() {
    // Off the stage nobody is told any more; the listener's screen may go.
    if (m_listener) {
        m_listener->release();
        m_listener = nullptr;
    }
    QMyLayer::onExit();
}

void showMaterialInfo::setCloseListener(MaterialTipListener* listener) {
    // Retained before the old one is released, so setting the same listener again does not destroy
    // it.
    if (listener) listener->retain();
    if (m_listener) m_listener->release();
    m_listener = listener;
}

void showMaterialInfo::setMaterialInfo(const MaterialConfig* row, FontStyle* style, const engine::Point& touch) {
    if (style) style->retain();
    if (m_style) m_style->release();
    m_style = style;
    const engine::Point point = ConvertTouchToLayout(touch);
    // Without a row the texts stay as they are and just the position changes. An empty name or
    // title likewise leaves its former text in place.
    if (row) {
        if (!row->material_name.empty()) m_title = coloured("newColor:fadf80", row->material_name);
        if (row->attr_type >= 1 && !row->title.empty())
            m_attri = "{" + std::string(attributeCode(row->attr_type, row->type)) + "}[" + row->title + "]";
        m_des = coloured("newColor:b29a90", withBreaks(row->des));
    }
    setBgPos(point);
}

void showMaterialInfo::setBossInfo(const char* text, FontStyle* /*style*/, const engine::Point& point) {
    m_title = coloured("newColor:fadf80", withBreaks(text ? text : ""));
    // The point is used as given, without the conversion setMaterialInfo applies to a touch.
    setBgPos(point);
}

void showMaterialInfo::setBgPos(const engine::Point& point) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    m_bgPos.x = visible.width / 2;
    // In a window 640 high, a y of 200 gives 380 and a y of 500 gives 320; exactly half, 320,
    // counts as the upper half and gives 140.
    m_bgPos.y = point.y < visible.height / 2 ? point.y + kTouchGap : point.y - kTouchGap;
}

engine::Node* showMaterialInfo::addBackground() {
    engine::Node* back = AddConfigSprite(kBackground);
    if (!back) {
        engine::log("showMaterialInfo: no background %s", kBackground);
        return nullptr;
    }
    // The position is copied once, so a later setBgPos does not move a background that is already
    // shown.
    back->setPosition(m_bgPos);
    m_back = back;
    return back;
}

void showMaterialInfo::showInfo() {
    engine::Node* back = addBackground();
    if (!back) return;
    const std::string* texts[3] = {&m_title, &m_attri, &m_des};
    for (int i = 0; i < 3; ++i) addTagged(back, kTipLabels[i], *texts[i]);
}

void showMaterialInfo::showBossInfo() {
    engine::Node* back = addBackground();
    if (back) addTagged(back, "showMaterial_Boss", m_title);
}

void showMaterialInfo::closeMyTip() {
    if (m_bClosed) return;
    // Set before the listener is told, so a listener that calls closeMyTip again returns at once.
    m_bClosed = true;
    // The listener or the removal may drop the last other hold on the tip.
    retain();
    MaterialTipListener* listener = m_listener;
    // Taken out of the field first: onExit releases what it finds there, and the same hold would
    // otherwise be given back twice.
    m_listener = nullptr;
    if (listener) {
        listener->onMaterialTipClosed(this);
        listener->release();
    }
    if (isOpened())
        close(false);
    else
        removeFromParentAndCleanup(true);
    // May destroy the tip, so no member may be touched after it.
    release();
}

TipMsg* TipMsg::create() {
    auto* tip = new TipMsg();
    if (!tip->init()) {
        delete tip;
        return nullptr;
    }
    tip->autorelease();
    return tip;
}

void TipMsg::tipsInit(qk::qkTips* tip, const char* text) {
    if (!tip) return;
    qk::qkShaderSprite* back = UIMgr::GetInstance()->CreateConfigSprite(kBackground);
    if (!back) {
        engine::log("TipMsg: no background %s", kBackground);
        return;
    }
    tip->addChild(back);
    addTagged(back, "teamLevelTip", text ? text : "");
    back->setPosition(engine::Point(engine::Director::getInstance()->getVisibleSize().width / 2, kY));
}

void TipMsg::tipsAction(qk::qkTips* tip) {
    if (!tip) return;
    // Only the tip is named: the delegate may be gone when the wait ends.
    tip->runAction(engine::Sequence::create(
        engine::DelayTime::create(kStayTime),
        engine::CallFuncN::create([](engine::Node* node) { static_cast<qk::qkTips*>(node)->endShow(); }),
        engine::RemoveSelf::create(true), nullptr));
}

}  // namespace kelvo
