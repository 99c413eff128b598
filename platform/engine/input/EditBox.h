// The edit box: a control that opens the platform's text entry when tapped
// and shows the entered text (or the placeholder) in a label of its
// implementation object. The implementation is made by a replaceable
// factory, so a game box can change only how the text label is laid out. On
// this machine text arrives through EditBoxImpl::deliverInput (the platform
// bridge on the phone, tests here).
#pragma once

#include <functional>
#include <string>

#include "engine/input/Control.h"

namespace engine {

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox* box) = 0;
};

enum class EditBoxInputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
enum class EditBoxInputFlag { Password, Sensitive, InitialCapsWord, InitialCapsSentence, InitialCapsAllCharacters };
enum class KeyboardReturnType { Default, Done, Send, Search, Go };

// What a box shows and how text reaches it.
class EditBoxImpl {
public:
    explicit EditBoxImpl(EditBox* box) : m_pBox(box) {}
    virtual ~EditBoxImpl();
    EditBoxImpl(const EditBoxImpl&) = delete;
    EditBoxImpl& operator=(const EditBoxImpl&) = delete;

    // Makes the text label and the placeholder label (children of the box).
    virtual bool initWithSize(const Size& size);
    // Shows the text (one bullet per character in password mode) or, when
    // empty, the placeholder. A sprite label wider than the box less 10 is
    // cut to that width.
    virtual void setText(const char* text);
    const char* getText() const { return m_text.c_str(); }
    virtual void setPlaceHolder(const char* text);
    // Both labels, when they are text labels; a size of 0 or less keeps theirs.
    virtual void setFont(const char* name, int size);
    virtual void setFontColor(const Color3B& color);
    virtual void setPlaceholderFontColor(const Color3B& color);
    void setInputMode(EditBoxInputMode mode) { m_eInputMode = mode; }
    EditBoxInputMode getInputMode() const { return m_eInputMode; }
    void setInputFlag(EditBoxInputFlag flag);
    void setReturnType(KeyboardReturnType type) { m_eReturnType = type; }
    KeyboardReturnType getReturnType() const { return m_eReturnType; }
    void setMaxLength(int length) { m_nMaxLength = length; }
    int getMaxLength() const { return m_nMaxLength; }

    // Opens the text entry: the delegate hears editing began.
    virtual void openKeyboard();
    virtual void closeKeyboard();
    bool isEditing() const { return m_bEditing; }
    // The entered text: cut to the maximum length (in characters), shown,
    // then the delegate hears text changed, editing ended and return.
    virtual void deliverInput(const char* text);
    // The box whose text entry is open (the newest to open one); null when
    // none is. The platform's keyboard delivers its text there.
    static EditBoxImpl* editing();

    Node* getLabel() const { return m_pLabel; }
    Node* getPlaceholderLabel() const { return m_pLabelPlaceHolder; }

protected:
    EditBox* m_pBox;
    Node* m_pLabel = nullptr;             // child of the box
    Node* m_pLabelPlaceHolder = nullptr;  // child of the box
    std::string m_text;
    std::string m_placeHolder;
    Size m_size;
    EditBoxInputMode m_eInputMode = EditBoxInputMode::SingleLine;
    EditBoxInputFlag m_eInputFlag = EditBoxInputFlag::InitialCapsAllCharacters;
    KeyboardReturnType m_eReturnType = KeyboardReturnType::Default;
    int m_nMaxLength = -1;  // no limit
    bool m_bEditing = false;
};

using EditBoxImplFactory = std::function<EditBoxImpl*(EditBox*)>;
// Hears the events of boxes with a script handler: "began", "changed",
// "ended" and "return", each after the delegate's call of the same event.
using EditBoxScriptHook = std::function<void(int handler, const char* event, EditBox* box)>;

class EditBox : public Control {
public:
    EditBox();
    ~EditBox() override;
    // Autoreleased. Backgrounds may be null (they are any nodes, sized to the box).
    static EditBox* create(const Size& size, Node* normal, Node* pressed = nullptr, Node* disabled = nullptr);
    virtual bool initWithSizeAndBackground(const Size& size, Node* normal, Node* pressed, Node* disabled);
    // The factory for boxes made afterwards; empty restores the default.
    static void setImplFactory(EditBoxImplFactory factory);
    // The script binding's entry for edit-box events; empty: none.
    static void setScriptHook(EditBoxScriptHook hook);
    // 0: no script handler.
    void registerScriptEditBoxHandler(int handler) { m_nScriptEditBoxHandler = handler; }
    void unregisterScriptEditBoxHandler() { m_nScriptEditBoxHandler = 0; }
    int getScriptEditBoxHandler() const { return m_nScriptEditBoxHandler; }
    // Tells the delegate-side event to the script handler, if any.
    void sendScriptEvent(const char* event);

    void setDelegate(EditBoxDelegate* delegate) { m_pDelegate = delegate; }
    EditBoxDelegate* getDelegate() const { return m_pDelegate; }
    void setText(const char* text);
    const char* getText() const;
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return m_strPlaceHolder.c_str(); }
    void setFont(const char* name, int size);
    const char* getFontName() const { return m_strFontName.c_str(); }
    int getFontSize() const { return m_nFontSize; }
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return m_colText; }
    void setPlaceholderFontColor(const Color3B& color);
    const Color3B& getPlaceholderFontColor() const { return m_colPlaceHolder; }
    void setInputMode(EditBoxInputMode mode);
    void setInputFlag(EditBoxInputFlag flag);
    void setReturnType(KeyboardReturnType type);
    void setMaxLength(int length);
    int getMaxLength() const;
    EditBoxImpl* getImpl() const { return m_pImpl; }

    // A tap that ends inside opens the text entry.
    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;

private:
    EditBoxImpl* m_pImpl;  // owned
    EditBoxDelegate* m_pDelegate;
    std::string m_strPlaceHolder;
    std::string m_strFontName;
    int m_nFontSize;
    Color3B m_colText;
    Color3B m_colPlaceHolder;
    int m_nScriptEditBoxHandler = 0;
};

}  // namespace engine
