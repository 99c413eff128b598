// Constants of the game's common header: zero values, the anchor points and
// the anchor table of the layouts, the shell's named colours and the file
// extension of the game's documents.
#pragma once

#include "engine/base/Geometry.h"

// Space around a box, in layout units.
struct Margin {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

constexpr engine::Point kPointZero(0.0f, 0.0f);
constexpr engine::Size kSizeZero(0.0f, 0.0f);
constexpr engine::Rect kRectZero(0.0f, 0.0f, 0.0f, 0.0f);
constexpr const char* kEmptyText = "";
constexpr Margin kMarginZero{};

// The nine anchor points in keypad order.
constexpr engine::Point kAnchorTopLeft(0.0f, 1.0f);
constexpr engine::Point kAnchorTop(0.5f, 1.0f);
constexpr engine::Point kAnchorTopRight(1.0f, 1.0f);
constexpr engine::Point kAnchorLeft(0.0f, 0.5f);
constexpr engine::Point kAnchorCenter(0.5f, 0.5f);
constexpr engine::Point kAnchorRight(1.0f, 0.5f);
constexpr engine::Point kAnchorBottomLeft(0.0f, 0.0f);
constexpr engine::Point kAnchorBottom(0.5f, 0.0f);
constexpr engine::Point kAnchorBottomRight(1.0f, 0.0f);

// Indexed by a layout's anchor type: entry 0 is (0, 0), entries 1 to 9 the
// nine points above.
constexpr int kAnchorCount = 10;
constexpr engine::Point kAnchorTable[kAnchorCount] = {
    kPointZero,    kAnchorTopLeft, kAnchorTop,        kAnchorTopRight, kAnchorLeft,
    kAnchorCenter, kAnchorRight,   kAnchorBottomLeft, kAnchorBottom,   kAnchorBottomRight,
};
constexpr int kAnchorDefaultIndex = 7;
constexpr engine::Point kAnchorDefault = kAnchorTable[kAnchorDefaultIndex];

// Colours as 0xAARRGGBB (GetColor3B ignores the alpha byte).
constexpr unsigned int kGameColorLightGold = 0xFFE8CE89u;  // names and titles
constexpr unsigned int kGameColorBrown = 0xFF847351u;      // team texts
constexpr unsigned int kGameColorGreen = 0xFF00FF00u;
constexpr unsigned int kGameColorRed = 0xFFFF0000u;
constexpr unsigned int kGameColorWhite = 0xFFFFFFFFu;
constexpr unsigned int kGameColorShade = 0xCF000000u;  // shading layers

// Extension of the game's document files ("<name>.data").
constexpr const char* DOC_EXT = ".data";
