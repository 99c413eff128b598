// The resolve and sell list. Only what its callers so far use is declared
// here; the screen comes with the hero screens.
#pragma once

#include <json/value.h>

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class ResolveScrollLayer : public QMyLayer {
public:
    // The selected hero cards as the resolve and sell requests take them.
    Json::Value& getSelectTree() { return m_selectTree; }

private:
    Json::Value m_selectTree{Json::arrayValue};
};

}  // namespace kelvo
