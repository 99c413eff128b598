// The icon nodes of resources; apart from the descriptor reader so a program
// that reads reward texts does not link the layout manager.
#include <cstdio>
#include <string>

#include "engine/scene/Node.h"
#include "net/data/CardMaterial.h"
#include "net/data/HeroLib.h"
#include "shell/GameSingleton.h"
#include "shell/HeroFaceSprite.h"
#include "shell/ResourceInfo.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

// These values are the type numbers written in resource texts, so they must keep matching the
// data. A number without a name here, such as 3, takes the default branches below.
enum ResourceType {
    kGold = 1,
    kLumoSoul = 2,
    kMaterial = 4,
    kHeroCard = 5,
    kPaid = 6,
    kBag = 7,
    kEnergy = 8,
};
constexpr int kFragmentMaterial = 5;  // a material row of this type is a hero's fragment
constexpr int kLargeAmount = 9999;    // above it, counts are written in tens of thousands

// Null when the material table is absent or has no row for the id; the table is asked with the id
// as decimal text.
const MaterialConfig* materialRow(int id) {
    CardMaterial* store = GameSingleton::shareGameSingleton()->getCardMaterial();
    return store ? store->getMaterialFromTable(std::to_string(id).c_str()) : nullptr;
}

HeroLib* heroTable() { return GameSingleton::shareGameSingleton()->getHeroLib(); }

// Null for a missing table as well as a missing row; CreateResourceNode asks heroTable itself
// where the two must differ.
const HeroDB* heroRow(int id) {
    HeroLib* heroes = heroTable();
    return heroes ? heroes->GetHeroInfo(id) : nullptr;
}

// The hero a material stands for when it is a hero's fragment.
const HeroDB* fragmentHero(int materialId) {
    const MaterialConfig* row = materialRow(materialId);
    // A fragment's material id is also its hero's id, so the same number is looked up in both
    // tables.
    return row && row->type == kFragmentMaterial ? heroRow(materialId) : nullptr;
}

std::string text(const char* id) { return CStringMgr::Instance()->GetStr(id); }

// The count text of the resource table; "" for types without one.
std::string countText(int type, int amount) {
    switch (type) {
    case kGold:
        // Integer division drops the rest: 9999 is written in full, 10000 becomes 1 and 25999
        // becomes 2 in the format for tens of thousands.
        if (amount > kLargeAmount) return FormatDataText(text("STR_RES_COUNT_FORMAT_GOLD_EX").c_str(), amount / 10000);
        return FormatDataText(text("STR_RES_COUNT_FORMAT_GOLD").c_str(), amount);
    case kLumoSoul:
        if (amount > kLargeAmount)
            return FormatDataText(text("STR_RES_COUNT_FORMAT_MATERIAL_EX").c_str(), amount / 10000);
        return FormatDataText(text("STR_RES_COUNT_FORMAT_MATERIAL").c_str(), amount);
    case kMaterial:
    // These two are written in full however large the amount is.
    case kPaid: return FormatDataText(text("STR_RES_COUNT_FORMAT_MATERIAL").c_str(), amount);
    case kHeroCard: return FormatDataText(text("STR_RES_COUNT_FORMAT_CARD").c_str(), amount);
    case kEnergy: return std::to_string(amount);
    default: return "";
    }
}

// A section that gives no label is skipped, and the node stays without that text.
void addLabel(engine::Node* node, const char* section, const std::string& shown) {
    if (qk::qkTextLabel* label = UIMgr::GetInstance()->CreateConfigTextLabel(section, shown.c_str()))
        node->addChild(label);
}

// The fallback for whatever is not drawn as a hero's face: the layout's node with a picture and,
// for a non-zero amount, a count.
engine::Node* plainIcon(int type, int id, int amount, const char* layout) {
    UIMgr* ui = UIMgr::GetInstance();
    engine::Node* node = ui->CreateConfigNode(layout);
    const bool energy = type == kEnergy;
    // Energy has no case in GetResourceImageName, so its picture is named here and goes with a
    // section of its own.
    const std::string picture = energy ? "energy1.png" : GetResourceImageName(type, id);
    if (engine::Node* sprite = ui->CreateConfigSprite(energy ? "MailItemEnergy" : "ResourceImg", picture.c_str()))
        node->addChild(sprite);
    if (amount != 0) addLabel(node, "ResourceNum", countText(type, amount));
    return node;
}

}  // namespace

std::string GetResourceImageName(int type, int id) {
    switch (type) {
    case kGold: return "gold.png";
    case kLumoSoul: return "lumosoul.png";
    case kMaterial: {
        const MaterialConfig* row = materialRow(id);
        return row ? row->material_pic : "";
    }
    case kHeroCard: {
        const HeroDB* row = heroRow(id);
        return row ? row->pic_res : "";
    }
    case kPaid: return "rmb.png";
    case kBag: return "bag.png";
    default: return "";
    }
}

engine::Node* CreateResourceNode(int type, int id, int amount, const char* layout) {
    if (type == kHeroCard) {
        // A missing table ends with null, whereas a present table without this hero's row falls
        // through to the plain icon.
        if (!heroTable()) return nullptr;
        if (const HeroDB* hero = heroRow(id)) {
            engine::Node* face = CreateHeroFaceSprite(layout, hero, amount != 0, false);
            if (face && amount != 0) addLabel(face, "ResourceNum", countText(type, amount));
            return face;
        }
    } else if (type == kMaterial) {
        // An ordinary material has no fragment hero and goes on to the plain icon.
        if (const HeroDB* hero = fragmentHero(id)) {
            engine::Node* face = CreateHeroFragmentSprite(layout, hero, amount != 0, nullptr);
            // Only the label's section depends on the need, not its text: with debris_need 30, an
            // amount of 30 takes "FragmentNum_Enough" and 29 takes "ResourceNum".
            if (face && amount != 0)
                addLabel(face, amount >= hero->debris_need ? "FragmentNum_Enough" : "ResourceNum",
                         countText(type, amount));
            return face;
        }
    }
    return plainIcon(type, id, amount, layout);
}

engine::Node* CreateResourceNode(const RESOUCRE_INFO* info, const char* layout) {
    return info ? CreateResourceNode(info->type, info->id, info->amount, layout) : nullptr;
}

engine::Node* CreateResourceNode(const char* text, const char* layout) {
    const RESOUCRE_INFO info = GetResourceInfo(text);
    // A pointer to the local record is enough, because the overload called reads its three numbers
    // and passes them on by value.
    return CreateResourceNode(&info, layout);
}

engine::Node* CreateAmountInResourceNode(const RESOUCRE_INFO* info, const char* layout) {
    if (!info) return nullptr;
    UIMgr* ui = UIMgr::GetInstance();
    // Built before the fragment check, so a layout that gives no sprite ends in null for fragments
    // too.
    engine::Node* sprite = ui->CreateConfigSprite(layout, GetResourceImageName(info->type, info->id).c_str());
    if (!sprite) return nullptr;
    const int amount = info->amount;
    // Shortened only when nothing is lost, unlike countText: 20000 becomes 2 in the short format,
    // but 25000 is written in full.
    const std::string shown = amount > kLargeAmount && amount % 10000 == 0
                                  ? FormatDataText(text("STR_RES_COUNT_FORMAT_AMOUNT_EX").c_str(), amount / 10000)
                                  : FormatDataText(text("STR_RES_COUNT_FORMAT_AMOUNT").c_str(), amount);
    qk::qkTextLabel* label = ui->CreateConfigTextLabel("ResourceInNum", shown.c_str());
    // The label is already made at this point and goes to exactly one parent, the plain sprite or
    // the fragment's face.
    const HeroDB* hero = info->type == kMaterial ? fragmentHero(info->id) : nullptr;
    if (!hero) {
        if (label) sprite->addChild(label);
        return sprite;
    }
    // A fragment shows its hero's face on the section's own picture, the
    // count kept at the corner where the plain icon has it.
    engine::Node* face = ui->CreateConfigSprite(layout);
    if (!face) return nullptr;
    HeroFaceAddWithType(1, face, hero, false, nullptr);
    if (label) {
        // The label becomes a child of the face, which moves by the opposite amount below, so the
        // two shifts cancel and the count stays in place while the face moves. Change both offsets
        // together.
        QMyLayer::NodePositionMove(label, engine::Point(-47, -47));
        face->addChild(label);
    }
    QMyLayer::NodePositionMove(face, engine::Point(47, 47));
    return face;
}

}  // namespace kelvo
