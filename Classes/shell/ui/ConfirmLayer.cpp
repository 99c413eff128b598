#include "shell/ui/ConfirmLayer.h"

#include "shell/ui/UIMgr.h"

namespace kelvo {

ConfirmLayer::~ConfirmLayer() { UIMgr::GetInstance()->UnregisterMsgBox(this); }

}  // namespace kelvo
