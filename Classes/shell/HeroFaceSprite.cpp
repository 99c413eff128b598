/*
 * Builds hero pictures by layering sprites chosen from a hero row, and finds the names shown with
 * them. The picture functions all end in HeroFaceAddWithType, which adds the layers to a node; the
 * Create functions first make that node, a background sprite or a menu item, and return null if
 * they cannot. The type runs through the calls and switches between card and fragment pictures.
 * For names, GetCardName decides which source applies and passes lent player heroes on to
 * GetHelperName.
 */
#include "shell/HeroFaceSprite.h"

#include <cstdio>

#include "draw/qkProgram.h"
#include "draw/qkShaderSprite.h"
#include "engine/services/UserDefault.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/text/Utility.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/UIMgr.h"
#include "shop/FriendLib.h"

namespace kelvo {

namespace {

// The one type that is tested for; any other value is drawn as a card, for which the callers here
// pass 0.
constexpr int kFragment = 1;

// The format must hold exactly one int conversion. A result over 63 characters is cut to fit the
// buffer.
std::string numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// The cast is needed because callers pass plain nodes; one that does not take shaders is left
// unchanged.
void withShader(engine::Node* node, qk::qkShaderInterface* shader) {
    if (!shader) return;
    if (auto* sprite = dynamic_cast<qk::qkShaderInterfaceProtocol*>(node)) sprite->setShaderInterface(shader);
}

}  // namespace

void HeroFaceAddWithType(int type, engine::Node* node, const HeroDB* hero, bool withBottom,
                         qk::qkShaderInterface* shader) {
    if (!node || !hero) return;
    // The centre comes from the node's size at this moment, so the node must have its final size
    // before faces are added.
    const engine::Size& size = node->getContentSize();
    const engine::Point centre(size.width / 2, size.height / 2);
    qk::qkShaderSprite* face = SpriteCreate(hero->pic_res.c_str());
    if (face) {
        face->setPosition(centre);
        withShader(face, shader);
        node->addChild(face);
    }
    const bool fragment = type == kFragment;
    // The element type selects the picture: element 3 gives "piece3.png" for a fragment and
    // "charabg_icon3.png" for a card. If one picture fails to load, the other layers are still
    // added.
    qk::qkShaderSprite* frame =
        SpriteCreate(numbered(fragment ? "piece%d.png" : "charabg_icon%d.png", hero->element_type).c_str());
    if (frame) {
        if (fragment) {
            frame->setAnchorPoint(engine::Point(0.5f, 0.5f));
            frame->setPosition(centre);
        } else {
            // A card's frame is pinned by its corner to the node's origin, whereas a fragment's
            // ring is centred like the face.
            frame->setAnchorPoint(engine::Point(0, 0));
            frame->setPosition(engine::Point(0, 0));
        }
        withShader(frame, shader);
        node->addChild(frame);
    }
    // Multiplies the scale the sprite already has instead of replacing it. The ring is a sibling
    // of the face, not its child, so it keeps its size.
    if (fragment && face) face->setScale(face->getScale() * 0.7f);
    if (withBottom) {
        // Fragments share one bottom picture, while cards have one for each element.
        const std::string picture = fragment ? "heroBack_2.png" : numbered("charabgadd_%d.png", hero->element_type);
        if (engine::Node* bottom = UIMgr::GetInstance()->CreateConfigSprite("HeroFace_Bottom", picture.c_str())) {
            withShader(bottom, shader);
            node->addChild(bottom);
        }
    }
}

void HeroFaceAdd(engine::Node* node, const HeroDB* hero, bool withBottom, qk::qkShaderInterface* shader) {
    HeroFaceAddWithType(0, node, hero, withBottom, shader);
}

void HeroFragmentAdd(engine::Node* node, const HeroDB* hero, bool withBottom, qk::qkShaderInterface* shader) {
    HeroFaceAddWithType(kFragment, node, hero, withBottom, shader);
}

// The background is made first because it is the node that carries the face. The shader is passed
// on to the layers only; the background itself does not get it.
engine::Node* CreateHeroFaceSpriteWithType(int type, const char* layout, const HeroDB* hero, bool withBottom,
                                           qk::qkShaderInterface* shader) {
    if (!hero) return nullptr;
    const std::string picture = type == kFragment ? "heroBack.png" : numbered("charabg_%d.png", hero->element_type);
    engine::Node* back = UIMgr::GetInstance()->CreateConfigSprite(layout, picture.c_str());
    if (!back) return nullptr;
    HeroFaceAddWithType(type, back, hero, withBottom, shader);
    return back;
}

// Turns the two flags into what the general function takes: any non-zero withBottom counts as
// true, and the shader flag becomes the gray shader or null.
engine::Node* CreateHeroFaceSprite(const char* layout, const HeroDB* hero, int withBottom, bool shader) {
    return CreateHeroFaceSpriteWithType(0, layout, hero, withBottom != 0,
                                        shader ? qk::qkShaderManager::get(qk::SHADER_GRAY) : nullptr);
}

engine::Node* CreateHeroFragmentSprite(const char* layout, const HeroDB* hero, bool withBottom,
                                       qk::qkShaderInterface* shader) {
    return CreateHeroFaceSpriteWithType(kFragment, layout, hero, withBottom, shader);
}

// Here the element selects a menu item's configuration rather than a picture file. The layout is
// applied before HeroFaceAdd, which then reads the item's size to centre the face.
QMyMenuItemSprite* CreateHeroFaceMenuItem(const char* layout, const HeroDB* hero, bool withBottom) {
    if (!hero) return nullptr;
    UIMgr* ui = UIMgr::GetInstance();
    QMyMenuItemSprite* item =
        ui->CreateConfigMenuItem(numbered("HeroFace_%d", hero->element_type).c_str(), nullptr, nullptr);
    if (!item) return nullptr;
    ui->ManageNode(item, layout);
    HeroFaceAdd(item, hero, withBottom, nullptr);
    return item;
}

// Goes from the support id to the support hero, and from its help_friend_id to the friend list. A
// missing bag, hero or friend list gives "".
std::string GetHelperName(int supportId) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    SupportBag* support = game->getSupportBag();
    FriendLib* friends = game->getFriendLib();
    const SupportHero* hero = support ? support->GetSupportHeroInfo(supportId) : nullptr;
    if (!hero || !friends) return "";
    std::string name;
    for (const FriendLib::FriendEntry& entry : friends->GetFriendList())
        if (entry.id == hero->help_friend_id) name = entry.name;
    return name;
}

// The hero row is looked up first, so an unknown hero gives "" even for a lent card. Only major
// heroes go on to the helper check; the others return the row's name at once.
std::string GetCardName(const BagDB* card) {
    if (!card) return "";
    HeroLib* heroes = GameSingleton::shareGameSingleton()->getHeroLib();
    const HeroDB* row = heroes ? heroes->GetHeroInfo(card->hero_id) : nullptr;
    if (!row) return "";
    if (!isMajorHero(card->hero_id)) return row->name;
    if (card->isHelper) return GetHelperName(card->id);
    return engine::UserDefault::shared().getStringForKey("roleName");
}

}  // namespace kelvo
