// The UI manager's scene stability, top layers and module layers.
#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

bool UIMgr::IsCurrentSceneStable() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running && running->isRunning() && running == m_pCurScene;
}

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

int UIMgr::GetTopLayerGroup(const engine::Node* layer) const {
    const auto known = m_topGroups.find(layer);
    return known == m_topGroups.end() ? 0 : known->second;
}

void UIMgr::SetTopLayerVisiable(bool visible, int mask) {
    for (engine::Layer* layer : m_topLayers)
        if (GetTopLayerGroup(layer) & mask) layer->setVisible(visible);
}

void UIMgr::AddModuleLayer(engine::Layer* layer) {
    if (layer && std::find(m_moduleLayers.begin(), m_moduleLayers.end(), layer) == m_moduleLayers.end())
        m_moduleLayers.push_back(layer);
}

void UIMgr::DelModuleLayer(engine::Layer* layer) {
    m_moduleLayers.erase(std::remove(m_moduleLayers.begin(), m_moduleLayers.end(), layer), m_moduleLayers.end());
}

}  // namespace kelvo
