// The sample package's pictures, drawn from a readable description instead
// of being kept as files: one colour table (name r g b) and a list of
// pictures made of solid rectangles. Every channel is a multiple of 17, so
// a colour survives the game's 16-bit textures (RGBA4444) exactly.
//
// Colour table, one colour a line:   NAME R G B
// Pictures, one command a line:
//   picture PATH W H COLOUR          a new W x H picture filled with COLOUR
//                                    (PATH ends ".png", or ".jpg" for a JPEG)
//   rect X Y W H COLOUR              a rectangle of the last picture, from its top-left
//   sheet N DELAY                    the last picture (a PNG) is N frames side
//                                    by side, an animation of DELAY s a frame
// Blank lines and lines starting with "#" are skipped.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kelvohost {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
    std::string colour;
};

struct Picture {
    std::string path;  // relative, below the output folder
    int width = 0, height = 0;
    std::string colour;
    std::vector<PictureRect> rects;
    int frames = 0;  // a frame sheet when above 0
    float frameDelay = 0;
};

// Frames of one sheet at most.
constexpr int kMaxSheetFrames = 64;

// Sides of one picture at most.
constexpr int kMaxPictureSide = 1024;

// False with "line N: why" at the first bad line.
bool ParseColours(const std::string& text, std::map<std::string, Rgb>& out, std::string& error);
// Every colour named must be in colours; rectangles must lie inside their picture.
bool ParsePictures(const std::string& text, const std::map<std::string, Rgb>& colours, std::vector<Picture>& out,
                   std::string& error);
// Whether the picture is written as a JPEG (quality 100: a solid colour
// comes back within a step of itself).
bool IsJpeg(const Picture& picture);
// A sheet's two property lists, beside its picture, for the engine's
// animation loader: "<PATH less .png>.plist" names the frames
// "<file name less .png>0000" on, left to right, and
// "<PATH less .png>_ani.plist" holds the animation "<file name less .png>_ani"
// over them. Empty paths and texts for a picture that is not a sheet.
std::string SheetPlistPath(const Picture& picture);
std::string SheetPlist(const Picture& picture);
std::string AnimationPlistPath(const Picture& picture);
std::string AnimationPlist(const Picture& picture);
// The picture's RGBA pixels, top row first.
std::vector<uint8_t> DrawPicture(const Picture& picture, const std::map<std::string, Rgb>& colours);
// 0xRRGGBBFF of a colour of the table (0 when absent).
uint32_t ColourRgba(const std::map<std::string, Rgb>& colours, const std::string& name);

}  // namespace kelvohost
