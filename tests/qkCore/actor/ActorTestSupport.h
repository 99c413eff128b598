// Actor documents written by the tests through the record-tree writer, small
// pictures and sprite-sheet descriptions beside them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/sprites/Image.h"
#include "io/qkDocument.h"

namespace actortest {

struct Control {
    int body = 0;
    bool move = false;
    float x = 0, y = 0;
    bool scale = false;
    float sx = 1, sy = 1;
    int rotate = 0;
    float r1 = 0, r2 = 0;
    bool color = false;
    int16_t rgba[4] = {255, 255, 255, 255};
};

struct Frame {
    int number = 0;
    std::vector<Control> controls;
};

struct Info {
    int kind = 1;  // 1 picture, 2 symbol
    float ax = 0, ay = 0;
    int picture = 1;
    std::vector<std::pair<int, std::string>> actions;  // action index, name
    std::vector<int> children;
};

// One actor file. Counts of -1 write the sizes of the lists; others are
// written as given (damaged files).
struct ActorDoc {
    std::vector<Info> infos;
    std::vector<int> bodies;  // sprite info of each body
    int root = 0;
    int spriteCount = 8;
    std::vector<std::vector<Frame>> actions;
    int infoCount = -1, bodyCount = -1, actionCount = -1;

    qk::qkDocument* build() const {
        auto* doc = new qk::qkDocument("QActor");
        doc->autorelease();
        qk::qkDocTrunk* root = doc->getRoot();
        root->addShort(1, short(infoCount == -1 ? int(infos.size()) : infoCount));
        for (const Info& info : infos) {
            qk::qkDocTrunk* t = root->addTrunk(2);
            t->addByte(3, static_cast<unsigned char>(info.kind));
            t->addFloat(4, info.ax);
            t->addFloat(5, info.ay);
            t->addShort(37, short(info.picture));
            t->addByte(6, static_cast<unsigned char>(info.actions.size()));
            for (const auto& a : info.actions) {
                t->addShort(7, short(a.first));
                t->addString(12, a.second.c_str());
            }
            t->addShort(28, short(info.children.size()));
            for (int c : info.children) t->addShort(29, short(c));
        }
        root->addShort(8, short(bodyCount == -1 ? int(bodies.size()) : bodyCount));
        for (size_t p = 0; p < bodies.size(); ++p) {
            root->addShort(9, short(bodies[p]));
            root->addString(34, ("body" + std::to_string(p)).c_str());
        }
        root->addShort(31, short(this->root));
        root->addShort(44, short(spriteCount));
        root->addShort(10, short(actionCount == -1 ? int(actions.size()) : actionCount));
        for (const auto& frames : actions) {
            qk::qkDocTrunk* a = root->addTrunk(11);
            a->addShort(13, short(frames.size()));
            for (const Frame& frame : frames) {
                qk::qkDocTrunk* f = a->addTrunk(14);
                f->addShort(15, short(frame.number));
                f->addShort(16, short(frame.controls.size()));
                for (const Control& c : frame.controls) {
                    qk::qkDocTrunk* ct = f->addTrunk(17);
                    ct->addShort(19, short(c.body));
                    ct->addByte(33, 1);
                    ct->addByte(32, c.move ? 1 : 0);
                    ct->addFloat(21, c.x);
                    ct->addFloat(22, c.y);
                    ct->addByte(23, c.scale ? 1 : 0);
                    ct->addFloat(24, c.sx);
                    ct->addFloat(25, c.sy);
                    ct->addByte(26, static_cast<unsigned char>(c.rotate));
                    ct->addFloat(27, c.r1);
                    ct->addFloat(38, c.r2);
                    ct->addByte(39, c.color ? 1 : 0);
                    for (int k = 0; k < 4; ++k) ct->addShort(40 + k, c.rgba[k]);
                }
            }
        }
        return doc;
    }

    // Writes the file at an absolute path, folders made.
    bool save(const std::string& path) const {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return build()->saveFile(path.c_str());
    }
};

inline Control at(int body, float x, float y, float scale = 1) {
    Control c;
    c.body = body;
    c.move = true;
    c.x = x;
    c.y = y;
    c.scale = scale != 1;
    c.sx = c.sy = scale;
    return c;
}

// Root symbol (body 0) with "default" = action 0 and "spin" = action 1;
// pictures A (body 1, "<name>_1.png") and B (body 2, "<name>_2.png");
// default shows A at key frame 0 and B at key frame 2 (a pass of 3 steps),
// spin shows B then A on frames 0 and 1.
inline ActorDoc twoPictures() {
    ActorDoc d;
    Info root;
    root.kind = 2;
    root.actions = {{0, "default"}, {1, "spin"}};
    Info a, b;
    a.picture = 1;
    b.picture = 2;
    d.infos = {root, a, b};
    d.bodies = {0, 1, 2};
    d.actions = {{Frame{0, {at(1, 8, 8, 2)}}, Frame{2, {at(2, 8, 8, 2)}}},
                 {Frame{0, {at(2, 8, 8, 2)}}, Frame{1, {at(1, 8, 8, 2)}}}};
    return d;
}

// n x n texels of one colour as a PNG.
inline bool writePicture(const std::string& path, int n, uint8_t r, uint8_t g, uint8_t b) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<uint8_t> rgba;
    for (int i = 0; i < n * n; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    return engine::Image::writePNG(path, rgba.data(), n, n, true);
}

// A format-1 sheet description: each frame a 4 x 4 cell in a row.
inline void writeSheet(const std::string& path, const std::vector<std::string>& frames,
                       const std::string& texture = "") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (size_t i = 0; i < frames.size(); ++i)
        out << "<key>" << frames[i] << "</key><dict><key>frame</key><string>{{" << i * 4
            << ",0},{4,4}}</string><key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{4,4}</string>"
               "</dict>";
    out << "</dict><key>metadata</key><dict><key>format</key><integer>1</integer>";
    if (!texture.empty()) out << "<key>textureFileName</key><string>" << texture << "</string>";
    out << "</dict></dict></plist>\n";
}

}  // namespace actortest
