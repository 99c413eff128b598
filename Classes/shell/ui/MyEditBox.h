// The wrapping edit box: the engine's edit box whose text label lays the
// text out over the box's W x H area, left-aligned, breaking lines at the
// width (the placeholder stays one line). Main thread only.
#pragma once

#include <string>

#include "engine/input/EditBox.h"

namespace kelvo {

class MyEditBox;

class MyEditBoxDelegate {
public:
    virtual ~MyEditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(MyEditBox*) {}
    virtual void editBoxEditingDidEnd(MyEditBox*) {}
    virtual void editBoxTextChanged(MyEditBox*, const std::string&) {}
    virtual void editBoxReturn(MyEditBox* box) = 0;
};

// The implementation behind the box: only the text label differs.
class MyEditBoxImpl : public engine::EditBoxImpl {
public:
    explicit MyEditBoxImpl(engine::EditBox* box) : engine::EditBoxImpl(box) {}
};

class MyEditBoxImplAndroid : public MyEditBoxImpl {
public:
    explicit MyEditBoxImplAndroid(engine::EditBox* box) : MyEditBoxImpl(box) {}
    // The engine's labels, then the text label gets dimensions W x H and
    // left alignment.
    bool initWithSize(const engine::Size& size) override;
};

class MyEditBox : public engine::EditBox {
public:
    // Autoreleased; null when the box cannot be made.
    static MyEditBox* create(const engine::Size& size, engine::Node* normal, engine::Node* pressed = nullptr,
                             engine::Node* disabled = nullptr);
    MyEditBox();

    void setDelegate(MyEditBoxDelegate* delegate) { m_pMyDelegate = delegate; }
    MyEditBoxDelegate* getDelegate() const { return m_pMyDelegate; }

private:
    // Hands the engine box's events on with this box.
    class Forwarder : public engine::EditBoxDelegate {
    public:
        explicit Forwarder(MyEditBox* box) : m_box(box) {}
        void editBoxEditingDidBegin(engine::EditBox*) override;
        void editBoxEditingDidEnd(engine::EditBox*) override;
        void editBoxTextChanged(engine::EditBox*, const std::string& text) override;
        void editBoxReturn(engine::EditBox*) override;

    private:
        MyEditBox* m_box;
    };
    Forwarder m_forwarder;
    MyEditBoxDelegate* m_pMyDelegate = nullptr;
};

}  // namespace kelvo
