// What a phone's activity does around the library, on this machine: a
// headless GL surface of a phone's size, the load hook and the renderer init,
// then frames on the engine's manual clock (paced to the wall clock while a
// socket or download thread runs, so timed rules take real seconds), input
// in design units, and shots of the frame. It holds no game rule.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HostScript.h"
#include "engine/base/Clock.h"

namespace engine {
class GLContext;
}

namespace testsupport {
class NginxServer;
}

namespace kelvohost {

struct HostOptions {
    int width = 720;
    int height = 1280;
    std::string resources;     // the package folder (res/)
    std::string pictures;      // the generated pictures
    std::string out;           // shots, index, engine log, writable folder
    std::string content;       // the content server's folder; empty: <resources>/content/
    std::string seed;          // copied into the fresh writable folder; empty: none
    std::string channelToken;  // the channel kit's login token; empty: the kit's own
};

class HostSession {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    explicit HostSession(const HostOptions& options);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Surface, folders, content server, load hook, renderer init; false with
    // the reason in error.
    bool start(std::string& error);
    // One frame; paced when a socket or download thread runs.
    void frame();
    // Runs one command; false with the reason (a time-out, a failed shot).
    bool run(const Command& command, std::string& error);

    long frames() const { return m_frames; }
    double gameSeconds() const { return m_frames * kFrameSeconds; }
    const std::vector<std::string>& shots() const { return m_shots; }
    // Frames that waited for the wall clock.
    long pacedFrames() const { return m_pacedFrames; }

private:
    bool makeSurface(std::string& error);
    bool shot(const std::string& name, std::string& error);
    // The layers no screen opens, over the running scene.
    void openLayer(const std::string& which);
    bool loadHeroes(std::string& error);
    // One finger down at (x1, y1), moved to (x2, y2) in even steps over
    // moves frames, then up; a frame after each.
    void press(float x1, float y1, float x2, float y2, long moves);
    // Design units (origin bottom-left) to frame pixels (y down).
    void toFrame(float x, float y, float* fx, float* fy) const;
    bool threadRunning() const;

    HostOptions m_options;
    engine::ManualClock m_clock;
    std::unique_ptr<engine::GLContext> m_context;
    std::unique_ptr<testsupport::NginxServer> m_server;  // serves the content folder
    FILE* m_index = nullptr;
    long m_frames = 0;
    long m_pacedFrames = 0;
    std::vector<std::string> m_shots;
    // The finger of "hold", in frame pixels, until "release".
    bool m_held = false;
    float m_heldX = 0, m_heldY = 0;
};

// The classes of the stub journal's lines ("Class::method ...", or a free
// function's name), sorted, once each.
std::vector<std::string> TouchedStubClasses(const std::vector<std::string>& journal);

}  // namespace kelvohost
