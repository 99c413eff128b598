#include "Pictures.h"

#include <sstream>

namespace kelvohost {

namespace {

bool skipped(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

std::string lineError(int number, const std::string& why) { return "line " + std::to_string(number) + ": " + why; }

bool readInt(std::istringstream& in, int low, int high, int* out) {
    long value = 0;
    std::string word;
    if (!(in >> word)) return false;
    size_t used = 0;
    try {
        value = std::stol(word, &used);
    } catch (...) {
        return false;
    }
    if (used != word.size() || value < low || value > high) return false;
    *out = static_cast<int>(value);
    return true;
}

// Calls parse with each line that counts and its number; stops at its first false.
template <class Parse>
bool eachLine(const std::string& text, Parse parse) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (skipped(line)) continue;
        std::istringstream in(line);
        if (!parse(in, number)) return false;
    }
    return true;
}

bool safePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) return false;
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
}

}  // namespace

bool ParseColours(const std::string& text, std::map<std::string, Rgb>& out, std::string& error) {
    return eachLine(text, [&](std::istringstream& in, int number) {
        std::string name;
        int rgb[3] = {0, 0, 0};
        in >> name;
        for (int& channel : rgb)
            if (!readInt(in, 0, 255, &channel)) {
                error = lineError(number, "a colour is NAME R G B with channels 0 to 255");
                return false;
            }
        std::string rest;
        if (in >> rest && rest[0] != '#') {
            error = lineError(number, "text after the colour");
            return false;
        }
        for (int channel : rgb)
            if (channel % 17 != 0) {
                error = lineError(number, "channels are multiples of 17 (exact in 16-bit textures)");
                return false;
            }
        if (out.count(name)) {
            error = lineError(number, "colour '" + name + "' named twice");
            return false;
        }
        out[name] = Rgb{static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])};
        return true;
    });
}

bool ParsePictures(const std::string& text, const std::map<std::string, Rgb>& colours, std::vector<Picture>& out,
                   std::string& error) {
    return eachLine(text, [&](std::istringstream& in, int number) {
        std::string command;
        in >> command;
        if (command == "picture") {
            Picture picture;
            if (!(in >> picture.path) || !safePath(picture.path) || !readInt(in, 1, kMaxPictureSide, &picture.width) ||
                !readInt(in, 1, kMaxPictureSide, &picture.height) || !(in >> picture.colour)) {
                error = lineError(number, "picture PATH.png W H COLOUR (sides 1 to 1024, a relative path)");
                return false;
            }
            if (!colours.count(picture.colour)) {
                error = lineError(number, "no colour '" + picture.colour + "'");
                return false;
            }
            // Two descriptions of one file: the later would silently win.
            for (const Picture& earlier : out)
                if (earlier.path == picture.path) {
                    error = lineError(number, "picture '" + picture.path + "' described twice");
                    return false;
                }
            out.push_back(picture);
        } else if (command == "rect") {
            if (out.empty()) {
                error = lineError(number, "rect before any picture");
                return false;
            }
            Picture& picture = out.back();
            PictureRect rect;
            if (!readInt(in, 0, picture.width - 1, &rect.x) || !readInt(in, 0, picture.height - 1, &rect.y) ||
                !readInt(in, 1, picture.width - rect.x, &rect.w) || !readInt(in, 1, picture.height - rect.y, &rect.h) ||
                !(in >> rect.colour)) {
                error = lineError(number, "rect X Y W H COLOUR inside its picture");
                return false;
            }
            if (!colours.count(rect.colour)) {
                error = lineError(number, "no colour '" + rect.colour + "'");
                return false;
            }
            picture.rects.push_back(rect);
        } else {
            error = lineError(number, "unknown command '" + command + "'");
            return false;
        }
        return true;
    });
}

std::vector<uint8_t> DrawPicture(const Picture& picture, const std::map<std::string, Rgb>& colours) {
    std::vector<uint8_t> rgba(static_cast<size_t>(picture.width) * picture.height * 4);
    auto fill = [&](int x0, int y0, int w, int h, const std::string& name) {
        const auto it = colours.find(name);
        const Rgb colour = it == colours.end() ? Rgb{} : it->second;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
                p[0] = colour.r;
                p[1] = colour.g;
                p[2] = colour.b;
                p[3] = 255;
            }
    };
    fill(0, 0, picture.width, picture.height, picture.colour);
    for (const PictureRect& rect : picture.rects) fill(rect.x, rect.y, rect.w, rect.h, rect.colour);
    return rgba;
}

uint32_t ColourRgba(const std::map<std::string, Rgb>& colours, const std::string& name) {
    const auto it = colours.find(name);
    if (it == colours.end()) return 0;
    return uint32_t(it->second.r) << 24 | uint32_t(it->second.g) << 16 | uint32_t(it->second.b) << 8 | 0xFFu;
}

}  // namespace kelvohost
