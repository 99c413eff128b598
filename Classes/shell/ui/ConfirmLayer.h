// The message box layer that MsgBox opens: a modal dialog built from a
// template of "ini/MsgBox.ini". Its layout and buttons come with the shell's
// message-box work; callers hold it, add nodes to it and close it.
#pragma once

#include "ui/qkModuleDialog.h"

namespace kelvo {

class ConfirmLayer : public qk::qkModuleDialog {};

}  // namespace kelvo
