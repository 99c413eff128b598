// The frames of a host run as the checks read them: its index, the package's
// colour table, a shot's pixel at a layout point of the 720 x 1280 frame.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Pictures.h"
#include "engine/sprites/Image.h"
#include "shell/AppDelegate.h"
#include "support/GLTestSupport.h"
#include "support/TestSupport.h"

namespace hostshots {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

struct Shot {
    std::string file, name;
    long frame = 0;
    double seconds = 0;
    int scene = 0;
};

inline std::vector<Shot> readIndex(const std::string& folder) {
    std::ifstream in(folder + "/index.txt");
    std::vector<Shot> shots;
    Shot shot;
    while (in >> shot.file >> shot.name >> shot.frame >> shot.seconds >> shot.scene) shots.push_back(shot);
    return shots;
}

inline std::map<std::string, kelvohost::Rgb> colourTable() {
    std::map<std::string, kelvohost::Rgb> table;
    std::string error;
    EXPECT_TRUE(
        kelvohost::ParseColours(testsupport::readFile(testsupport::sourcePath("res/host/colours.txt")), table, error))
        << error;
    return table;
}

// The shot's pixel at frame pixel (x, y), top row first, as 0xRRGGBBAA.
inline uint32_t pixel(const std::string& folder, const std::vector<Shot>& shots, const std::string& name, int x,
                      int y) {
    for (const Shot& shot : shots)
        if (shot.name == name) {
            engine::Image* image = new engine::Image();
            const bool loaded = image->initWithImageFile(folder + "/" + shot.file, false);
            uint32_t value = 0;
            if (loaded && x < image->getWidth() && y < image->getHeight()) {
                const uint8_t* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
                value = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
            }
            image->release();
            EXPECT_TRUE(loaded) << shot.file;
            return value;
        }
    ADD_FAILURE() << "no shot " << name;
    return 0;
}

// A layout point (640 x 960, centred in the design area) in frame pixels.
inline void layoutToFrame(float x, float y, int* fx, int* fy) {
    const engine::Size design = kelvo::DesignSizeForFrame(kWidth, kHeight);
    const float scale = kWidth / design.width;
    const float dx = x + (design.width - 640) / 2, dy = y + (design.height - 960) / 2;
    *fx = static_cast<int>(dx * scale);
    *fy = static_cast<int>(kHeight - dy * scale);
}

// A package colour at a layout point of a shot, shown there or not.
struct Probe {
    const char* shot;
    float x, y;
    const char* colour;
    bool shown = true;
};

// Checks every probe against the run's shots; a failure names the probe and
// the pixel read.
inline void expectProbes(const std::string& folder, const std::vector<Shot>& shots,
                         const std::map<std::string, kelvohost::Rgb>& colours, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        int fx = 0, fy = 0;
        layoutToFrame(p.x, p.y, &fx, &fy);
        const uint32_t got = pixel(folder, shots, p.shot, fx, fy);
        EXPECT_EQ(p.shown, static_cast<bool>(gltest::near(kelvohost::ColourRgba(colours, p.colour), got)))
            << p.shot << ": " << p.colour << " at " << p.x << "," << p.y << " read " << std::hex << got;
    }
}

// A package colour at a frame pixel (top row first) of a shot.
struct FrameProbe {
    const char* shot;
    int x, y;
    const char* colour;
    bool shown = true;
};

// A fixture over one run's folder: its shots and the colour table, probed
// by shot and colour name.
class RunShots : public ::testing::Test {
protected:
    explicit RunShots(std::string folder) : m_folder(std::move(folder)) {}
    void SetUp() override {
        m_shots = readIndex(m_folder);
        m_colours = colourTable();
    }
    uint32_t pixel(const std::string& name, int x, int y) { return hostshots::pixel(m_folder, m_shots, name, x, y); }
    uint32_t colour(const std::string& name) { return kelvohost::ColourRgba(m_colours, name); }
    // A shot's pixel at a layout point.
    uint32_t at(const std::string& shot, float x, float y) {
        int fx = 0, fy = 0;
        layoutToFrame(x, y, &fx, &fy);
        return pixel(shot, fx, fy);
    }
    // The probes against this run's shots.
    void expectProbes(const std::vector<Probe>& probes) {
        hostshots::expectProbes(m_folder, m_shots, m_colours, probes);
    }
    // The probes at frame pixels against this run's shots.
    void expectFrameProbes(const std::vector<FrameProbe>& probes) {
        for (const FrameProbe& p : probes) {
            const uint32_t got = pixel(p.shot, p.x, p.y);
            EXPECT_EQ(p.shown, static_cast<bool>(gltest::near(colour(p.colour), got)))
                << p.shot << ": " << p.colour << " at " << p.x << "," << p.y << " read " << std::hex << got;
        }
    }
    // The shots by name and scene, in order.
    void expectShots(const std::vector<std::pair<std::string, int>>& expected) {
        ASSERT_EQ(expected.size(), m_shots.size());
        for (size_t i = 0; i < m_shots.size(); ++i) {
            EXPECT_EQ(expected[i].first, m_shots[i].name);
            EXPECT_EQ(expected[i].second, m_shots[i].scene) << expected[i].first;
        }
    }
    // The peer's log of the run.
    std::string peerLog() const { return testsupport::readFile(m_folder + "/peer/peer.log"); }

    std::string m_folder;
    std::vector<Shot> m_shots;
    std::map<std::string, kelvohost::Rgb> m_colours;
};

}  // namespace hostshots
