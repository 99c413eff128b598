// The settings screen (scene 2): a titled page with a back button whose
// scrolling body holds the user settings' volume sliders and effect toggles;
// and the signature dialog the settings hub opens. Main thread only.
#pragma once

#include "engine/input/EditBox.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace engine {
class ScrollView;
}

namespace kelvo {

class SettingScene : public QMyScene {
public:
    static SettingScene* create();
    // The page, with the player bar and the waiting indicator (mask 6).
    bool OnInit() override;
};

class SettingScrollLayer : public QMyLayer {
public:
    static SettingScrollLayer* create();
    // The scroll view of "Setting_ScrollView" with this layer inside.
    bool init() override;
    // The menu emptied and filled again by the user settings; the sliders of
    // an earlier entry go first, so entering again shows one set.
    void UpdateView() override;
    // The scroll view, held by the page that shows it.
    engine::ScrollView* getScrollView() const { return m_pScrollView; }
    // Content taller than the view: its top at the view's top (offset
    // (0, visible height - 200 - content height)); shorter content keeps its
    // offset.
    void ScorllToTop();

private:
    engine::ScrollView* m_pScrollView = nullptr;
};

class SettingLayer : public QMyLayer {
public:
    static SettingLayer* create();
    bool init() override;
    void onEnter() override;
    // Back to the previous scene.
    void OnOperBack() override;
    SettingScrollLayer* GetScrollLayer() const { return m_pScrollLayer; }

private:
    SettingScrollLayer* m_pScrollLayer = nullptr;  // held by its scroll view
};

// The signature dialog: a title, an edit box of at most 30 characters showing
// the current signature as its placeholder, OK (sends) and cancel.
class setSignature : public QMyLayer, public GameCommonFun, public engine::EditBoxDelegate {
public:
    static constexpr int kMaxLength = 30;
    static setSignature* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Forbidden words masked as the keyboard closes, before anything is sent.
    void editBoxReturn(engine::EditBox* box) override;
    void CommitSignature(engine::Object* sender);
    void CancelBtn(engine::Object* sender);
    engine::EditBox* GetEditBox() const { return m_pEditBox; }

private:
    engine::EditBox* m_pEditBox = nullptr;  // a child
};

}  // namespace kelvo
