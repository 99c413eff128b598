// The hero screens' neighbours not built yet: the replacement card.
#include "hero/UIReplaceHeroLayer.h"
#include "shell/ui/CreateNode.h"
#include "stubs/StubJournal.h"

namespace kelvo {

// A plain layer, so that the opener's dialog bookkeeping is real.
UIReplaceHeroLayer* UIReplaceHeroLayer::create() {
    stubs::record("UIReplaceHeroLayer::create");
    return CreateNode<UIReplaceHeroLayer>();
}

bool UIReplaceHeroLayer::init() { return QMyLayer::init(); }

}  // namespace kelvo
