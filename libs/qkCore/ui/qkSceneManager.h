// A registry that builds scenes by name and keeps one scene per name alive:
// each name has a factory owning a delegate that makes the scene and caches
// it. Switching with keepOld false lets the previous name's scene go. The
// game has its own scene factory; this one is offered by the engine layer.
// Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/base/Object.h"

namespace engine {
class Scene;
}

namespace qk {

class SceneFactroyDelegate {
public:
    SceneFactroyDelegate() = default;
    SceneFactroyDelegate(const SceneFactroyDelegate&) = delete;
    SceneFactroyDelegate& operator=(const SceneFactroyDelegate&) = delete;
    // Releases the cached scene.
    virtual ~SceneFactroyDelegate();
    // A new scene (autoreleased or with a reference the caller hands over:
    // the cache retains it either way).
    virtual engine::Scene* makeScene() = 0;
    // The cached scene, or a new one from makeScene, retained and cached.
    engine::Scene* getScene();
    // Releases and forgets the cached scene.
    void noRetainScene();
    engine::Scene* getCachedScene() const { return m_pScene; }

protected:
    engine::Scene* m_pScene = nullptr;
};

class SceneFactroy : public engine::Object {
public:
    // Owns delegate (deleted with the factory).
    explicit SceneFactroy(SceneFactroyDelegate* delegate = nullptr) : m_pDelegate(delegate) {}
    ~SceneFactroy() override;
    virtual SceneFactroyDelegate* getDelegate() const { return m_pDelegate; }
    // Deletes the delegate it had, unless it is the new one.
    virtual void setDelegate(SceneFactroyDelegate* delegate);

private:
    SceneFactroyDelegate* m_pDelegate;
};

class SceneManager {
public:
    static SceneManager* shareSceneManager();
    // Tests: destroys the process-wide registry.
    static void purgeSceneManager();

    // A new factory owning the delegate under the name (replacing one there);
    // the delegate that name already has is kept as it is.
    void registerScene(const std::string& name, SceneFactroyDelegate* delegate);
    void unregisterScene(const std::string& name);
    // The scene of name (cached or made); unless keepOld, the previous name's
    // scene is released first. Null, with an assertion, for an unknown name.
    engine::Scene* createScene(const std::string& name, bool keepOld);
    // Removes every factory.
    void clean();
    const std::string& getCurrentName() const { return m_currentName; }
    SceneFactroy* getFactory(const std::string& name) const;

private:
    SceneManager() = default;
    ~SceneManager();
    std::map<std::string, SceneFactroy*> m_pFactories;  // retained
    std::string m_currentName;
};

}  // namespace qk
