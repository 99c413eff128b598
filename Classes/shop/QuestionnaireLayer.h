// The questionnaire pop-up. Only what its callers so far use is declared
// here.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class QuestionnaireLayer : public QMyLayer {
public:
    // Shows itself; null when it cannot be built.
    static QuestionnaireLayer* create();
};

}  // namespace kelvo
