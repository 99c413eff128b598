// The UI manager: scene switching. Only what its callers so far use is
// declared here; the rest comes with the manager itself.
#pragma once

namespace kelvo {

class UIMgr {
public:
    static UIMgr* GetInstance();

    // Builds scene type and switches to it (transition 0: none); push keeps
    // the current scene on the back stack.
    void ReplaceScene(int type, int transition, int initData, bool push);
    // The number of the running scene.
    int GetCurrentSceneType();
};

}  // namespace kelvo
