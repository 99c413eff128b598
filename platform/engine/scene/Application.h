// The application object: start-up and life-cycle hooks of the game,
// target platform and language. One instance at a time (the game's).
#pragma once

namespace engine {

// Stored by the game as "phonePlatform".
enum class TargetPlatform {
    Windows = 0,
    Linux = 1,
    Mac = 2,
    Android = 3,
    IPhone = 4,
    IPad = 5,
};

enum class LanguageType {
    English = 0,
    Chinese,
    French,
    Italian,
    German,
    Spanish,
    Russian,
    Korean,
    Japanese,
    Hungarian,
    Portuguese,
    Arabic,
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application; null when none exists.
    static Application* getInstance();

    // Start-up: false stops the launch.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Removes the temporaries that interrupted saves left in the writable
    // folder, then calls applicationDidFinishLaunching; answers its result.
    bool run();
    // Seconds per frame for the director.
    void setAnimationInterval(double interval);
    virtual TargetPlatform getTargetPlatform() const { return TargetPlatform::Android; }
    // The device language; set by the platform (and tests).
    virtual LanguageType getCurrentLanguage() const { return s_language; }
    static void setCurrentLanguage(LanguageType language) { s_language = language; }

    // Screen density in dots per inch (160 until the platform says otherwise).
    static int getDPI() { return s_dpi; }
    static void setDPI(int dpi) { s_dpi = dpi > 0 ? dpi : 160; }

private:
    static LanguageType s_language;
    static int s_dpi;
};

}  // namespace engine
