// The app's display configuration, "AppConfig.ini" of the game package.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/services/FileUtils.h"
#include "io/qkAppConfig.h"

namespace {
// A resource folder of its own, removed at exit.
const std::string& resourceFolder() {
    // Runs once, on the first input; later runs get the same path back, ending in "/" so that a
    // file name can be appended directly.
    static const std::string folder = [] {
        char templ[] = "/tmp/kelvo-fuzz-XXXXXX";
        const char* made = mkdtemp(templ);
        if (!made) __builtin_trap();
        std::string path = std::string(made) + "/";
        engine::FileUtils::shared().setResourceRoot(path);
        engine::FileUtils::shared().setSearchPaths({""});
        // Static because the exit handler captures nothing, and built before the handler is
        // registered, so it is destroyed only after the handler has run.
        static const std::string removeAtExit = path;
        std::atexit([] {
            // The file goes first: rmdir removes only an empty folder.
            std::remove((removeAtExit + "AppConfig.ini").c_str());
            rmdir(removeAtExit.c_str());
        });
        return path;
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    const std::string path = resourceFolder() + "AppConfig.ini";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) __builtin_trap();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    // Dropped before the read, so that the shared configuration is not one left from earlier
    // input.
    qk::qkAppConfig::purgeShareAppConfig();
    qk::qkAppConfig* config = qk::qkAppConfig::shareAppConfig();
    config->getOrientation();
    // The raw input also goes straight to the orientation parser, up to its first NUL.
    qk::qkAppConfig::parseOrientation(fuzzsupport::text(data, size).c_str());
    qk::qkAppConfig::purgeShareAppConfig();
    return 0;
}
