/*
 * Resolves a scene name to its factory and the factory to its delegate, which builds the scene on
 * the first request and returns the cached one after that. Ownership follows the same chain: when
 * a factory dies it deletes its delegate, and that drops the cached scene. createScene also
 * records the name it last resolved, and the next call uses it to find the scene to let go.
 */
#include "ui/qkSceneManager.h"

#include "engine/base/Macros.h"
#include "engine/scene/Layer.h"

namespace qk {

SceneFactroyDelegate::~SceneFactroyDelegate() { noRetainScene(); }

engine::Scene* SceneFactroyDelegate::getScene() {
    // A null from makeScene is not cached, so the next call tries again.
    if (!m_pScene) {
        m_pScene = makeScene();
        if (m_pScene) m_pScene->retain();
    }
    return m_pScene;
}

void SceneFactroyDelegate::noRetainScene() {
    engine::Scene* scene = m_pScene;
    // Cleared before the release, so code run by the scene's destruction finds no cached scene.
    m_pScene = nullptr;
    if (scene) scene->release();
}

SceneFactroy::~SceneFactroy() { delete m_pDelegate; }

void SceneFactroy::setDelegate(SceneFactroyDelegate* delegate) {
    if (delegate == m_pDelegate) return;
    delete m_pDelegate;
    m_pDelegate = delegate;
}

namespace {
SceneManager* s_pSceneManager = nullptr;
}

SceneManager* SceneManager::shareSceneManager() {
    if (!s_pSceneManager) s_pSceneManager = new SceneManager();
    return s_pSceneManager;
}

void SceneManager::purgeSceneManager() {
    delete s_pSceneManager;
    s_pSceneManager = nullptr;
}

SceneManager::~SceneManager() { clean(); }

SceneFactroy* SceneManager::getFactory(const std::string& name) const {
    auto found = m_pFactories.find(name);
    return found == m_pFactories.end() ? nullptr : found->second;
}

void SceneManager::registerScene(const std::string& name, SceneFactroyDelegate* delegate) {
    SceneFactroy* old = getFactory(name);
    // The old factory would delete the delegate the new one is to own.
    if (old && old->getDelegate() == delegate) return;
    m_pFactories[name] = new SceneFactroy(delegate);
    if (old) old->release();
}

void SceneManager::unregisterScene(const std::string& name) {
    auto found = m_pFactories.find(name);
    if (found == m_pFactories.end()) return;
    SceneFactroy* factory = found->second;
    m_pFactories.erase(found);
    factory->release();
}

engine::Scene* SceneManager::createScene(const std::string& name, bool keepOld) {
    // Asking for the current name again with keepOld false also drops its scene, so getScene below
    // builds a fresh one; with keepOld true the cached object comes back.
    if (!keepOld && !m_currentName.empty()) {
        SceneFactroy* old = getFactory(m_currentName);
        ENGINE_ASSERT(old, "old sceneFactroy is not exist");
        if (old && old->getDelegate()) old->getDelegate()->noRetainScene();
    }
    SceneFactroy* factory = getFactory(name);
    ENGINE_ASSERT(factory, "new sceneFactroy is not exist");
    if (!factory || !factory->getDelegate()) return nullptr;
    m_currentName = name;
    return factory->getDelegate()->getScene();
}

void SceneManager::clean() {
    std::map<std::string, SceneFactroy*> old;
    // The swap empties the registry first, so a destructor that calls back in finds no factory
    // being released.
    old.swap(m_pFactories);
    for (auto& entry : old) entry.second->release();
}

}  // namespace qk
