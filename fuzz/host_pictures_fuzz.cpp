// The picture generator's description: a colour table, then "%%" alone on a
// line, then the pictures. Input without the line is read both ways, the
// pictures against a small built-in table. The first pictures are drawn.
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Pictures.h"

namespace {

// Drawing is the generator's cost, not its reading: a few small pictures
// show every rectangle's bounds.
constexpr size_t kDrawn = 2;
constexpr size_t kMaxRects = 64;
constexpr const char kColours[] = "red 255 0 0\ngreen 0 255 0\nblue 0 0 255\n";

void readPictures(const std::string& text, const std::map<std::string, kelvohost::Rgb>& colours) {
    std::vector<kelvohost::Picture> pictures;
    std::string error;
    if (!kelvohost::ParsePictures(text, colours, pictures, error) && error.empty()) __builtin_trap();
    for (size_t i = 0; i < pictures.size() && i < kDrawn; ++i) {
        const kelvohost::Picture& picture = pictures[i];
        if (picture.rects.size() > kMaxRects) continue;
        const std::vector<uint8_t> rgba = kelvohost::DrawPicture(picture, colours);
        if (rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4) __builtin_trap();
        (void)kelvohost::ColourRgba(colours, picture.colour);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzzsupport::text(data, size);
    std::map<std::string, kelvohost::Rgb> colours;
    std::string error;
    const size_t split = input.find("\n%%\n");
    if (split != std::string::npos) {
        if (kelvohost::ParseColours(input.substr(0, split + 1), colours, error))
            readPictures(input.substr(split + 4), colours);
        return 0;
    }
    if (!kelvohost::ParseColours(input, colours, error) && error.empty()) __builtin_trap();
    colours.clear();
    error.clear();
    if (kelvohost::ParseColours(kColours, colours, error)) readPictures(input, colours);
    return 0;
}
