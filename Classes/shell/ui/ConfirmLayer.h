// The message box: a dialog layer built from a template of "ini/MsgBox.ini"
// (or the built-in layout), whose action number alone decides what its OK,
// Cancel and third buttons do. Boxes register with the UI manager's registry
// from construction to destruction, so other code finds and closes them by
// template and action. Main thread only.
//
// Life: constructed (registered), init builds the nodes, MsgBox shows it;
// every button path closes it (OK after its action, Cancel and third before
// theirs) unless the action keeps it open, and holds a reference to the box
// until it returns. The destructor unregisters; for action 26 it queues the
// guide check for the next frame.
#pragma once

#include <cstdint>
#include <string>

#include "engine/input/EditBox.h"
#include "shell/ui/QMyLayer.h"

namespace kelvo {

// Keys of a template section and their defaults.
struct MsgBoxTemplate {
    std::string bg = "ConfirmBg";
    std::string ok = "ConfirmBtnOk";
    std::string cancel = "ConfirmBtnCancel";
    std::string third;
    std::string edit;
    std::string child;
    std::string msgText;
    std::string msg;  // empty: "ConfirmMsgMain" with an extra text, else "ConfirmText"
    std::string msgExtra = "ConfirmMsgExtra";
    std::string manage;
    int operDelayMs = 0;
    int flyX = 0;
    int flyY = 0;
    int flyMs = 0;
    int module = 0;
    int allowAddToModuleLayer = 1;
    int clickDownClose = 0;
    int handler = 1;

    // The section of "ini/MsgBox.ini"; a missing section or key keeps its default.
    static MsgBoxTemplate Read(const char* section);
};

class ConfirmLayer : public QMyLayer, public engine::EditBoxDelegate {
public:
    static constexpr const char* kMsgBoxIni = "ini/MsgBox.ini";
    static constexpr const char* kLayerSection = "ConfirmLayer";
    static constexpr const char* kEditSection = "ConfirmLayer_Edt";

    // Null texts are stored as empty; the target is retained for the box's life.
    ConfirmLayer(const char* templateName, int action, int param, const char* text, const char* extraText,
                 engine::Object* target);
    // The built-in layout.
    ConfirmLayer(int action, int param, const char* text, const char* extraText, engine::Object* target);
    ~ConfirmLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // As Cancel when the box has a Cancel button and is the newest box on
    // stage (one press, one box); otherwise nothing.
    void keyBackClicked() override;
    void editBoxReturn(engine::EditBox*) override {}

    // Button callbacks, also callable directly; nothing while IsOperEnabled is false.
    void OnClickOK(engine::Object* sender);
    void OnClickCancel(engine::Object* sender);
    void OnClickThirdBtn(engine::Object* sender);
    // True without a delay, or once more than the delay has passed since the
    // build (the engine's monotonic clock, so a wall-clock change cannot
    // unlock or freeze the buttons).
    bool IsOperEnabled() const;

    int GetAction() const { return m_action; }
    const std::string& GetConfig() const { return m_templateName; }
    const std::string& GetTemplateName() const { return m_templateName; }
    int GetParam() const { return m_param; }
    const std::string& GetMainText() const { return m_mainText; }
    const std::string& GetExtraText() const { return m_extraText; }
    engine::Object* GetTarget() const { return m_pTarget; }
    const MsgBoxTemplate& GetTemplate() const { return m_config; }
    engine::Node* GetBgNode() const { return m_pBgNode; }
    engine::Node* GetCancelBtn() const { return m_pCancelBtn; }
    engine::EditBox* GetEditBox() const { return m_pEditBox; }
    // The modal flag of the last show.
    bool IsShownModal() const { return m_bShowModal; }

protected:
    // What an OK action leaves of the box.
    enum class After { Close, StayOpen, Closed };

    void CommonConstruct(const char* templateName, int action, int param, const char* text, const char* extraText,
                         engine::Object* target);
    void BuildBuiltIn();
    void BuildTemplate();
    engine::Node* AddButton(const std::string& section, engine::SEL_MenuHandler selector);
    After RunOk(const std::string& input);
    void RunCancel();
    void RunThird();
    // Cancel and third button: the box closes, the cancel sound plays, then
    // the effect runs; the box lives until it returns.
    void CloseThen(void (ConfirmLayer::*effect)());
    bool IsNewestOnStage() const;
    // The target when it is of that kind and still on a parent; else null.
    template <class Kind>
    Kind* TargetOnStage() const;

    std::string m_templateName;
    int m_action = -1;
    int m_param = 0;
    int m_operDelayMs = 0;
    int64_t m_createdMicros = 0;
    std::string m_mainText;
    std::string m_extraText;
    engine::Node* m_pBgNode = nullptr;
    engine::Node* m_pCancelBtn = nullptr;
    engine::EditBox* m_pEditBox = nullptr;
    engine::Object* m_pTarget = nullptr;
    MsgBoxTemplate m_config;
    bool m_bEnteredOnce = false;
};

}  // namespace kelvo
