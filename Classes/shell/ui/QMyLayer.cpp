// The base layer: skeleton, builders into it, the name map, the back path
// and the safe show; then the static helpers the layout builder calls.
#include "shell/ui/QMyLayer.h"

#include <algorithm>
#include <cstring>

#include "actor/qkFlashActor.h"
#include "draw/qkShaderSprite.h"
#include "engine/base/Array.h"
#include "engine/base/Macros.h"
#include "engine/input/EditBox.h"
#include "engine/input/MenuItem.h"
#include "engine/input/ScrollView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Texture2D.h"
#include "shell/ui/MyEditBox.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/QMyScrollView.h"
#include "shell/ui/UIMgr.h"
#include "shell/text/Utility.h"
#include "text/qkTextLabel.h"
#include "ui/qkTableView.h"

namespace kelvo {

namespace {

// A picture that is not there is looked for as a ".jpg" of the same name.
std::string resolvePicture(const std::string& name) {
    engine::FileUtils& files = engine::FileUtils::shared();
    // An empty name comes back as it is, and so does one whose file is found. The ".jpg" name is
    // returned without a check that it exists, so the caller must still cope with a failed load.
    if (name.empty() || files.isFileExist(files.fullPathForFilename(name))) return name;
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    // A dot counts as the start of an extension only when it lies after the last slash.
    // "ui/bg.png" becomes "ui/bg.jpg", while in "a.b/bg" the dot at 1 is before the slash at 3, so
    // the whole name is kept and becomes "a.b/bg.jpg".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? name.substr(0, dot) : name) + ".jpg";
}

}  // namespace

QMyLayer::QMyLayer() {
    setKeypadEnabled(true);
    // The layout rectangle and centre are filled here so that a derived class can place things by
    // them before init has run; setContentSize recomputes both on every later resize.
    const engine::Size layout = UIMgr::GetInstance()->GetSizeConfig();
    m_rcLayout = engine::Rect(0, 0, layout.width, layout.height);
    m_ptCenter = engine::Point(layout.width / 2, layout.height / 2);
}

QMyLayer::~QMyLayer() {
    // A poll started by MakeSureShowMe is still registered with the scheduler under this layer's
    // pointer, so it has to go before the object does.
    if (m_bShowPending)
        engine::Director::getInstance()->getScheduler()->unscheduleSelector(
            ENGINE_SCHEDULE_SELECTOR(QMyLayer::AddMeProperlyTime), this);
    clearConfigMap();
    // These releases balance the retain that init's attach takes on each part. The null checks
    // cover a layer whose init failed or never ran.
    if (m_pBgSprite) m_pBgSprite->release();
    if (m_pMenu) m_pMenu->release();
    if (m_pFrontSprite) m_pFrontSprite->release();
}

// Builds the skeleton once the dialog base is ready. A part that a derived class set beforehand is
// left as it is: it is neither added as a child nor retained here, so the derived class must do
// both, since the destructor releases it all the same.
bool QMyLayer::init() {
    if (!qk::qkModuleDialog::init()) return false;
    // Each part a derived class has not set already, in drawing order.
    auto attach = [this](engine::Node* part, const char* error) {
        ENGINE_ASSERT(part, error);
        // Where the assert does not stop the program, a part that could not be created stays null
        // and init goes on. That is why the later users of these members test them first.
        if (!part) return;
        part->setAnchorPoint(m_ptSkeletonAnchor);
        addChild(part);
        // This reference is on top of the one the parent holds, so the member pointer stays valid
        // even if the part is taken out of the layer.
        part->retain();
    };
    if (!m_pBgSprite) {
        // A name given to SetImage before init is only stored there and is picked up here. Without
        // a name the background is a sprite with no picture, which still serves as the container.
        m_pBgSprite = m_strBgImage.empty() ? qk::qkShaderSprite::create()
                                           : qk::qkShaderSprite::create(resolvePicture(m_strBgImage).c_str());
        attach(m_pBgSprite, "spriteBack create err!!");
    }
    if (!m_pMenu) {
        m_pMenu = QMyMenu::create();
        attach(m_pMenu, "menuLayer create err!!");
    }
    if (!m_pFrontSprite) {
        m_pFrontSprite = qk::qkShaderSprite::create();
        attach(m_pFrontSprite, "spriteFront create err!!");
    }
    // The engine layer's init sized us to the window through setContentSize,
    // which overwrote the layout rectangle: back to the layout's size, or a
    // page picture leaves the background's nodes off the buttons on tall windows.
    setContentSize(UIMgr::GetInstance()->GetSizeConfig());
    // Builders called without a parent add to the background until SetAddFrontMode chooses
    // otherwise. This pointer holds no reference of its own and is null until init gets here.
    m_pContainer = m_pBgSprite;
    return true;
}

// Keeps the layout rectangle, the centre and the three skeleton parts in step with the layer's
// size. It also runs during the base init, before the parts exist, hence the null checks.
void QMyLayer::setContentSize(const engine::Size& size) {
    qk::qkModuleDialog::setContentSize(size);
    m_rcLayout = engine::Rect(0, 0, size.width, size.height);
    m_ptCenter = engine::Point(size.width / 2, size.height / 2);
    for (engine::Node* sprite : {static_cast<engine::Node*>(m_pBgSprite), static_cast<engine::Node*>(m_pFrontSprite)}) {
        if (!sprite) continue;
        // With the default middle anchor, placing a sprite at the centre makes it cover the layer
        // exactly: at 640 x 960 it sits at (320, 480) and reaches from 0 to 640 and from 0 to 960.
        // A different m_ptSkeletonAnchor would shift it.
        sprite->setPosition(m_ptCenter);
        sprite->setContentSize(size);
    }
    if (m_pMenu) {
        m_pMenu->setPosition(engine::Point(0, 0));
        m_pMenu->setContentSize(size);
    }
}

void QMyLayer::onEnter() {
    qk::qkModuleDialog::onEnter();
    // The refresh comes after the base has entered and is repeated on every entry, not just the
    // first, so an UpdateView override must bear being called again on a view already filled.
    // EnabledUpdateOnEnter(false) turns it off.
    if (m_bUpdateOnEnter) UpdateView();
}

void QMyLayer::onEnterTransitionDidFinish() { qk::qkModuleDialog::onEnterTransitionDidFinish(); }

void QMyLayer::onExit() { qk::qkModuleDialog::onExit(); }

void QMyLayer::onExitTransitionDidStart() { qk::qkModuleDialog::onExitTransitionDidStart(); }

// The answer decides whether this layer claims the touch. It follows the same flag that
// setSwallowTouches uses to pick the touch mode, so the two cannot disagree as long as the flag is
// changed through that setter.
bool QMyLayer::ccTouchBegan(engine::Touch*, engine::Event*) { return m_bSwallowTouches; }

void QMyLayer::setSwallowTouches(bool swallows) {
    m_bSwallowTouches = swallows;
    setTouchMode(swallows ? engine::TouchMode::OneByOne : engine::TouchMode::AllAtOnce);
}

// While the UI manager reports a module layer, the key is dropped here. Otherwise it takes the
// same path as the back button, so a derived class overrides OnOperBack once to serve both.
void QMyLayer::keyBackClicked() {
    if (UIMgr::GetInstance()->IsModuleLayerExist()) return;
    OnOperBack();
}

void QMyLayer::runOpenAction() {}

// The base has no closing animation: it ends at once, so close(false) closes.
void QMyLayer::runCloseAction() { realClose(); }

void QMyLayer::OnBtnBack(engine::Object*) { OnOperBack(); }

// Does nothing in the base: a layer that should close or go elsewhere on back has to override
// this.
void QMyLayer::OnOperBack() {}

void QMyLayer::UpdateView() {}

void QMyLayer::close(bool immediate) {
    // The poll is cancelled before the base closes. Left running, it would open the layer by
    // itself some frames after it had been closed.
    if (m_bShowPending) {
        m_bShowPending = false;
        engine::Director::getInstance()->getScheduler()->unscheduleSelector(
            ENGINE_SCHEDULE_SELECTOR(QMyLayer::AddMeProperlyTime), this);
    }
    qk::qkModuleDialog::close(immediate);
}

// Returns true when the layer was moved or told to open during this call, and false when showing
// is left to the poll. The cases are tried in order: already a top layer, scene settled, forced,
// then waiting.
bool QMyLayer::MakeSureShowMe(bool modal, bool force) {
    UIMgr* mgr = UIMgr::GetInstance();
    engine::Director* director = engine::Director::getInstance();
    if (mgr->GetTopLayerGroup(this) != 0) {
        // Moved without clean-up: its actions and timers carry on.
        retain();
        if (getParent()) removeFromParentAndCleanup(false);
        if (engine::Scene* scene = director->getRunningScene()) scene->addChild(this, 1);
        release();
        return true;
    }
    // Stored before the pending check further down, so when the layer is asked for again while it
    // waits, the latest modal value is the one the poll will use.
    m_bShowModal = modal;
    if (sceneSettled()) {
        openNow(modal);
        return true;
    }
    if (force) {
        // Onto the scene being entered: the outgoing scene's dialogs and the
        // transition are gone when it ends.
        if (engine::Node* entering = mgr->GetCurrentSceneObject())
            openOn(entering);
        else
            open(modal, true);
        return true;
    }
    // The flag keeps repeated requests from registering the selector again. An interval of 0 makes
    // the scheduler call it every frame.
    if (!m_bShowPending) {
        m_bShowPending = true;
        director->getScheduler()->scheduleSelector(ENGINE_SCHEDULE_SELECTOR(QMyLayer::AddMeProperlyTime), this, 0,
                                                   false);
    }
    return false;
}

// The poll itself: it returns without effect each frame until the scene has settled, then opens
// the layer once.
void QMyLayer::AddMeProperlyTime(float) {
    if (!sceneSettled()) return;
    // The flag and the timer are cleared before opening, so the poll cannot fire again, and a
    // close or a new show request made while the layer opens does not find a stale pending state.
    m_bShowPending = false;
    engine::Director::getInstance()->getScheduler()->unscheduleSelector(
        ENGINE_SCHEDULE_SELECTOR(QMyLayer::AddMeProperlyTime), this);
    openNow(m_bShowModal);
}

// Stable, or the current scene only frozen under the dialog stack.
bool QMyLayer::sceneSettled() {
    UIMgr* mgr = UIMgr::GetInstance();
    if (mgr->IsCurrentSceneStable()) return true;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // The running scene must be the very one the manager holds as current. During a transition the
    // two can differ, and then a stacked dialog alone is not enough to count as settled.
    return running && running == mgr->GetCurrentSceneObject() && getDialogStack()->count() > 0;
}

// A stacked modal dialog freezes the scene: a non-modal layer opened then
// goes onto that dialog, so it runs, draws above it and closes by itself.
void QMyLayer::openNow(bool modal) {
    qk::qkList* stack = getDialogStack();
    // The tail of the stack is the dialog stacked last. A modal layer does not go onto it but is
    // opened through open, as is any layer when the stack is empty.
    if (!modal && stack->count() > 0)
        openOn(static_cast<engine::Node*>(stack->getTailObject()));
    else
        open(modal, false);
}

// One name configures both halves: "Bag" is applied to the layer and "Bag_Menu" to its menu. Call
// it after init, because m_pMenu is null before that.
void QMyLayer::ApplyConfig(const char* name) {
    if (!name) return;
    UIMgr::GetInstance()->ManageMyLayer(this, name);
    UIMgr::GetInstance()->ManageMyMenu(m_pMenu, (std::string(name) + "_Menu").c_str());
}

// The choice holds for every later builder call without a parent until it is changed back. It
// needs the sprites, so call it after init, which also resets the container to the background.
void QMyLayer::SetAddFrontMode(bool front) {
    m_pContainer = front ? static_cast<engine::Node*>(m_pFrontSprite) : static_cast<engine::Node*>(m_pBgSprite);
}

void QMyLayer::SetImage(const char* picture) {
    m_strBgImage = picture ? picture : "";
    // An empty or null picture clears the stored name but leaves an existing sprite showing what
    // it had.
    if (m_pBgSprite && !m_strBgImage.empty()) SpriteSetImage(m_pBgSprite, resolvePicture(m_strBgImage).c_str());
}

void QMyLayer::ClearFrontSprite() {
    // Only the sprite's children go. Those recorded by MapConfigNode are still retained by the
    // map, so FindConfigNode keeps returning them, detached, until the map is rebuilt.
    if (m_pFrontSprite) m_pFrontSprite->removeAllChildren();
}

// ---- configured nodes ----
engine::Node* QMyLayer::AddConfigNode(const char* name, engine::SEL_MenuHandler selector) {
    int type = 0;
    engine::Node* node = UIMgr::GetInstance()->CreateConfigNode(name, &type, this, selector);
    if (!node) return nullptr;
    engine::Node* parent = type == 4 ? static_cast<engine::Node*>(m_pMenu) : m_pContainer;
    if (parent) parent->addChild(node);
    return node;
}

engine::Node* QMyLayer::AddConfigNode(engine::Node* parent, const char* name, engine::SEL_MenuHandler) {
    engine::Node* node = UIMgr::GetInstance()->CreateConfigNode(name);
    if (node && parent) parent->addChild(node);
    return node;
}

std::vector<engine::Node*> QMyLayer::AddConfigChild(engine::Node* parent, const char* list) {
    std::vector<engine::Node*> nodes;
    if (!list) return nodes;
    for (const std::string& name : StringSplit(list, "|")) {
        // Empty pieces and names that give no node are skipped, so the result can be shorter than
        // the list: "a||b" gives at most two nodes. Do not match results to names by index.
        if (name.empty()) continue;
        if (engine::Node* node = AddConfigNode(parent, name.c_str())) nodes.push_back(node);
    }
    return nodes;
}

std::vector<engine::Node*> QMyLayer::AddConfigChild(const char* list) {
    std::vector<engine::Node*> nodes;
    if (!list) return nodes;
    for (const std::string& name : StringSplit(list, "|")) {
        if (name.empty()) continue;
        // Unlike the overload with a parent, this goes through the type check of AddConfigNode, so
        // one list can spread its nodes over the menu and the container.
        if (engine::Node* node = AddConfigNode(name.c_str())) nodes.push_back(node);
    }
    return nodes;
}

engine::Node* QMyLayer::AddConfigNodeWithChild(const char* name, const char* childList) {
    engine::Node* node = AddConfigNode(name);
    if (node && childList) UIMgr::GetInstance()->AddConfigChild(node, childList);
    return node;
}

engine::Node* QMyLayer::AddConfigNodeWithChild(const char* name, engine::Node* child) {
    engine::Node* node = AddConfigNode(name);
    // If the configured node cannot be created, the child is not attached anywhere and remains the
    // caller's concern.
    if (node && child) node->addChild(child);
    return node;
}

// The item is created with this layer as its target, so the selector must be a method of this
// layer's class even when the menu passed in belongs to another node.
engine::MenuItem* QMyLayer::AddConfigMenuItem(engine::Menu* menu, const char* name, engine::SEL_MenuHandler selector) {
    if (!menu) return nullptr;
    engine::MenuItem* item = UIMgr::GetInstance()->CreateConfigMenuItem(name, this, selector);
    if (item) menu->addChild(item);
    return item;
}

engine::MenuItem* QMyLayer::AddConfigMenuItem(const char* name, engine::SEL_MenuHandler selector) {
    return AddConfigMenuItem(m_pMenu, name, selector);
}

qk::qkShaderSprite* QMyLayer::AddConfigSprite(engine::Node* parent, const char* name, const char* picture) {
    if (!parent) return nullptr;
    qk::qkShaderSprite* sprite = UIMgr::GetInstance()->CreateConfigSprite(name, picture);
    if (!sprite) return nullptr;
    // Tinting or fading the sprite then carries over to whatever is added under it.
    sprite->setCascadeColorEnabled(true);
    sprite->setCascadeOpacityEnabled(true);
    parent->addChild(sprite);
    return sprite;
}

qk::qkShaderSprite* QMyLayer::AddConfigSprite(const char* name, const char* picture) {
    return AddConfigSprite(m_pContainer, name, picture);
}

qk::qkTextLabel* QMyLayer::AddConfigTextLabel(engine::Node* parent, const char* name, const char* text, int width) {
    if (!parent) return nullptr;
    qk::qkTextLabel* label = UIMgr::GetInstance()->CreateConfigTextLabel(name, text, width);
    if (label) parent->addChild(label);
    return label;
}

qk::qkTextLabel* QMyLayer::AddConfigTextLabel(const char* name, const char* text, int width) {
    return AddConfigTextLabel(m_pContainer, name, text, width);
}

qk::qkFlashActor* QMyLayer::AddConfigFlashActor(engine::Node* parent, const char* name) {
    if (!parent) return nullptr;
    qk::qkFlashActor* actor = UIMgr::GetInstance()->CreateConfigFlashActor(name, 0);
    if (actor) parent->addChild(actor);
    return actor;
}

qk::qkFlashActor* QMyLayer::AddConfigFlashActor(const char* name) { return AddConfigFlashActor(m_pContainer, name); }

engine::Node* QMyLayer::AddConfigDictImage(engine::Node* parent, const char* name, const char* text) {
    if (!parent) return nullptr;
    engine::Node* node = UIMgr::GetInstance()->CreateConfigDictImage(name, text);
    if (node) parent->addChild(node);
    return node;
}

engine::EditBox* QMyLayer::AddConfigEditBox(const char* name, engine::EditBoxDelegate* delegate) {
    // A box is not created at all without a delegate, so a null result can mean either that or a
    // failed creation. The box is added to the layer itself, not to the container, and
    // SetAddFrontMode has no effect on it.
    if (!delegate) return nullptr;
    engine::EditBox* box = UIMgr::GetInstance()->CreateConfigEditBox(name);
    if (!box) return nullptr;
    box->setDelegate(delegate);
    addChild(box);
    return box;
}

MyEditBox* QMyLayer::AddConfigEditBox(const char* name, MyEditBoxDelegate* delegate) {
    if (!delegate) return nullptr;
    MyEditBox* box = UIMgr::GetInstance()->CreateConfigMyEditBox(name);
    if (!box) return nullptr;
    box->setDelegate(delegate);
    addChild(box);
    return box;
}

engine::ScrollView* QMyLayer::AddToConfigScrollViewWithNoDelegate(const char* name) {
    engine::ScrollView* view = UIMgr::GetInstance()->CreateConfigScrollView(name);
    // The nesting is the reverse of the other builders: the layer becomes the content of the view.
    // The view has no parent yet when it is returned, so the caller has to place it.
    if (view && name) view->setContainer(this);
    return view;
}

engine::ScrollView* QMyLayer::AddToConfigScrollView(const char* name, engine::ScrollViewDelegate* delegate) {
    engine::ScrollView* view = AddToConfigScrollViewWithNoDelegate(name);
    if (view && delegate) view->setDelegate(delegate);
    return view;
}

qk::qkTableView* QMyLayer::AddConfigTableView(const char* name, qk::qkTableViewDataSource* source,
                                              qk::qkTableViewDelegate* delegate, bool rgba) {
    qk::qkTableView* table = UIMgr::GetInstance()->CreateConfigTableView(name, source, rgba);
    if (!table) return nullptr;
    // The delegate is set before the table joins the layer, so it is already in place when the
    // table enters. Like the edit boxes, the table is a direct child of the layer.
    table->setDelegate(delegate);
    addChild(table);
    return table;
}

void QMyLayer::clearConfigMap() {
    // Each entry holds exactly one reference, taken in MapConfigNode, and gives it back here
    // before the pointers are dropped.
    for (auto& entry : m_mapConfigNode) entry.second->release();
    m_mapConfigNode.clear();
}

// Takes a snapshot of the whole tree under the layer, walking it with an explicit stack instead of
// recursion. Nodes added afterwards are not found until it is called again.
void QMyLayer::MapConfigNode() {
    clearConfigMap();
    UIMgr* mgr = UIMgr::GetInstance();
    std::vector<engine::Node*> pending{this};
    while (!pending.empty()) {
        engine::Node* node = pending.back();
        pending.pop_back();
        // The layer is only the starting point. An entry for it would be a reference to itself,
        // and it could then never reach its own destructor, where the map is released.
        if (node != this) {
            if (const char* name = mgr->GetNodeConfig(node->id())) {
                node->retain();
                auto at = m_mapConfigNode.find(name);
                if (at != m_mapConfigNode.end()) {
                    // When a name occurs twice, the node visited later wins and the earlier one's
                    // reference is returned. With children A and B and a1 under A, the order is A,
                    // a1, B, so B replaces a1 if they share a name.
                    at->second->release();
                    at->second = node;
                } else {
                    m_mapConfigNode.emplace(name, node);
                }
            }
        }
        engine::Array* children = node->getChildren();
        if (!children) continue;
        // Reversed onto the stack so the first child is visited first.
        for (unsigned int i = children->count(); i-- > 0;)
            pending.push_back(static_cast<engine::Node*>(children->objectAtIndex(i)));
    }
}

// The pointer is lent, not given: a caller that keeps it beyond the next MapConfigNode must retain
// it.
engine::Node* QMyLayer::FindConfigNode(const char* name) const {
    if (!name) return nullptr;
    const auto at = m_mapConfigNode.find(name);
    return at == m_mapConfigNode.end() ? nullptr : at->second;
}

// ---- plain building ----
engine::Sprite* QMyLayer::AddSprite(engine::Node* parent, engine::Sprite* sprite) {
    if (!parent || !sprite) return nullptr;
    parent->addChild(sprite);
    return sprite;
}

engine::Sprite* QMyLayer::AddSprite(engine::Sprite* sprite) { return AddSprite(m_pContainer, sprite); }

engine::Sprite* QMyLayer::AddImage(engine::Node* parent, const char* picture, const engine::Point& position,
                                   const engine::Point& anchor) {
    if (!parent) return nullptr;
    qk::qkShaderSprite* sprite = SpriteCreate(picture);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite);
    return sprite;
}

engine::Sprite* QMyLayer::AddImage(const char* picture, const engine::Point& position, const engine::Point& anchor) {
    return AddImage(m_pContainer, picture, position, anchor);
}

engine::Sprite* QMyLayer::AddImageToCenter(engine::Node* parent, const char* picture) {
    if (!parent) return nullptr;
    // Positions of children are counted from the parent's lower left corner, so half its size is
    // the middle: a 200 x 100 parent puts the picture at (100, 50). Later resizing of the parent
    // does not move it.
    const engine::Size size = parent->getContentSize();
    return AddImage(parent, picture, engine::Point(size.width / 2, size.height / 2), engine::Point(0.5f, 0.5f));
}

qk::qkTextLabel* QMyLayer::AddTextLabel(engine::Node* parent, const char* text, const engine::Point& position,
                                        const engine::Point& anchor, float width) {
    if (!parent) return nullptr;
    qk::qkTextLabel* label =
        width < 0.1f ? qk::qkTextLabel::create(text ? text : "") : qk::qkTextLabel::create(text ? text : "", width);
    if (!label) return nullptr;
    label->setCascadeColorEnabled(true);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

qk::qkTextLabel* QMyLayer::AddTextLabel(const char* text, const engine::Point& position, const engine::Point& anchor,
                                        float width) {
    return AddTextLabel(m_pContainer, text, position, anchor, width);
}

// With isPicture, text is the file name of the normal picture; otherwise it is the caption laid
// over plain rectangles. A null text with isPicture falls back to the rectangles, without a
// caption.
engine::MenuItemSprite* QMyLayer::AddBtn(engine::Menu* menu, const char* text, const engine::Point& position,
                                         engine::SEL_MenuHandler selector, bool isPicture,
                                         const engine::Point& anchor) {
    if (!menu) return nullptr;
    const std::string normal = isPicture && text ? text : "WhiteRect.png";
    // The pressed picture is found by its name: "btn_ok_1.png" gives "btn_ok_2.png". A name
    // without "_1.png" is unchanged, so both states then show the same picture.
    const std::string pressed = ReplaceOnce(isPicture && text ? text : "GrayRect.png", "_1.png", "_2.png");
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(
        SpriteCreate(normal.c_str()), SpriteCreate(pressed.c_str()), SpriteCreate("btn_search_1.png"), this, selector);
    if (!item) return nullptr;
    item->setPosition(position);
    item->setAnchorPoint(anchor);
    if (!isPicture) AddTextLabel(item, text, engine::Point(0, 0), engine::Point(0, 0), 0);
    menu->addChild(item);
    return item;
}

engine::MenuItemSprite* QMyLayer::AddBtn(const char* text, const engine::Point& position,
                                         engine::SEL_MenuHandler selector, bool isPicture,
                                         const engine::Point& anchor) {
    return AddBtn(m_pMenu, text, position, selector, isPicture, anchor);
}

engine::MenuItem* QMyLayer::AddCheckBox(engine::Menu* menu, const engine::Point& position,
                                        engine::SEL_MenuHandler selector, const engine::Point& anchor) {
    if (!menu) return nullptr;
    engine::MenuItem* item =
        engine::MenuItemImage::create("check_unclick.png", "check_click.png", "btn_search_1.png", this, selector);
    if (!item) return nullptr;
    item->setPosition(position);
    item->setAnchorPoint(anchor);
    menu->addChild(item);
    return item;
}

engine::MenuItem* QMyLayer::AddCheckBox(const engine::Point& position, engine::SEL_MenuHandler selector,
                                        const engine::Point& anchor) {
    return AddCheckBox(m_pMenu, position, selector, anchor);
}

engine::MenuItem* QMyLayer::AddMenuItemSprite(engine::Menu* menu, engine::MenuItem* item,
                                              engine::SEL_MenuHandler selector) {
    if (!menu || !item) return nullptr;
    menu->addChild(item);
    // A null selector leaves the target the item already had, so an item wired up elsewhere can be
    // added without losing its handler.
    if (selector) item->setTarget(this, selector);
    return item;
}

engine::MenuItem* QMyLayer::AddMenuItemSprite(engine::MenuItem* item, engine::SEL_MenuHandler selector) {
    return AddMenuItemSprite(m_pMenu, item, selector);
}

void QMyLayer::setCascadeAllChildrenOpacityEnabled(bool enabled) { SetAllChildCascadeOpacityEnabled(this, enabled); }

// ---- static helpers ----
void QMyLayer::SpriteSetImage(engine::Sprite* sprite, const char* picture) {
    if (!sprite || !picture) return;
    // initWithFile sets the sprite up afresh and resets the anchor to its default, which would
    // shift a sprite that is placed by another point.
    const engine::Point anchor = sprite->getAnchorPoint();
    sprite->initWithFile(picture);
    sprite->setAnchorPoint(anchor);
}

void QMyLayer::NodePositionMove(engine::Node* node, const engine::Point& offset) {
    UIMgr::GetInstance()->NodePositionMove(node, offset);
}

const char* QMyLayer::GetFontName(int) { return kGameFontName; }

void QMyLayer::ChangeFont(qk::qkTextLabel* label, int size, int style) {
    if (!label) return;
    if (size >= 1) label->setFontSize(static_cast<float>(size));
    label->setFontName(GetFontName(style));
}

void QMyLayer::ChangeFont(engine::EditBox* box, int size, int style) {
    if (!box) return;
    box->setFont(GetFontName(style), size <= 0 ? 24 : size);
}

void QMyLayer::ChangeFont(MyEditBox* box, int size, int style) {
    // The cast picks the overload for the base class. Without it this method would call itself
    // without end.
    ChangeFont(static_cast<engine::EditBox*>(box), size, style);
}

// Replaces the children of node with one glyph per character and sizes node to fit them.
void QMyLayer::SetDictImage(engine::Node* node, const char* text, const char* picture, float advance,
                            const char* characters, const engine::Point& anchor) {
    if (!node || !text || !*text || !picture || !characters || !*characters) return;
    qk::qkShaderSprite* strip = qk::qkShaderSprite::create(picture);
    engine::Texture2D* texture = strip ? strip->getTexture() : nullptr;
    // The strip is loaded before the old glyphs are removed, so when it fails, or when an argument
    // was rejected above, node keeps what it showed before.
    if (!texture) return;
    const std::vector<qk::qkCString> shown = qk::qkSplitUtf8(text);
    node->removeAllChildren();
    AddDictGlyphs(node, strip, qk::qkSplitUtf8(characters), shown, advance);
    node->setAnchorPoint(anchor);
    // The width comes from the advance, not from the glyph cells: three characters at an advance
    // of 12 make a node 36 wide, as high as the strip.
    node->setContentSize(engine::Size(static_cast<float>(shown.size()) * advance, strip->getContentSize().height));
    // This must follow the adding of the glyphs, because it works on the children present at the
    // time; fading node then fades the digits too.
    SetAllChildCascadeOpacityEnabled(node, true);
}

void QMyLayer::AddDictGlyphs(engine::Node* node, qk::qkShaderSprite* strip, const std::vector<qk::qkCString>& cells,
                             const std::vector<qk::qkCString>& text, float advance) {
    engine::Texture2D* texture = strip ? strip->getTexture() : nullptr;
    if (!node || !texture || cells.empty()) return;
    const engine::Size stripSize = strip->getContentSize();
    // The strip is taken as one row of equally wide cells, one for each entry in cells. A strip
    // 100 wide with ten cells gives a glyph width of 10, and the character at index 3 is cut from
    // x = 30.
    const float glyphWidth = stripSize.width / static_cast<float>(cells.size());
    for (size_t k = 0; k < text.size(); ++k) {
        const auto cell = std::find(cells.begin(), cells.end(), text[k]);
        const engine::Rect rect =
            cell == cells.end()
                ? engine::Rect(0, 0, 0, 0)
                : engine::Rect(static_cast<float>(cell - cells.begin()) * glyphWidth, 0, glyphWidth, stripSize.height);
        qk::qkShaderSprite* glyph = qk::qkShaderSprite::createWithTexture(texture, rect);
        if (!glyph) continue;
        glyph->setAnchorPoint(engine::Point(0, 0));
        // Half the difference between advance and glyph width centres the glyph: with 12 and 10,
        // character 2 is placed at 24 + 1 = 25. An advance smaller than the glyph makes that term
        // negative, and neighbours overlap evenly.
        glyph->setPosition(engine::Point(static_cast<float>(k) * advance + (advance - glyphWidth) / 2, 0));
        node->addChild(glyph);
    }
}

qk::qkShaderSprite* QMyLayer::CreateDictImage(const char* text, const char* picture, float advance,
                                              const char* characters, const engine::Point& anchor) {
    qk::qkShaderSprite* sprite = qk::qkShaderSprite::create();
    // If the strip does not load, the sprite is still returned, only without glyphs. Null comes
    // back only when the sprite itself could not be created.
    SetDictImage(sprite, text, picture, advance, characters, anchor);
    return sprite;
}

std::string QMyLayer::ReplaceOnce(const char* source, const char* find, const char* replacement) {
    if (!source) return std::string();
    std::string text = source;
    // An empty search text is refused here because find would match it at position 0 and the
    // replacement would be put in front of the source.
    if (!find || !*find) return text;
    const size_t at = text.find(find);
    if (at == std::string::npos) return text;
    text.replace(at, std::strlen(find), replacement ? replacement : "");
    return text;
}

}  // namespace kelvo
