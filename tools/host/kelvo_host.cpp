// kelvo_host: the library on this machine as on a phone, driven by a script.
//   kelvo_host [--size WxH] [--out FOLDER] [--res FOLDER] [--pictures FOLDER]
//              [--content FOLDER] [--seed FOLDER] [--channel-token TEXT] [SCRIPT]
// --content: the folder the content server serves (default <res>/content/);
// --seed: files copied into the fresh writable folder, as an earlier install
// left them; --channel-token: what the channel kit's login answers with.
// Shots land in FOLDER as numbered PNGs with index.txt ("file name frame
// seconds scene" a line) and engine.log. Exits 1 when a command times out or
// fails, 2 on a bad command line or script.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "HostScript.h"
#include "HostSession.h"
#include "stubs/StubJournal.h"

#ifndef KELVO_SOURCE_DIR
#define KELVO_SOURCE_DIR "."
#endif
#ifndef KELVO_HOST_PICTURES
#define KELVO_HOST_PICTURES "pictures"
#endif
#ifndef KELVO_HOST_OUT
#define KELVO_HOST_OUT "host-out"
#endif

namespace {

int usage(const char* why) {
    std::fprintf(stderr,
                 "kelvo_host: %s\nusage: kelvo_host [--size WxH] [--out FOLDER] [--res FOLDER] [--pictures FOLDER] "
                 "[SCRIPT]\n",
                 why);
    return 2;
}

bool parseSize(const char* text, int* width, int* height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text, "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x') return false;
    if (w < 16 || h < 16 || w > 4096 || h > 4096) return false;
    *width = w;
    *height = h;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    kelvohost::HostOptions options;
    options.resources = std::string(KELVO_SOURCE_DIR) + "/res";
    options.pictures = KELVO_HOST_PICTURES;
    options.out = KELVO_HOST_OUT;
    std::string scriptPath = std::string(KELVO_SOURCE_DIR) + "/res/host/start.txt";
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--size") == 0 && hasValue) {
            if (!parseSize(argv[++i], &options.width, &options.height)) return usage("--size is WxH, 16 to 4096");
        } else if (std::strcmp(arg, "--out") == 0 && hasValue) {
            options.out = argv[++i];
        } else if (std::strcmp(arg, "--res") == 0 && hasValue) {
            options.resources = argv[++i];
        } else if (std::strcmp(arg, "--pictures") == 0 && hasValue) {
            options.pictures = argv[++i];
        } else if (std::strcmp(arg, "--content") == 0 && hasValue) {
            options.content = argv[++i];
        } else if (std::strcmp(arg, "--seed") == 0 && hasValue) {
            options.seed = argv[++i];
        } else if (std::strcmp(arg, "--channel-token") == 0 && hasValue) {
            options.channelToken = argv[++i];
        } else if (arg[0] == '-') {
            return usage((std::string("unknown option ") + arg).c_str());
        } else {
            scriptPath = arg;
        }
    }
    std::ifstream file(scriptPath, std::ios::binary);
    if (!file) return usage(("cannot read " + scriptPath).c_str());
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<kelvohost::Command> commands;
    std::string error;
    if (!kelvohost::ParseScript(text.str(), commands, error)) {
        std::fprintf(stderr, "kelvo_host: %s: %s\n", scriptPath.c_str(), error.c_str());
        return 2;
    }
    std::error_code code;
    std::filesystem::create_directories(options.out, code);

    int status = 0;
    {
        kelvohost::HostSession session(options);
        if (!session.start(error)) {
            std::fprintf(stderr, "kelvo_host: %s\n", error.c_str());
            return 1;
        }
        for (const kelvohost::Command& command : commands)
            if (!session.run(command, error)) {
                std::fprintf(stderr, "kelvo_host: %s\n", error.c_str());
                status = 1;
                break;
            }
        std::printf("kelvo_host: %ld frames (%ld paced), %.3f s of game time, %zu shots in %s\n", session.frames(),
                    session.pacedFrames(), session.gameSeconds(), session.shots().size(), options.out.c_str());
    }
    const std::vector<std::string> touched = kelvohost::TouchedStubClasses(stubs::journal());
    std::printf("kelvo_host: stubbed classes the run touched (%zu):", touched.size());
    for (const std::string& name : touched) std::printf(" %s", name.c_str());
    std::printf("\n");
    std::fflush(stdout);
    // The engine's singletons outlive main; the phone's process ends the same way.
    std::_Exit(status);
}
