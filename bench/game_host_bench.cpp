// Frames per second of the desktop host on scene 37 after its resource
// check: one frame is the clock step, the director's frame (scheduler and
// drawing at 720 x 1280) and the buffer swap, as kelvo_host runs it. The
// host's engine log goes to its out folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "HostSession.h"
#include "engine/gl/GLContext.h"
#include "engine/script/ScriptHost.h"
#include "shell/ui/UIMgr.h"

namespace {

// One session for the process: the renderer init makes one application,
// which lives as long. At exit the session goes first (it stops its nginx),
// then the script engine, both before the statics they lean on.
kelvohost::HostSession* session(std::string& error) {
    static kelvohost::HostSession* shared = nullptr;
    static std::string startError;
    if (!shared && startError.empty()) {
        kelvohost::HostOptions options;
        options.resources = std::string(KELVO_SOURCE_DIR) + "/res";
        options.pictures = KELVO_HOST_PICTURES;
        options.out = (std::filesystem::temp_directory_path() / "kelvo_host_bench").string();
        std::error_code code;
        std::filesystem::create_directories(options.out, code);
        auto made = std::make_unique<kelvohost::HostSession>(options);
        kelvohost::Command until;
        until.op = kelvohost::Op::UntilScene;
        until.scene = 37;
        until.seconds = 10;
        kelvohost::Command checks;
        checks.op = kelvohost::Op::Wait;
        checks.seconds = 2;
        if (made->start(startError) && made->run(until, startError) && made->run(checks, startError)) {
            shared = made.release();
            std::atexit([] {
                delete shared;
                shared = nullptr;
                engine::ScriptHost::shared().shutdown();
            });
        }
    }
    error = startError;
    return shared;
}

void BM_HostFrameOnSceneThirtySeven(benchmark::State& state) {
    std::string error;
    kelvohost::HostSession* host = session(error);
    if (!host) {
        state.SkipWithError(("no host session: " + error).c_str());
        return;
    }
    const long before = host->frames();
    const long pacedBefore = host->pacedFrames();
    for (auto _ : state) host->frame();
    const long drawn = host->frames() - before;
    // The work: every frame counted, still on scene 37, something on screen.
    const uint32_t pixel = engine::GLContext::current() ? engine::GLContext::current()->pixelAt(40, 640) : 0;
    if (drawn != static_cast<long>(state.iterations()) || kelvo::UIMgr::GetInstance()->GetCurrentSceneType() != 37 ||
        (pixel & 0xFFFFFF00u) == 0)
        state.SkipWithError("the frames did not draw scene 37");
    state.SetItemsProcessed(drawn);
    // Frames that waited for a socket or download thread's wall clock.
    state.counters["paced"] = static_cast<double>(host->pacedFrames() - pacedBefore);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kIsRate);
}
// Frames per second of the wall clock: most of a frame is the GL driver's threads.
BENCHMARK(BM_HostFrameOnSceneThirtySeven)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
