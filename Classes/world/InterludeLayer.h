// The interlude screen after a won gate, a layer of the shell's dialog
// stack. Only what its callers so far use is declared here.
#pragma once

namespace kelvo {

class InterludeLayer {
public:
    // The screen of section n of "ini/interlude.ini", autoreleased; null
    // when it cannot be built.
    static InterludeLayer* create(int n);
    // Opens the layer once the scene is stable (modal: over the running
    // scene's top dialog).
    bool MakeSureShowMe(bool modal, bool force);
};

}  // namespace kelvo
