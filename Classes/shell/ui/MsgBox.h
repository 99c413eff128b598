// Message boxes: the entry points the rest of the game opens them through.
// The box layer itself comes with the shell's message-box work.
#pragma once

namespace engine {
class Object;
}

namespace kelvo {

class ConfirmLayer;

// A box built from the template of "ini/MsgBox.ini" (empty: the built-in
// layout) with an action number, texts, a parameter and a target; null when
// it could not be built.
ConfirmLayer* MsgBox(const char* templateName, int action, const char* text, const char* extraText, int param,
                     engine::Object* target);
// The built-in layout.
ConfirmLayer* MsgBox(int action, const char* text, const char* extraText, int param, engine::Object* target,
                     bool modal);
ConfirmLayer* MsgBox(int action, const char* text, int param, engine::Object* target, bool modal);
// A reward box listing the resources of a ";"-separated reward text.
ConfirmLayer* PopRewardMsgBox(const char* templateName, bool flag, int action, const char* rewardText,
                              const char* extraText, engine::Object* target);

}  // namespace kelvo
