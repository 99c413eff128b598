/*
 * Keeps the live application, the language and the screen density in static storage, and starts
 * the game once leftover temporaries are cleared.
 */
#include "engine/scene/Application.h"

#include "engine/scene/Director.h"
#include "engine/base/Macros.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {
Application* s_instance = nullptr;
}

LanguageType Application::s_language = LanguageType::Chinese;
int Application::s_dpi = 160;

Application::Application() {
    ENGINE_ASSERT(s_instance == nullptr, "only one application at a time");
    s_instance = this;
}

Application::~Application() {
    // The check leaves the pointer alone when it already names another application, so destroying
    // an older one does not unregister a newer one.
    if (s_instance == this) s_instance = nullptr;
}

Application* Application::getInstance() { return s_instance; }

bool Application::run() {
    // Nothing saves yet, so every temporary in the writable folder is a leftover.
    FileUtils::removeStaleTemporaries(FileUtils::shared().getWritablePath());
    return applicationDidFinishLaunching();
}

void Application::setAnimationInterval(double interval) { Director::getInstance()->setAnimationInterval(interval); }

}  // namespace engine
