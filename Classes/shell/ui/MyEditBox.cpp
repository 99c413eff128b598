/*
 * Makes an edit box whose text wraps, and passes its events to a delegate that receives the
 * MyEditBox itself. create swaps in a factory for the wrapping implementation just for the init,
 * and the forwarder sits between the engine's delegate interface and m_pMyDelegate.
 */
#include "shell/ui/MyEditBox.h"

#include "engine/text/LabelTTF.h"

namespace kelvo {

bool MyEditBoxImplAndroid::initWithSize(const engine::Size& size) {
    if (!engine::EditBoxImpl::initWithSize(size)) return false;
    // The cast leaves any other kind of label, or a null one, as the base init made it.
    if (auto* label = dynamic_cast<engine::LabelTTF*>(m_pLabel)) {
        label->setDimensions(size);
        label->setHorizontalAlignment(engine::TextAlignment::Left);
    }
    return true;
}

// The qualified call is needed because MyEditBox::setDelegate hides the engine's and takes another
// type.
MyEditBox::MyEditBox() : m_forwarder(this) { engine::EditBox::setDelegate(&m_forwarder); }

MyEditBox* MyEditBox::create(const engine::Size& size, engine::Node* normal, engine::Node* pressed,
                             engine::Node* disabled) {
    auto* box = new MyEditBox();
    // The factory serves only this box; later engine boxes get the default.
    engine::EditBox::setImplFactory([](engine::EditBox* owner) { return new MyEditBoxImplAndroid(owner); });
    const bool ok = box->initWithSizeAndBackground(size, normal, pressed, disabled);
    // Reset before the result is checked, so a failed init does not leave the factory installed.
    engine::EditBox::setImplFactory(nullptr);
    if (!ok) {
        box->release();
        return nullptr;
    }
    box->autorelease();
    return box;
}

void MyEditBox::Forwarder::editBoxEditingDidBegin(engine::EditBox*) {
    // The delegate is optional; without one the event is dropped.
    if (m_box->m_pMyDelegate) m_box->m_pMyDelegate->editBoxEditingDidBegin(m_box);
}

void MyEditBox::Forwarder::editBoxEditingDidEnd(engine::EditBox*) {
    if (m_box->m_pMyDelegate) m_box->m_pMyDelegate->editBoxEditingDidEnd(m_box);
}

void MyEditBox::Forwarder::editBoxTextChanged(engine::EditBox*, const std::string& text) {
    if (m_box->m_pMyDelegate) m_box->m_pMyDelegate->editBoxTextChanged(m_box, text);
}

void MyEditBox::Forwarder::editBoxReturn(engine::EditBox*) {
    if (m_box->m_pMyDelegate) m_box->m_pMyDelegate->editBoxReturn(m_box);
}

}  // namespace kelvo
