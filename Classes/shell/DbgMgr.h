// The debug console: commands typed into the chat input and the layout
// editor's test modes.
#pragma once

namespace kelvo {

class CDbgMgr {
public:
    // Made on first use.
    static CDbgMgr* GetInstance();
    static void Release();

    // Whether the layout editor runs in that test mode (2: a touched piece of
    // the fight's board takes the next kind); false without an editor.
    bool TestEditorMode(int mode);

private:
    CDbgMgr();
    ~CDbgMgr();
};

}  // namespace kelvo
