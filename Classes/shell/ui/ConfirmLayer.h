// The message box layer that MsgBox opens: a modal dialog built from a
// template of "ini/MsgBox.ini". Its layout and buttons come with the shell's
// message-box work; callers hold it, add nodes to it and close it. The UI
// manager's registry finds boxes by template and action; a box leaves it
// when it goes.
#pragma once

#include <string>

#include "ui/qkModuleDialog.h"

namespace kelvo {

class ConfirmLayer : public qk::qkModuleDialog {
public:
    ~ConfirmLayer() override;
    const std::string& GetTemplateName() const { return m_templateName; }
    int GetAction() const { return m_action; }
    void SetBoxKind(const char* templateName, int action) {
        m_templateName = templateName ? templateName : "";
        m_action = action;
    }

protected:
    std::string m_templateName;
    int m_action = -1;
};

}  // namespace kelvo
