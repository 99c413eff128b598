// fight_replay: prints a whole fight from one fixture (seed, data, inputs)
// as JSON lines; the same fixture gives the same bytes.
//
//   fight_replay [--script GAME.JS] [--save-dir DIR] [--resume] [--resume-at I:M] [--state-at-swap K]
//                [--state-out FILE] [--save-copy FILE] [--save-copies DIR] [--frame-us N] [--screen] [--verbose]
//                [--out FILE] FIXTURE.json
//
// The fight save goes to DIR (a temporary folder, removed afterwards, when
// none is given). --resume reads the save there instead of dealing and
// prints the resumed state; --resume-at resumes too, and the fight goes on with
// input I, of whose drag M moves were made (a swap line's "input" and
// "move"). --state-out writes the state line at swap K (or the resumed one)
// to FILE, --save-copy the save at swap K, --save-copies the save after
// every swap K to DIR/K.data. Frames last N microseconds of the manual
// clock (1000 by default). --screen draws the fight: every display step also
// goes to the fight screen's presenter on an offscreen GL context, and the
// trace stays the same. --verbose lets the engine log through to standard
// error.
//
// Exit 0 with the trace; 1 when the fight cannot go on (the trace so far is
// written, its last line says why); 2 for a usage error (nothing written).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "../HeadlessLog.h"
#include "../QuietStdout.h"
#include "FightReplay.h"
#include "engine/gl/GLContext.h"
#include "engine/script/ScriptHost.h"
#include "engine/services/FileUtils.h"

namespace {

int usage(const std::string& reason) {
    fprintf(stderr, "fight_replay: %s\n", reason.c_str());
    fprintf(stderr,
            "usage: fight_replay [--script GAME.JS] [--save-dir DIR] [--resume] [--state-at-swap K] [--state-out FILE] "
            "[--save-copy FILE] [--frame-us N] [--screen] [--verbose] [--out FILE] FIXTURE.json\n");
    return 2;
}

// Written whole or not at all.
bool writeWhole(const std::string& path, const std::string& bytes) {
    const std::string partial = path + ".part";
    FILE* file = fopen(partial.c_str(), "wb");
    if (!file) return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (fclose(file) != 0 || !written || rename(partial.c_str(), path.c_str()) != 0) {
        remove(partial.c_str());
        return false;
    }
    return true;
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
    std::string saveDir;
    const char* statePath = nullptr;
    kelvo::FightReplayOptions options;
    std::string state;
    bool verbose = false;
    bool screen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--script" && i + 1 < argc) {
            scriptPath = argv[++i];
        } else if (arg == "--save-dir" && i + 1 < argc) {
            saveDir = argv[++i];
            if (saveDir.empty()) return usage("--save-dir needs a folder");
            if (saveDir.back() != '/') saveDir += '/';
        } else if (arg == "--resume") {
            options.resume = true;
        } else if (arg == "--resume-at" && i + 1 < argc) {
            int input = 0, moves = 0;
            char rest = 0;
            if (std::sscanf(argv[++i], "%d:%d%c", &input, &moves, &rest) != 2 || input < 1 || input > 100000 ||
                moves < 0 || moves > 100000)
                return usage("--resume-at takes INPUT:MOVES, an input from 1 and the moves made");
            options.resume = true;
            options.resumeInput = input;
            options.resumeMoves = moves;
        } else if (arg == "--save-copies" && i + 1 < argc) {
            options.saveCopiesDir = argv[++i];
            if (options.saveCopiesDir.empty()) return usage("--save-copies needs a folder");
        } else if (arg == "--state-at-swap" && i + 1 < argc) {
            char* end = nullptr;
            const long k = strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || k < 1 || k > 100000) return usage("--state-at-swap takes 1 to 100000");
            options.stateAtSwap = static_cast<int>(k);
        } else if (arg == "--frame-us" && i + 1 < argc) {
            char* end = nullptr;
            const long us = strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || us < 1 || us > 1000000) return usage("--frame-us takes 1 to 1000000");
            options.frameMicros = static_cast<int>(us);
        } else if (arg == "--save-copy" && i + 1 < argc) {
            options.saveCopyPath = argv[++i];
        } else if (arg == "--state-out" && i + 1 < argc) {
            statePath = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            outPath = argv[++i];
        } else if (arg == "--screen") {
            screen = true;
        } else if (arg == "--verbose") {
            verbose = true;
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
    tools::setHeadlessLog("fight_replay", verbose);
    if (!loadScript(scriptPath)) return usage("cannot run the script " + scriptPath);
    std::unique_ptr<engine::GLContext> context;
    if (screen) {
        context = kelvo::OpenFightScreen(options);
        if (!context) return usage("--screen needs an offscreen GL context: " + engine::GLContext::lastError());
    }
    std::string tempDir;
    if (saveDir.empty()) {
        char pattern[] = "/tmp/fight_replay.XXXXXX";
        if (!mkdtemp(pattern)) return usage("cannot make a folder for the save");
        tempDir = pattern;
        saveDir = tempDir + "/";
    }
    engine::FileUtils::shared().setWritablePath(saveDir);
    if (statePath) options.state = &state;
    std::string out;
    bool ran = false;
    {
        // The fight traces go to standard output: keep them off the JSON lines.
        tools::QuietStdout quiet;
        ran = kelvo::RunFightReplay(fixture, options, out, error);
    }
    engine::ScriptHost::shared().shutdown();
    if (!tempDir.empty()) {
        remove((saveDir + "Fight_1.data").c_str());
        rmdir(tempDir.c_str());
    }
    if (!ran) {
        // What the fight did before it stopped is written all the same.
        fprintf(stderr, "fight_replay: %s\n", error.c_str());
        if (outPath ? !writeWhole(outPath, out) : fwrite(out.data(), 1, out.size(), stdout) != out.size())
            fprintf(stderr, "fight_replay: cannot write the output\n");
        return 1;
    }
    if (statePath && (state.empty() || !writeWhole(statePath, state + "\n")))
        return usage(state.empty() ? "no state at that swap" : "cannot write the state file");
    if (!outPath) {
        fwrite(out.data(), 1, out.size(), stdout);
        return 0;
    }
    if (!writeWhole(outPath, out)) return usage("cannot write the output file");
    return 0;
}
