// fight_replay: prints a whole fight from one fixture (seed, data, inputs)
// as JSON lines; the same fixture gives the same bytes.
//
//   fight_replay [--script GAME.JS] [--out FILE] FIXTURE.json
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "FightReplay.h"
#include "engine/script/ScriptHost.h"

namespace {

int usage(const std::string& reason) {
    fprintf(stderr, "fight_replay: %s\n", reason.c_str());
    fprintf(stderr, "usage: fight_replay [--script GAME.JS] [--out FILE] FIXTURE.json\n");
    return 2;
}

// The formulas run in the game's script.
bool loadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    engine::ScriptHost& host = engine::ScriptHost::shared();
    return host.start() && host.resetGlobal() && host.runScriptText(text.str(), "game.js");
}

}  // namespace

int main(int argc, char** argv) {
    const char* outPath = nullptr;
    const char* fixturePath = nullptr;
    std::string scriptPath = KELVO_SOURCE_DIR "/res/script/game.js";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--script" && i + 1 < argc) {
            scriptPath = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            outPath = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return usage("unknown option " + arg);
        } else if (fixturePath) {
            return usage("one fixture at a time");
        } else {
            fixturePath = argv[i];
        }
    }
    if (!fixturePath) return usage("no fixture");
    kelvo::FightFixture fixture;
    std::string error;
    if (!kelvo::ReadFightFixtureFile(fixturePath, fixture, error)) return usage(error);
    if (!loadScript(scriptPath)) return usage("cannot run the script " + scriptPath);
    // The fight traces go to standard output: keep them off the JSON lines.
    fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (savedOut >= 0 && devNull >= 0) dup2(devNull, STDOUT_FILENO);
    std::string out;
    const bool ran = kelvo::RunFightReplay(fixture, kelvo::FightReplayOptions(), out, error);
    fflush(stdout);
    if (savedOut >= 0 && devNull >= 0) dup2(savedOut, STDOUT_FILENO);
    if (devNull >= 0) close(devNull);
    if (savedOut >= 0) close(savedOut);
    engine::ScriptHost::shared().shutdown();
    if (!ran) return usage(error);
    // Written whole or not at all.
    if (!outPath) {
        fwrite(out.data(), 1, out.size(), stdout);
        return 0;
    }
    const std::string partial = std::string(outPath) + ".part";
    FILE* file = fopen(partial.c_str(), "wb");
    if (!file) return usage("cannot write the output file");
    const bool written = fwrite(out.data(), 1, out.size(), file) == out.size();
    if (fclose(file) != 0 || !written || rename(partial.c_str(), outPath) != 0) {
        remove(partial.c_str());
        return usage("cannot write the output file");
    }
    return 0;
}
