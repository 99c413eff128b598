// The game's rich-text tags for the markup label: seven handlers registered
// on a label by FontStyle::addInDelegate, each making one action per run
// that the label calls for every glyph of the run. Main thread only.
#pragma once

#include "engine/base/Geometry.h"
#include "text/qkTextAction.h"

namespace qk {
class qkTextLabel;
}

namespace kelvo {

class FontStyle : public qk::qkObject {
public:
    static FontStyle* create();
    bool init() { return true; }
    // Registers, in order, "printEffect", "scaleBig", "teamC", "green",
    // "newColor", "updateNum" and "small" (they win over the label's own
    // colour names). Nothing for a null label.
    static void addInDelegate(qk::qkTextLabel* label);
};

// Typewriter: glyph index waits index x max(0.2 - 0.01 x index, 0.1) s.
class FontPrintEffect : public qk::qkTextAction {
public:
    using qk::qkTextAction::qkTextAction;
    void handle(engine::Sprite* sprite, int index) override;
    // The wait of glyph index, computed in double then cut to float.
    static float waitOf(int index);
};

// Scales to 1.5 over 0.5 s.
class FontScaleBig : public qk::qkTextAction {
public:
    using qk::qkTextAction::qkTextAction;
    void handle(engine::Sprite* sprite, int index) override;
};

// Colour (132, 115, 81).
class FontTeamColor : public qk::qkTextAction {
public:
    using qk::qkTextAction::qkTextAction;
    void handle(engine::Sprite* sprite, int index) override;
};

// Colour (0, 255, 0).
class FontColorGreen : public qk::qkTextAction {
public:
    using qk::qkTextAction::qkTextAction;
    void handle(engine::Sprite* sprite, int index) override;
};

// The colour of the rrggbb argument, read as hexadecimal.
class newColor : public qk::qkTextAction {
public:
    using qk::qkTextAction::qkTextAction;
    void handle(engine::Sprite* sprite, int index) override;
};

// Green, five shakes of 2 units each way (0.08 s a move), then the team
// colour; the glyph ends 2 units right of its place.
class upDateNum : public qk::qkTextAction {
public:
    using qk::qkTextAction::qkTextAction;
    void handle(engine::Sprite* sprite, int index) override;
};

// "rrggbb,h": scale 0.6, that colour, content height h.
class FontScaleSmall : public qk::qkTextAction {
public:
    explicit FontScaleSmall(const qk::qkCString& param);
    void handle(engine::Sprite* sprite, int index) override;
    const engine::Color3B& getColor() const { return m_color; }
    float getHeight() const { return m_height; }

private:
    engine::Color3B m_color;
    float m_height = 0;
};

class FontPrintEffectDelegate : public qk::qkTextLabelDelegate {
public:
    qk::qkTextAction* create(const qk::qkCString&) override { return new FontPrintEffect(); }
};
class FontScaleBigDelegate : public qk::qkTextLabelDelegate {
public:
    qk::qkTextAction* create(const qk::qkCString&) override { return new FontScaleBig(); }
};
class FontTeamColorDelegate : public qk::qkTextLabelDelegate {
public:
    qk::qkTextAction* create(const qk::qkCString&) override { return new FontTeamColor(); }
};
class FontColorGreenDelegate : public qk::qkTextLabelDelegate {
public:
    qk::qkTextAction* create(const qk::qkCString&) override { return new FontColorGreen(); }
};
class newColorDelegate : public qk::qkTextLabelDelegate {
public:
    qk::qkTextAction* create(const qk::qkCString& param) override { return new newColor(param); }
};
class upDateNumDelegate : public qk::qkTextLabelDelegate {
public:
    qk::qkTextAction* create(const qk::qkCString& param) override { return new upDateNum(param); }
};
class FontScaleSmallDelegate : public qk::qkTextLabelDelegate {
public:
    qk::qkTextAction* create(const qk::qkCString& param) override { return new FontScaleSmall(param); }
};

}  // namespace kelvo
