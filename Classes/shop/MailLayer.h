// The mail reading layer. Only its kind is needed so far: the delete box
// removes it from its parent.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class MailLayer : public QMyLayer {};

}  // namespace kelvo
