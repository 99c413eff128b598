/*
 * Turns the two text descriptions into checked tables, then each checked picture into pixels and
 * property-list text. Both parsers run on eachLine, which stops at the first refused line, leaving
 * the reason in error and the earlier entries in out. Colours are parsed first, because a picture
 * is accepted only if its colour names are already in that table. The drawing and property-list
 * functions rely on the bounds, endings and frame counts that ParsePictures enforced. Nothing here
 * touches the disk or keeps state between calls.
 */
#include "Pictures.h"

#include <cstdio>
#include <sstream>

namespace kelvohost {

namespace {

// The '\r' is in the set so that an empty line in a file with CRLF endings counts as blank too.
bool skipped(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

std::string lineError(int number, const std::string& why) { return "line " + std::to_string(number) + ": " + why; }

// Reads one word as a decimal number from low to high, both included, and leaves *out untouched on
// failure. stol throws on a word that is no number or too large for a long, hence the catch.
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
    // stol stops at the first character it cannot use: "12px" gives 12 with used at 2 of 4, so it
    // is refused. The range check precedes the cast, so the value fits an int.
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
        // Counted before the skip, so the number in an error matches the line in the text, blank
        // and comment lines included.
        ++number;
        if (skipped(line)) continue;
        std::istringstream in(line);
        if (!parse(in, number)) return false;
    }
    return true;
}

bool endsWith(const std::string& text, const char* tail) {
    const std::string end = tail;
    // Strictly longer, so a bare ".png" does not pass.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Refuses ".." anywhere, even inside a name such as "a..b.png". Both endings have four characters,
// the length stem cuts off.
bool safePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) return false;
    return endsWith(path, ".png") || endsWith(path, ".jpg");
}

// A frame's seconds, 0.01 to 10 (the property list keeps two decimals).
bool readDelay(std::istringstream& in, float* out) {
    std::string word;
    if (!(in >> word)) return false;
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(word, &used);
    } catch (...) {
        return false;
    }
    // Written as a negated range so that NaN, which stod accepts as "nan" and which fails both
    // comparisons, is refused.
    if (used != word.size() || !(value >= 0.01 && value <= 10)) return false;
    *out = static_cast<float>(value);
    return true;
}

// The path less its ".png" and the file name less it.
std::string stem(const Picture& picture) { return picture.path.substr(0, picture.path.size() - 4); }
std::string fileStem(const Picture& picture) {
    const std::string all = stem(picture);
    const size_t slash = all.find_last_of('/');
    return slash == std::string::npos ? all : all.substr(slash + 1);
}

// Both property lists take their frame names from here, so the animation's entries match the
// sheet's keys. Index 7 of "ui/walk.png" gives "walk0007".
std::string frameName(const Picture& picture, int index) {
    char digits[16];  // room for any int: frames are at most 64
    std::snprintf(digits, sizeof digits, "%04d", index);
    return fileStem(picture) + digits;
}

const char kPlistHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
const char kPlistTail[] = "</dict>\n</plist>\n";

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
        // A '#' after the channels starts a remark; other text is refused.
        if (in >> rest && rest[0] != '#') {
            error = lineError(number, "text after the colour");
            return false;
        }
        // A 4-bit channel k widens back to k * 17, so 204 is held as 12 and returns as 204, while
        // 200 has no such k.
        for (int channel : rgb)
            if (channel % 17 != 0) {
                error = lineError(number, "channels are multiples of 17 (exact in 16-bit textures)");
                return false;
            }
        // Also catches a name that out held before the call, since out is not cleared.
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
                error = lineError(number, "picture PATH.png|.jpg W H COLOUR (sides 1 to 1024, a relative path)");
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
            // rect and sheet lines change the latest picture, so their order in the text matters.
            Picture& picture = out.back();
            PictureRect rect;
            // x and y are read first because they set the limits for w and h. In a picture 64
            // wide, x = 60 leaves w 1 to 4. DrawPicture depends on this, as it does not clip.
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
        } else if (command == "sheet") {
            if (out.empty()) {
                error = lineError(number, "sheet before any picture");
                return false;
            }
            Picture& picture = out.back();
            int frames = 0;
            float delay = 0;
            if (!readInt(in, 2, kMaxSheetFrames, &frames) || !readDelay(in, &delay)) {
                error = lineError(number, "sheet N DELAY (2 to 64 frames, 0.01 to 10 s a frame)");
                return false;
            }
            // frames is still 0 until a sheet line is accepted, so a second one is refused. Frames
            // need whole-pixel widths: 256 by 8 gives 32, while 100 by 8 leaves 4 over.
            if (picture.frames != 0 || IsJpeg(picture) || picture.width % frames != 0) {
                error = lineError(number, "a sheet is one PNG whose width its frames divide");
                return false;
            }
            picture.frames = frames;
            picture.frameDelay = delay;
        } else {
            error = lineError(number, "unknown command '" + command + "'");
            return false;
        }
        return true;
    });
}

bool IsJpeg(const Picture& picture) { return endsWith(picture.path, ".jpg"); }

std::string SheetPlistPath(const Picture& picture) { return picture.frames > 0 ? stem(picture) + ".plist" : ""; }

std::string SheetPlist(const Picture& picture) {
    if (picture.frames <= 0) return "";
    const int w = picture.width / picture.frames, h = picture.height;
    std::string text = kPlistHead;
    text += "<key>frames</key>\n<dict>\n";
    for (int i = 0; i < picture.frames; ++i) {
        // The fixed text is 137 characters. With sides up to 1024 the five numbers add at most 20
        // digits, so 157 and the terminator fit; a longer format needs a larger buffer.
        char geometry[160];
        std::snprintf(geometry, sizeof geometry,
                      "<dict><key>frame</key><string>{{%d,0},{%d,%d}}</string><key>offset</key><string>{0,0}</string>"
                      "<key>sourceSize</key><string>{%d,%d}</string></dict>\n",
                      i * w, w, h, w, h);
        // Frames sit side by side, so only the left edge moves: a 96-wide sheet of 3 has w = 32
        // and frame 2 starts at 64.
        text += "<key>" + frameName(picture, i) + "</key>\n" + geometry;
    }
    text +=
        "</dict>\n<key>metadata</key>\n<dict><key>format</key><integer>1</integer><key>textureFileName</key><string>" +
        fileStem(picture) + ".png</string></dict>\n";
    return text + kPlistTail;
}

std::string AnimationPlistPath(const Picture& picture) {
    return picture.frames > 0 ? stem(picture) + "_ani.plist" : "";
}

std::string AnimationPlist(const Picture& picture) {
    if (picture.frames <= 0) return "";
    char delay[32];
    // Two decimals hide the float's rounding: 0.1 prints as 0.10.
    std::snprintf(delay, sizeof delay, "%.2f", picture.frameDelay);
    std::string text = kPlistHead;
    text += "<key>animations</key>\n<dict>\n<key>" + fileStem(picture) + "_ani</key>\n<dict><key>delay</key><real>" +
            delay + "</real><key>frames</key><array>";
    for (int i = 0; i < picture.frames; ++i) text += "<string>" + frameName(picture, i) + "</string>";
    text += "</array></dict>\n</dict>\n<key>properties</key>\n<dict><key>format</key><integer>1</integer></dict>\n";
    return text + kPlistTail;
}

std::vector<uint8_t> DrawPicture(const Picture& picture, const std::map<std::string, Rgb>& colours) {
    // Four bytes a pixel, rows without padding. The cast makes the whole product size_t; the
    // largest picture takes 4194304 bytes.
    std::vector<uint8_t> rgba(static_cast<size_t>(picture.width) * picture.height * 4);
    auto fill = [&](int x0, int y0, int w, int h, const std::string& name) {
        const auto it = colours.find(name);
        // A name missing from the table paints black; ParsePictures has already refused such
        // names.
        const Rgb colour = it == colours.end() ? Rgb{} : it->second;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                // In a picture 4 wide, x = 1, y = 2 is pixel 9 and starts at byte 36.
                uint8_t* p = &rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
                p[0] = colour.r;
                p[1] = colour.g;
                p[2] = colour.b;
                p[3] = 255;
            }
    };
    // The background goes first and rectangles follow in text order, so a later one covers an
    // earlier one where they overlap.
    fill(0, 0, picture.width, picture.height, picture.colour);
    for (const PictureRect& rect : picture.rects) fill(rect.x, rect.y, rect.w, rect.h, rect.colour);
    return rgba;
}

uint32_t ColourRgba(const std::map<std::string, Rgb>& colours, const std::string& name) {
    const auto it = colours.find(name);
    if (it == colours.end()) return 0;
    // Each channel is widened before its shift, since a uint8_t would become a signed int and 255
    // << 24 would overflow it. 17, 34, 51 gives 0x112233FF. The low byte keeps a found black
    // (0x000000FF) distinct from the 0 for an absent name.
    return uint32_t(it->second.r) << 24 | uint32_t(it->second.g) << 16 | uint32_t(it->second.b) << 8 | 0xFFu;
}

}  // namespace kelvohost
