// The UI manager's scene stability, top layers, module layers, the message
// box registry and the texture packs.
#include <algorithm>
#include <cstring>

#include "actor/qkSpriteFrameCacheLoader.h"
#include "engine/services/FileUtils.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/ui/PreloadMgr.h"

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

// False whenever the director is running any scene other than the manager's current one, or that
// scene has not been entered yet.
bool UIMgr::IsCurrentSceneStable() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running && running->isRunning() && running == m_pCurScene;
}

// Adding a known layer again only replaces its group bits, so the list holds it once and a single
// reference is taken however often it is added.
void UIMgr::AddTopLayer(engine::Layer* layer, int groupBits) {
    if (!layer) return;
    const auto known = m_topGroups.find(layer);
    if (known != m_topGroups.end()) {
        known->second = groupBits;
        return;
    }
    layer->retain();
    m_topLayers.push_back(layer);
    m_topGroups.emplace(layer, groupBits);
}

void UIMgr::DelTopLayer(engine::Layer* layer) {
    // Erasing from the map doubles as the membership test: an unknown or null layer stops here, so
    // the release below always matches the retain in AddTopLayer.
    if (m_topGroups.erase(layer) == 0) return;
    m_topLayers.erase(std::remove(m_topLayers.begin(), m_topLayers.end(), layer), m_topLayers.end());
    layer->release();
}

int UIMgr::GetTopLayerGroup(const engine::Node* layer) const {
    const auto known = m_topGroups.find(layer);
    // Zero shares no bit with any mask, so a layer that was never added matches no group.
    return known == m_topGroups.end() ? 0 : known->second;
}

void UIMgr::SetTopLayerVisiable(bool visible, int mask) {
    // One common bit is enough: a layer of group 4 reacts to mask 6 (4 & 6 = 4) but not to mask 3
    // (4 & 3 = 0). Layers outside the mask keep their visibility.
    for (engine::Layer* layer : m_topLayers)
        if (GetTopLayerGroup(layer) & mask) layer->setVisible(visible);
}

// Unlike AddTopLayer this takes no reference, so a module layer has to be removed with
// DelModuleLayer before it is destroyed.
void UIMgr::AddModuleLayer(engine::Layer* layer) {
    if (layer && std::find(m_moduleLayers.begin(), m_moduleLayers.end(), layer) == m_moduleLayers.end())
        m_moduleLayers.push_back(layer);
}

void UIMgr::DelModuleLayer(engine::Layer* layer) {
    m_moduleLayers.erase(std::remove(m_moduleLayers.begin(), m_moduleLayers.end(), layer), m_moduleLayers.end());
}

bool UIMgr::RegisterMsgBox(ConfirmLayer* box) {
    m_msgBoxes.push_back(box);
    return true;
}

bool UIMgr::UnregisterMsgBox(ConfirmLayer* box) {
    const auto at = std::find(m_msgBoxes.begin(), m_msgBoxes.end(), box);
    if (at == m_msgBoxes.end()) return false;
    m_msgBoxes.erase(at);
    return true;
}

// A null templateName and a negative action each switch their filter off, so (nullptr, -1) returns
// every registered box that is not null. The pointers carry no extra reference.
std::vector<ConfirmLayer*> UIMgr::GetMsgBox(const char* templateName, int action) const {
    std::vector<ConfirmLayer*> found;
    for (ConfirmLayer* box : m_msgBoxes) {
        if (!box) continue;
        if (templateName && box->GetTemplateName() != templateName) continue;
        if (action >= 0 && box->GetAction() != action) continue;
        found.push_back(box);
    }
    return found;
}

bool UIMgr::IsMsgBoxExist(const char* templateName, int action) const {
    return !GetMsgBox(templateName, action).empty();
}

void UIMgr::CloseMsgBox(const char* templateName, int action) {
    // A copy: closing one may end another box (and unregister it).
    std::vector<ConfirmLayer*> boxes = GetMsgBox(templateName, action);
    // All boxes are retained before the first close, so one that ends as a side effect of closing
    // another is still a valid object when its turn comes.
    for (ConfirmLayer* box : boxes) box->retain();
    for (ConfirmLayer* box : boxes) box->close(true);
    for (ConfirmLayer* box : boxes) box->release();
}

void UIMgr::AddTexturePackDir(const char* folder) {
    if (!folder) return;
    // Only the last path part is kept: "a/b/hall" is stored as "hall", and a name without a slash
    // is stored whole.
    const char* slash = std::strrchr(folder, '/');
    m_texturePacks.emplace_back(slash ? slash + 1 : folder);
}

void UIMgr::LoadTexturePacks() {
    engine::FileUtils& files = engine::FileUtils::shared();
    for (const std::string& pack : m_texturePacks) {
        // Sheets are numbered from 1 without gaps: for "hall" it tries pic_pack/hall__1.plist,
        // then hall__2.plist, and stops at the first missing number, so a sheet after a gap is not
        // loaded.
        for (int n = 1;; ++n) {
            const std::string plist = "pic_pack/" + pack + "__" + std::to_string(n) + ".plist";
            if (!files.isFileExist(files.fullPathForFilename(plist))) break;
            qk::qkSpriteFrameCacheLoader::addSpriteFramesWithFileUnloadTexture(plist.c_str());
        }
    }
}

void UIMgr::RemoveUnusedRes(float delay) {
    // Made once, for the life of the process.
    static MyCCOjbectImpl* purger = new MyCCOjbectImpl();
    purger->RemoveUnusedRes(delay);
}

}  // namespace kelvo
