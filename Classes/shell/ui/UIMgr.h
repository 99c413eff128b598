// The UI manager: scene switching, and the layout half that builds every
// screen's nodes by name from "ini/ui_element.ini" in the 640 x 960 layout
// space, places them and finds them again. Node results are autoreleased and
// not yet added to a parent. Main thread only.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"

namespace engine {
class Node;
class Object;
class Layer;
class EditBox;
class ParticleSystemQuad;
class ProgressTimer;
class FiniteTimeAction;
class MenuItemSprite;
}  // namespace engine
namespace qk {
class qkShaderSprite;
class qkTextLabel;
class qkTableView;
class qkTableViewDataSource;
class qkFlashActor;
class qkMenuItemSprite;
}  // namespace qk

namespace kelvo {

class QMyMenu;
class QMyMenuItemSprite;
class QMyDrawNode;
class QMyGroupNode;
class QMyScrollView;
class QMyFrameAnimationNode;
class MyEditBox;
class QMyLayer;
class ConfirmLayer;

// The font every font style names.
constexpr const char* kGameFontName = "fonts/DFYuanW7-GB2312.ttf";

// What one section of a downloaded layout may ask for; a value past a bound
// is clamped (one log line) before anything is allocated.
constexpr int kLayoutMinFontSize = 1;
constexpr int kLayoutMaxFontSize = 256;
// Label widths, the side pictures have (engine::Image::kMaxSide).
constexpr int kLayoutMaxSide = 4096;
constexpr int kLayoutMaxCopies = 1000;
// Nodes one build from outside may make; past it nothing more is built
// (one assertion).
constexpr int kLayoutMaxNodesPerBuild = 10000;
// Sections one build may nest.
constexpr int kLayoutMaxNesting = 32;

// A back-stack entry: the scene, its init data and the transition it was
// entered with.
struct SCENE_PARAM {
    int type = 0;
    int initData = 0;
    int transition = 0;
    bool operator==(const SCENE_PARAM& o) const {
        return type == o.type && initData == o.initData && transition == o.transition;
    }
};

class UIMgr {
public:
    static UIMgr* GetInstance();

    // Builds scene type and switches to it (transition 0: none); push keeps
    // the current scene on the back stack (never the waiting scene or the
    // fight, never between the two shop screens; the loading screen counts
    // as the world map). An id without a scene changes nothing.
    void ReplaceScene(int type, int transition, int initData, bool push);
    // The current scene's number in the bookkeeping.
    int GetCurrentSceneType();
    // Back to the previous scene of the back stack with the reversed
    // transition, skipping entries equal to the scene being left; pops stay
    // done when the switch fails.
    void PopScene();
    // The raw switch: creates, hands the init data, initialises, then
    // replaces the running scene through transition 0 to 6 (another number:
    // none, one assertion; none either while a transition still runs, whose
    // end would otherwise bring its own scene back). False when the id gives
    // no scene.
    bool SwitchScene(int type, int transition, int initData);
    // Drops the newest back-stack entry and makes the world map (17, init 0)
    // current for the bookkeeping; the running scene stays.
    void ResetSceneStack();
    // The engine's first scene; nothing when the id gives no scene.
    void RunWithScene(int type, int initData);
    void SetSceneInitData(int value) { m_curScene.initData = value; }
    // Records a scene handed to the engine without SwitchScene (the launch
    // scene's switch) as the current one; nothing is pushed.
    void SetCurrentSceneParam(const SCENE_PARAM& param) { m_curScene = param; }
    const SCENE_PARAM& GetCurrentSceneParam() const { return m_curScene; }
    const std::deque<SCENE_PARAM>& GetSceneStack() const { return m_sceneStack; }
    // The duration of a transition number; 0 for none or an unknown one.
    static float GetTransitionDuration(int transition);
    // True when the running scene exists, runs and is the current scene
    // object: no transition to another scene is under way.
    bool IsCurrentSceneStable();
    // The scene object the manager last handed to the engine (only compared,
    // never retained).
    void SetCurrentSceneObject(engine::Node* scene) { m_pCurScene = scene; }
    engine::Node* GetCurrentSceneObject() const { return m_pCurScene; }

    // ---- top layers and module layers ----
    // Retained for the manager's life; a layer already registered only
    // updates its bits. Nothing for null.
    void AddTopLayer(engine::Layer* layer, int groupBits);
    // Forgets a registered layer and drops the manager's reference; nothing
    // for one not registered.
    void DelTopLayer(engine::Layer* layer);
    std::vector<engine::Layer*> GetTopLayers() const { return m_topLayers; }
    // 0 for a layer that is not registered.
    int GetTopLayerGroup(const engine::Node* layer) const;
    void SetTopLayerVisiable(bool visible, int mask);
    void AddModuleLayer(engine::Layer* layer);
    void DelModuleLayer(engine::Layer* layer);
    bool IsModuleLayerExist() const { return !m_moduleLayers.empty(); }

    // ---- message boxes and texture packs ----
    // Appends the box; true.
    bool RegisterMsgBox(ConfirmLayer* box);
    // Removes its first occurrence; whether it was there.
    bool UnregisterMsgBox(ConfirmLayer* box);
    // Registered boxes in order; a null name and a negative action match all.
    std::vector<ConfirmLayer*> GetMsgBox(const char* templateName, int action) const;
    bool IsMsgBoxExist(const char* templateName, int action) const;
    // Closes a copy of the matches at once, each kept alive while it closes.
    void CloseMsgBox(const char* templateName, int action);
    // The folder's last path component becomes a pack name.
    void AddTexturePackDir(const char* folder);
    const std::vector<std::string>& GetTexturePacks() const { return m_texturePacks; }
    // "pic_pack/<pack>__<n>.plist" for n = 1, 2, ... while the file exists,
    // frames only (textures load when drawn).
    void LoadTexturePacks();
    // Drops what the engine's caches hold without use (MyCCOjbectImpl): at
    // once for a delay of 0 or less, else once after the delay in seconds.
    void RemoveUnusedRes(float delay);

    // ---- layout: building by name ----
    // Never null: an empty name, an unknown type or a creator that fails
    // gives a plain node. "a<b<c" chains, "@pic.png" / "@text" inline nodes.
    // A build entered from outside makes at most kLayoutMaxNodesPerBuild
    // nodes; a branch nested deeper than kLayoutMaxNesting stops as a plain
    // node while its siblings are built (each reported once per build).
    engine::Node* CreateConfigNode(const char* name, int* typeOut = nullptr, engine::Object* target = nullptr,
                                   engine::SEL_MenuHandler selector = nullptr);
    engine::Node* CreateConfigNodeWithChlid(const char* name, const char* childList);
    std::vector<engine::Node*> AddConfigChild(engine::Node* parent, const char* childList);
    engine::Node* AddConfigSingleBranchChild(engine::Node* parent, const char* branch);
    engine::Node* CreateConfigSingleBranchChild(engine::Node* reference, const char* branch);
    // Null also once the build's node budget is spent.
    engine::Node* CreateConfigSingleChild(engine::Node* reference, const char* spec);

    qk::qkShaderSprite* CreateConfigSprite(const char* name, const char* picture = nullptr);
    qk::qkTextLabel* CreateConfigTextLabel(const char* name, const char* text = nullptr, int width = -1);
    QMyMenuItemSprite* CreateConfigMenuItem(const char* name, engine::Object* target, engine::SEL_MenuHandler selector);
    qk::qkMenuItemSprite* CreateConfigMenuItemEx(const char* name, engine::Object* target,
                                                 engine::SEL_MenuHandler selector);
    QMyDrawNode* CreateConfigDrawNode(const char* name);
    QMyGroupNode* CreateConfigGroupNode(const char* name);
    engine::EditBox* CreateConfigEditBox(const char* name);
    MyEditBox* CreateConfigMyEditBox(const char* name);
    engine::Node* CreateConfigMultipleNode(const char* name, const char* model = nullptr);
    QMyScrollView* CreateConfigScrollView(const char* name);
    qk::qkTableView* CreateConfigTableView(const char* name, qk::qkTableViewDataSource* source, bool rgba);
    engine::ProgressTimer* CreateConfigProgress(const char* name);
    QMyFrameAnimationNode* CreateConfigAnimation(const char* name, float delay);
    qk::qkFlashActor* CreateConfigFlashActor(const char* name, float delay);
    engine::Node* CreateConfigDictImage(const char* name, const char* text = nullptr);
    void SetConfigDictImage(engine::Node* node, const char* name, const char* text = nullptr);
    engine::ParticleSystemQuad* CreateConfigParticleSystemQuad(const char* name);
    engine::Node* CreateConfigSlider(const char* name);
    engine::Node* CreateConfigSpotLight(const char* name);

    void AddConfigStateChild(QMyMenuItemSprite* button, const char* list, bool fixedBackground);
    void AddConfigStateChildEx(qk::qkMenuItemSprite* button, const char* list, bool fixedBackground);
    void ManageNodeAndAddChild(engine::Node* node, const char* name);
    void ManageAddChild(engine::Node* node, const char* name);

    int GetConfigValue(const char* section, const char* key, int defaultValue);
    std::string GetConfigValue(const char* section, const char* key, const char* defaultValue);
    bool IsConfigExist(const char* section);
    engine::Node* FindConfigNode(engine::Node* root, const char* name);
    // The section last applied to the object id; null when none.
    const char* GetNodeConfig(unsigned int id);
    std::string GetConfigPlaceHolder(const char* section);

    // ---- layout: node properties ----
    void ManageNode(engine::Node* node, const char* name);
    void ManagePos(engine::Node* node, const char* name);
    void ManageRotation(engine::Node* node, const char* name);
    void ManageSize(engine::Node* node, const char* name);
    void ManageZOrder(engine::Node* node, const char* name);
    void ManageColor(engine::Node* node, const char* name);
    void ManageAlpha(engine::Node* node, const char* name);
    void ManageTouchLayer(engine::Layer* layer, const char* name, int priority);
    void ManageMyMenu(QMyMenu* menu, const char* name);
    // Touch, swallowing, background, the Node list and the layer's own keys
    // and children.
    void ManageMyLayer(QMyLayer* layer, const char* name);
    // Re-reads the layout files and re-applies positions, rotations, recorded
    // offsets and anchors to the running scene, then refreshes its layers.
    void ReloadPos();
    void ManageArgvs(engine::Node* node, engine::Node* reference, const char* options);

    void CalcuNewPos(const engine::Point& position, engine::Point& out, int basePoint);
    void CalcuNewPos(const engine::Point& position, engine::Point& out, int basePoint, const engine::Size& layout,
                     const engine::Size& device);
    void ManageNodeResolution(engine::Node* node, int basePoint);
    void SetDeviceSize(float width, float height);
    const engine::Size& GetDeviceSize() const { return m_device; }
    engine::Size GetSizeConfig() const { return m_layout; }
    engine::Size GetWinSize() const { return m_layout; }

    void NodeSetPos(engine::Node* node, float x, float y);
    void NodeSetPos(engine::Node* node, const engine::Point& position);
    void NodeSetPosX(engine::Node* node, float x);
    void NodeSetPosY(engine::Node* node, float y);
    void NodePositionMove(engine::Node* node, const engine::Point& offset);
    void NodeAnchorChange(engine::Node* node, const engine::Point& anchor);
    void NodeAnchorChange(engine::Node* node, int anchorType);
    void LogicAddChild(engine::Node* parent, engine::Node* child, engine::Node* reference);
    void OnNodePositionMove(engine::Node* node);
    void OnNodeAnchorChange(engine::Node* node);

    // The frame-animation action of a section; null for Repeat 0.
    engine::FiniteTimeAction* CreateConfigFiniteTimeAction(const char* name);

    // Recorded offsets and anchors (for the layout editor's reload).
    bool GetRecordedOffset(unsigned int id, engine::Point& out) const;
    bool GetRecordedAnchor(unsigned int id, engine::Point& out) const;
    // Forgets every recorded name, offset and anchor. Entries outlive their
    // nodes, so a long run of builds (a fuzz run) clears them between builds.
    void ForgetRecorded();

private:
    UIMgr();
    void addStateChildren(engine::MenuItemSprite* button, const char* list, bool fixedBackground);
    // Open while a build operation runs; the outermost one starts a budget.
    class BuildScope;
    // Takes one node from the build's budget; false (reported once) when spent.
    bool takeNode(const char* name);
    // CreateConfigNode, but null once the build's budget is spent.
    engine::Node* buildNode(const char* name, int* typeOut, engine::Object* target, engine::SEL_MenuHandler selector);
    engine::Size m_layout{640, 960};
    engine::Size m_device{640, 960};
    std::map<unsigned int, std::string> m_names;
    std::map<unsigned int, engine::Point> m_offsets;
    std::map<unsigned int, engine::Point> m_anchors;
    int m_depth = 0;   // CreateConfigNode calls open
    int m_builds = 0;  // build operations open (outermost resets the budget)
    int m_nodesLeft = 0;
    bool m_budgetReported = false;
    bool m_nestingReported = false;
    engine::Node* m_pCurScene = nullptr;
    SCENE_PARAM m_curScene;
    std::deque<SCENE_PARAM> m_sceneStack;
    std::vector<engine::Layer*> m_topLayers;
    std::map<const engine::Node*, int> m_topGroups;
    std::vector<engine::Layer*> m_moduleLayers;
    std::vector<ConfirmLayer*> m_msgBoxes;
    std::vector<std::string> m_texturePacks;
};

}  // namespace kelvo
