// The player values and layout helpers of the common rules; apart from the
// version and gate rules so a program that needs only those links neither
// the layout manager nor the managers these call.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "base/qkAvlTree.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/services/FileUtils.h"
#include "formulas/Formula.h"
#include "net/data/CardMaterial.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/NumberCast.h"
#include "shell/ui/UIMgr.h"
#include "shop/VipMgr.h"

namespace kelvo {

namespace {

int clampedInt(int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

int getItemNumber(int id) {
    CardMaterial* store = GameSingleton::shareGameSingleton()->getCardMaterial();
    if (!store || !store->getMaterialCounts()) return 0;
    qk::qkAVLTree* counts = store->getMaterialCounts();
    // Counts come from the server: summed wide so two large ones cannot wrap.
    int64_t total = 0;
    for (int proxy = counts->getFirstProxyId(); proxy != -1; proxy = counts->getNextProxyId(proxy)) {
        auto* row = dynamic_cast<MaterialConfig*>(counts->getObjectByProxyId(proxy));
        if (row && row->id == id) total += row->num;
    }
    return clampedInt(total);
}

int getMaxCostForLv(int level) {
    const int64_t cost = ZeroCast<int>(formula_maxCost_JS(static_cast<float>(level)));
    return clampedInt(cost + (CVipMgr::GetInstance()->GetVipStatus() ? 20 : 0));
}

bool isMajorHero(int heroId) { return (heroId >= 10011 && heroId <= 10015) || (heroId >= 10021 && heroId <= 10025); }

std::string GetImageFileName(const char* name) {
    const std::string file = name ? name : "";
    engine::FileUtils& files = engine::FileUtils::shared();
    if (!file.empty() && files.isFileExist(files.fullPathForFilename(file))) return file;
    // Only a dot of the last path part starts an extension ("dir.v2/pic").
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file;
    return file.substr(0, dot) + ".jpg";
}

engine::Point ConvertTouchToLayout(const engine::Point& point) {
    UIMgr* ui = UIMgr::GetInstance();
    const float windowHeight = engine::Director::getInstance()->getWinSize().height;
    return engine::Point(point.x, point.y - (windowHeight - ui->GetSizeConfig().height) / 2);
}

void AddScaleChild(engine::Node* node, const char* layout) {
    if (!node || !layout) return;
    UIMgr* ui = UIMgr::GetInstance();
    engine::Node* child = ui->CreateConfigNode(layout);
    if (!child) return;
    const engine::Size& own = child->getContentSize();
    const int realW = ui->GetConfigValue(layout, "RealW", static_cast<int>(std::floor(own.width)));
    const int realH = ui->GetConfigValue(layout, "RealH", static_cast<int>(std::floor(own.height)));
    const engine::Size& size = node->getContentSize();
    child->setPosition(engine::Point(size.width / 2, size.height / 2));
    // A section without a real size keeps that axis as it is.
    child->setScaleX(realW > 0 ? size.width / static_cast<float>(realW) : 1.0f);
    child->setScaleY(realH > 0 ? size.height / static_cast<float>(realH) : 1.0f);
    node->addChild(child);
}

}  // namespace kelvo
