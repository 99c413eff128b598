// Protocols that nodes take part in beside their class: colour and opacity,
// and text.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// Colour (3 bytes) and opacity of a node. The displayed values are the node's
// own times its parent's displayed values / 255 (truncating) when the parent
// cascades; a node cascades to its children only when its flag is on (off by
// default).
class RGBAProtocol {
public:
    virtual ~RGBAProtocol() = default;
    virtual void setColor(const Color3B& color) = 0;
    virtual const Color3B& getColor() const = 0;
    virtual const Color3B& getDisplayedColor() const = 0;
    virtual uint8_t getDisplayedOpacity() const = 0;
    virtual uint8_t getOpacity() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    // Whether the opacity is premultiplied into the colour when drawing.
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() const = 0;
    virtual bool isCascadeColorEnabled() const = 0;
    virtual void setCascadeColorEnabled(bool enabled) = 0;
    virtual void updateDisplayedColor(const Color3B& parentColor) = 0;
    virtual bool isCascadeOpacityEnabled() const = 0;
    virtual void setCascadeOpacityEnabled(bool enabled) = 0;
    virtual void updateDisplayedOpacity(uint8_t parentOpacity) = 0;
};

// A node that shows a text.
class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const char* text) = 0;
    virtual const char* getString() const = 0;
};

}  // namespace engine

namespace engine {

// Blend factors as GL enum values.
struct BlendFunc {
    unsigned int src;
    unsigned int dst;
};
constexpr unsigned int kBlendOne = 1;
constexpr unsigned int kBlendSrcAlpha = 0x0302;
constexpr unsigned int kBlendOneMinusSrcAlpha = 0x0303;
constexpr BlendFunc kBlendFuncAlphaPremultiplied{kBlendOne, kBlendOneMinusSrcAlpha};
constexpr BlendFunc kBlendFuncAlphaNonPremultiplied{kBlendSrcAlpha, kBlendOneMinusSrcAlpha};

// A node that blends with a blend function.
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blend) = 0;
    virtual BlendFunc getBlendFunc() const = 0;
};

}  // namespace engine
