/*
 * Builds a tappable text field from a control and an implementation object, which keeps the text
 * and puts two labels in the box, one for the text and one for the placeholder. The box forwards
 * its setters to the implementation, so it must be initialised before they are called. A tap that
 * ends inside opens the text entry. The text comes back through deliverInput, which stores and
 * shows it, then reports to the delegate and the script hook. One static pointer, shared by all
 * implementations, holds the one that opened its entry last.
 */
#include "engine/input/EditBox.h"

#include "engine/base/Create.h"
#include "engine/base/Utf8.h"
#include "engine/text/LabelTTF.h"
#include "engine/sprites/Sprite.h"
#include "engine/scene/NodeFactory.h"

namespace engine {

namespace {
// Made on first use and not destroyed, so boxes can be created whatever the order in which other
// statics are set up or torn down. The script hook is held the same way.
EditBoxImplFactory& implFactory() {
    static EditBoxImplFactory* factory = new EditBoxImplFactory();
    return *factory;
}
EditBoxScriptHook& scriptHook() {
    static EditBoxScriptHook* hook = new EditBoxScriptHook();
    return *hook;
}
constexpr const char* kDefaultFont = "Arial";
}  // namespace

// ---- EditBoxImpl ----

namespace {
EditBoxImpl* s_editing = nullptr;
}

EditBoxImpl::~EditBoxImpl() {
    // Without this, editing() would go on returning a destroyed implementation.
    if (s_editing == this) s_editing = nullptr;
}

EditBoxImpl* EditBoxImpl::editing() { return s_editing; }

// Both labels hang from the middle of their left edge, so they grow to the right from the same
// spot. A box 200 by 40 gets font size 28 and labels at (5, 20).
bool EditBoxImpl::initWithSize(const Size& size) {
    m_size = size;
    const float fontSize = size.height - 12;
    m_pLabel = createLabelNode("", kDefaultFont, fontSize);
    m_pLabel->setAnchorPoint(Point(0, 0.5f));
    m_pLabel->setPosition(Point(5, size.height / 2));
    m_pBox->addChild(m_pLabel);
    m_pLabelPlaceHolder = createLabelNode("", kDefaultFont, fontSize);
    m_pLabelPlaceHolder->setAnchorPoint(Point(0, 0.5f));
    m_pLabelPlaceHolder->setPosition(Point(5, size.height / 2));
    // Stays hidden until setText or setPlaceHolder finds the text empty.
    m_pLabelPlaceHolder->setVisible(false);
    m_pBox->addChild(m_pLabelPlaceHolder);
    return true;
}

// m_text keeps the real text whatever the label shows, so getText never returns bullets or a
// cropped string. Null counts as empty.
void EditBoxImpl::setText(const char* text) {
    m_text = text ? text : "";
    auto* label = dynamic_cast<LabelProtocol*>(m_pLabel);
    if (m_text.empty()) {
        if (m_pLabel) m_pLabel->setVisible(false);
        if (m_pLabelPlaceHolder) m_pLabelPlaceHolder->setVisible(true);
        if (label) label->setString("");
        return;
    }
    if (m_pLabel) m_pLabel->setVisible(true);
    if (m_pLabelPlaceHolder) m_pLabelPlaceHolder->setVisible(false);
    if (!label) return;
    if (m_eInputFlag == EditBoxInputFlag::Password) {
        std::string bullets;
        // The loop counts characters, not bytes, so a character of several bytes still gives one
        // bullet.
        for (size_t i = utf8Length(m_text); i > 0; --i) bullets += "\xe2\x80\xa2";
        label->setString(bullets.c_str());
    } else {
        label->setString(m_text.c_str());
    }
    // The last 10 units of the box stay clear of the text.
    const float room = m_size.width - 10;
    if (auto* sprite = dynamic_cast<Sprite*>(m_pLabel)) {
        // In a box 200 wide the room is 190: a label 250 wide is cut to 190, and one 150 wide
        // stays whole. A box 10 wide or less skips the cut, which would otherwise set a zero or
        // negative width.
        if (room > 0 && sprite->getContentSize().width > room) {
            Rect r = sprite->getTextureRect();
            r.size.width = room;
            sprite->setTextureRect(r);
        }
    }
}

void EditBoxImpl::setPlaceHolder(const char* text) {
    m_placeHolder = text ? text : "";
    if (auto* p = dynamic_cast<LabelProtocol*>(m_pLabelPlaceHolder)) p->setString(m_placeHolder.c_str());
    if (m_pLabelPlaceHolder) m_pLabelPlaceHolder->setVisible(m_text.empty());
}

void EditBoxImpl::setFont(const char* name, int size) {
    // Text labels take the font; other label kinds keep their own look.
    for (Node* node : {m_pLabel, m_pLabelPlaceHolder}) {
        auto* label = dynamic_cast<LabelTTF*>(node);
        if (!label) continue;
        if (name) label->setFontName(name);
        if (size > 0) label->setFontSize(static_cast<float>(size));
    }
}

void EditBoxImpl::setFontColor(const Color3B& color) {
    // A label without colour support, or one not made yet, fails the cast and is left alone.
    if (auto* rgba = dynamic_cast<RGBAProtocol*>(m_pLabel)) rgba->setColor(color);
}

void EditBoxImpl::setPlaceholderFontColor(const Color3B& color) {
    if (auto* rgba = dynamic_cast<RGBAProtocol*>(m_pLabelPlaceHolder)) rgba->setColor(color);
}

void EditBoxImpl::setInputFlag(EditBoxInputFlag flag) {
    m_eInputFlag = flag;
    // Shows the current text again, so that turning password mode on or off is seen at once.
    setText(m_text.c_str());
}

void EditBoxImpl::openKeyboard() {
    // A repeated call while editing is ignored, so the delegate hears one beginning per entry.
    if (m_bEditing) return;
    m_bEditing = true;
    s_editing = this;
    if (EditBoxDelegate* d = m_pBox->getDelegate()) d->editBoxEditingDidBegin(m_pBox);
    m_pBox->sendScriptEvent("began");
}

// Ends editing without any event to the delegate or the script; the text stays as it was.
void EditBoxImpl::closeKeyboard() {
    m_bEditing = false;
    // Another box may have opened its entry since, and its claim must survive this one closing.
    if (s_editing == this) s_editing = nullptr;
}

void EditBoxImpl::deliverInput(const char* text) {
    std::string value = text ? text : "";
    // With a maximum of 3, "abcde" is stored as "abc". The cut falls at the byte length of the
    // first 3 characters, so it does not split one. A maximum of 0 or less means no limit.
    if (m_nMaxLength > 0) value.resize(utf8PrefixBytes(value, static_cast<size_t>(m_nMaxLength)));
    m_pBox->retain();  // a delegate may remove the box
    setText(value.c_str());
    // Cleared before the callbacks, so a delegate can open the entry again from one of them:
    // openKeyboard does not refuse it, and nothing below undoes it.
    m_bEditing = false;
    if (s_editing == this) s_editing = nullptr;
    EditBoxDelegate* d = m_pBox->getDelegate();
    if (d) d->editBoxTextChanged(m_pBox, m_text);
    m_pBox->sendScriptEvent("changed");
    if (d) d->editBoxEditingDidEnd(m_pBox);
    m_pBox->sendScriptEvent("ended");
    if (d) d->editBoxReturn(m_pBox);
    m_pBox->sendScriptEvent("return");
    m_pBox->release();
}

// ---- EditBox ----

EditBox::EditBox()
    : m_pImpl(nullptr),
      m_pDelegate(nullptr),
      m_strFontName(kDefaultFont),
      m_nFontSize(-1),
      m_colText(kColorWhite),
      m_colPlaceHolder(Color3B(127, 127, 127)) {}

EditBox::~EditBox() { delete m_pImpl; }

void EditBox::setImplFactory(EditBoxImplFactory factory) { implFactory() = std::move(factory); }

void EditBox::setScriptHook(EditBoxScriptHook hook) { scriptHook() = std::move(hook); }

void EditBox::sendScriptEvent(const char* event) {
    // Calling an empty std::function throws, so the hook is tested as well as the handler.
    if (m_nScriptEditBoxHandler != 0 && scriptHook()) scriptHook()(m_nScriptEditBoxHandler, event, this);
}

EditBox* EditBox::create(const Size& size, Node* normal, Node* pressed, Node* disabled) {
    EditBox* box = new EditBox();
    return autoreleasedIf(box, box->initWithSizeAndBackground(size, normal, pressed, disabled));
}

bool EditBox::initWithSizeAndBackground(const Size& size, Node* normal, Node* pressed, Node* disabled) {
    if (!Control::init()) return false;
    ignoreAnchorPointForPosition(false);
    setContentSize(size);
    for (Node* bg : {normal, pressed, disabled}) {
        if (!bg) continue;
        bg->setContentSize(size);
        bg->setAnchorPoint(Point(0, 0));
        // Only the normal background starts visible.
        bg->setVisible(bg == normal);
        addChild(bg, -1);
    }
    // The factory is called during init, before the labels exist and before getImpl() can return
    // the new object. The box deletes whatever the factory returns.
    m_pImpl = implFactory() ? implFactory()(this) : new EditBoxImpl(this);
    // A factory may return null to leave this box with the default implementation.
    if (!m_pImpl) m_pImpl = new EditBoxImpl(this);
    if (!m_pImpl->initWithSize(size)) return false;
    // The labels start in the box's colours (white text, grey placeholder).
    m_pImpl->setFontColor(m_colText);
    m_pImpl->setPlaceholderFontColor(m_colPlaceHolder);
    return true;
}

void EditBox::setText(const char* text) { m_pImpl->setText(text); }

const char* EditBox::getText() const { return m_pImpl->getText(); }

void EditBox::setPlaceHolder(const char* text) {
    m_strPlaceHolder = text ? text : "";
    m_pImpl->setPlaceHolder(text);
}

void EditBox::setFont(const char* name, int size) {
    // A null name goes back to the default font, while the size is recorded as given. getFontSize
    // can therefore return 0 or less although the labels kept their size.
    m_strFontName = name ? name : kDefaultFont;
    m_nFontSize = size;
    m_pImpl->setFont(m_strFontName.c_str(), size);
}

void EditBox::setFontColor(const Color3B& color) {
    m_colText = color;
    m_pImpl->setFontColor(color);
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    m_colPlaceHolder = color;
    m_pImpl->setPlaceholderFontColor(color);
}

void EditBox::setInputMode(EditBoxInputMode mode) { m_pImpl->setInputMode(mode); }

void EditBox::setInputFlag(EditBoxInputFlag flag) { m_pImpl->setInputFlag(flag); }

void EditBox::setReturnType(KeyboardReturnType type) { m_pImpl->setReturnType(type); }

void EditBox::setMaxLength(int length) { m_pImpl->setMaxLength(length); }

int EditBox::getMaxLength() const { return m_pImpl->getMaxLength(); }

bool EditBox::ccTouchBegan(Touch* touch, Event*) {
    // Refusing here leaves the touch to others; a disabled or hidden box must not take it.
    if (!isEnabled() || !isVisible() || !isTouchInside(touch)) return false;
    setHighlighted(true);
    return true;
}

void EditBox::ccTouchEnded(Touch* touch, Event*) {
    setHighlighted(false);
    if (isTouchInside(touch)) {
        // The entry opens before the control's actions are sent, so their targets already find the
        // box editing. A touch lifted outside only drops the highlight.
        m_pImpl->openKeyboard();
        sendActionsForControlEvents(kControlEventTouchUpInside);
    }
}

}  // namespace engine
