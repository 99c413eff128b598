// Writes the sample package's actor files from their list:
//   make_actors ACTORS OUT_FOLDER
// Each line "actor PATH" ('#' starts a comment) makes a one-picture actor at
// OUT_FOLDER/PATH: a root symbol whose action "default" (20 frames) shows
// picture 1, "<PATH without .actor>_1.png", which res/host/pictures.txt
// draws. Exits 1 with one line on a bad line or a file it cannot write.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "qkCore/actor/ActorTestSupport.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_actors ACTORS OUT_FOLDER\n");
        return 1;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "make_actors: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string line;
    for (int number = 1; std::getline(list, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string command, path, extra;
        if (!(words >> command)) continue;
        if (command != "actor" || !(words >> path) || (words >> extra) || path.find("..") != std::string::npos ||
            path.size() < 7 || path.compare(path.size() - 6, 6, ".actor") != 0) {
            std::fprintf(stderr, "make_actors: %s: line %d: want \"actor FOLDER/NAME.actor\"\n", argv[1], number);
            return 1;
        }
        actortest::ActorDoc doc;
        actortest::Info root, picture;
        root.kind = 2;
        root.actions = {{0, "default"}};
        picture.picture = 1;
        doc.infos = {root, picture};
        doc.bodies = {0, 1};
        doc.actions = {{actortest::Frame{0, {actortest::at(1, 0, 0)}}, actortest::Frame{19, {actortest::at(1, 0, 0)}}}};
        const std::string out = std::string(argv[2]) + "/" + path;
        if (!doc.save(out)) {
            std::fprintf(stderr, "make_actors: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
