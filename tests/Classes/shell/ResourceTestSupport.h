// Resource icons and hero faces on the offscreen GL context: each picture in
// a colour of its own, the icon and face sections, count texts that name
// their format ("G%d" ...), a hero table and a material table answered to
// the game singleton, and a node described as the sections, pictures and
// label texts it holds in the order they were made.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "net/data/CardMaterial.h"
#include "net/data/HeroLib.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"
#include "text/qkTextLabel.h"

namespace restest {

using Lines = std::vector<std::string>;

struct Picture {
    const char* name;
    int size;
    uint8_t r, g, b;
};

// Backgrounds are 80 wide and faces 60, so a fragment's face (42) leaves a
// band of its background; the frames and bottoms stand clear of the face's
// middle.
const Picture kPictures[] = {
    {"gold.png", 20, 250, 200, 0},
    {"lumosoul.png", 20, 120, 0, 200},
    {"rmb.png", 20, 200, 0, 0},
    {"bag.png", 20, 90, 60, 30},
    {"energy1.png", 20, 0, 200, 90},
    {"mat.png", 20, 0, 120, 120},
    {"face.png", 60, 0, 0, 250},
    {"charabg_3.png", 80, 40, 40, 40},
    {"heroBack.png", 80, 90, 90, 90},
    {"charabg_icon3.png", 30, 250, 0, 250},
    {"piece3.png", 8, 0, 250, 0},
    {"charabgadd_3.png", 20, 250, 120, 0},
    {"heroBack_2.png", 20, 120, 250, 250},
    {"cell.png", 40, 200, 200, 200},
};

const char* const kLayout =
    "[Icon]\nNodeType=1\nValue=cell.png\nx=320\ny=480\nAnchorType=5\n"
    "[Cell]\nNodeType=1\nValue=cell.png\nx=100\ny=100\n"
    "[ResourceImg]\nNodeType=1\n"
    "[MailItemEnergy]\nNodeType=1\n"
    "[ResourceNum]\nNodeType=2\n"
    "[FragmentNum_Enough]\nNodeType=2\n"
    "[ResourceInNum]\nNodeType=2\nx=5\ny=5\n"
    "[HeroFace_Bottom]\nNodeType=1\nx=40\ny=70\n"
    "[HeroFace_3]\nNodeType=4\nNormalImage=charabg_3.png\n"
    "[FacePlace]\nx=320\ny=480\n";

const char* const kTexts =
    "texts\nSTR_RES_COUNT_FORMAT_GOLD=G%d\nSTR_RES_COUNT_FORMAT_GOLD_EX=GX%d\nSTR_RES_COUNT_FORMAT_MATERIAL=M%d\n"
    "STR_RES_COUNT_FORMAT_MATERIAL_EX=MX%d\nSTR_RES_COUNT_FORMAT_CARD=%s%n\nSTR_RES_COUNT_FORMAT_AMOUNT=A%d\n"
    "STR_RES_COUNT_FORMAT_AMOUNT_EX=AX%d\n";

// The picture of a sprite by its file name, "" for none.
inline std::string pictureOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite || !sprite->getTexture()) return "";
    const std::string key = engine::TextureCache::getInstance()->keyForTexture(sprite->getTexture());
    const size_t slash = key.find_last_of('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

// "section" or "section[picture]" or "[picture]" per node, "section: text"
// per label, in the order made; the node itself first.
inline Lines describe(engine::Node* root) {
    std::vector<engine::Node*> all;
    GetNodeAllChild(root, all);
    std::sort(all.begin(), all.end(), [](engine::Node* a, engine::Node* b) { return a->id() < b->id(); });
    Lines out;
    for (engine::Node* node : all) {
        const char* section = kelvo::UIMgr::GetInstance()->GetNodeConfig(node->id());
        std::string line = section ? section : "";
        if (auto* label = dynamic_cast<qk::qkTextLabel*>(node)) {
            out.push_back(line + ": " + label->getString());
            continue;
        }
        const std::string picture = pictureOf(node);
        if (!picture.empty()) line += "[" + picture + "]";
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

class ResourceTest : public layertest::LayerTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        for (const Picture& p : kPictures) ASSERT_TRUE(actortest::writePicture(res + p.name, p.size, p.r, p.g, p.b));
        shelltest::putFile(res, "ini/ui_element.ini", kLayout);
        shelltest::putFile(res, "ini/strRes.ini", kTexts);
        if (!makeContext()) return;
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
        kelvo::CStringMgr::Release();
        fillTables();
    }
    void TearDown() override {
        stubs::resetJournal();
        kelvo::CStringMgr::Release();
        drawtest::DrawTest::TearDown();
    }
    // Hero 201 (element 3, 10 pieces needed); materials 101 (plain), 201 (a
    // fragment of hero 201) and 202 (a fragment of a hero without row).
    void fillTables() {
        auto* hero = kelvo::HeroDB::create();
        hero->id = 201;
        hero->element_type = 3;
        hero->pic_res = "face.png";
        hero->name = "Knight";
        hero->debris_need = 10;
        m_heroes.AddHeroInfo(201, hero);
        const struct {
            int id, type;
            const char* picture;
        } rows[] = {{101, 1, "mat.png"}, {201, 5, "mat.png"}, {202, 5, "mat.png"}};
        for (const auto& r : rows) {
            kelvo::MaterialConfig row;
            row.id = r.id;
            row.type = r.type;
            row.material_pic = r.picture;
            m_materials.addMaterialTable(std::to_string(r.id).c_str(), &row);
        }
    }
    const kelvo::HeroDB* hero() const { return m_heroes.GetHeroInfo(201); }
    // The singleton's own tables, emptied and filled by the fixture.
    kelvo::HeroLib& m_heroes = shelltest::freshHeroLib();
    kelvo::CardMaterial& m_materials = shelltest::freshCardMaterial();
};

}  // namespace restest
