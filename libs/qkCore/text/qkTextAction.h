// The markup label's code handlers and the actions they make. A handler
// (qkTextLabelDelegate) is registered on a label under a code name and makes
// one action per run of that code; the label hands the action every character
// sprite of the run with its index in the run. Main thread only.
#pragma once

#include <cstdint>

#include "base/qkCString.h"
#include "base/qkObject.h"

namespace engine {
class Sprite;
}

namespace qk {

class qkTextAction : public qkObject {
public:
    explicit qkTextAction(const qkCString& param = qkCString()) : m_param(param) {}
    // Called once per character sprite of the run, index 0 first.
    virtual void handle(engine::Sprite* sprite, int index);
    const qkCString& getParam() const { return m_param; }
    std::string getClassName() const override { return "qkTextAction"; }

protected:
    qkCString m_param;
};

class qkTextLabelDelegate : public qkObject {
public:
    // A new action for the code's argument (empty without one); the caller
    // takes the reference. Null makes no action.
    virtual qkTextAction* create(const qkCString& param) = 0;
    std::string getClassName() const override { return "qkTextLabelDelegate"; }
};

// Each character jumps once (height 10, 0.5 s) after index x interval seconds.
class qkTextActionWave : public qkTextAction {
public:
    explicit qkTextActionWave(const qkCString& param);
    void handle(engine::Sprite* sprite, int index) override;
    float getInterval() const { return m_interval; }

private:
    float m_interval = 0.2f;
};

// Each character is hidden and shown after index x interval seconds.
class qkTextActionTypeWriter : public qkTextAction {
public:
    explicit qkTextActionTypeWriter(const qkCString& param);
    void handle(engine::Sprite* sprite, int index) override;
    float getInterval() const { return m_interval; }

private:
    float m_interval = 0.2f;
};

// Ends the run of the code before it.
class qkTextActionNull : public qkTextAction {
public:
    explicit qkTextActionNull(const qkCString& param = qkCString()) : qkTextAction(param) {}
};

// "r,g,b,a": each part's low 8 bits; missing parts keep 0, 0, 0, 255.
class qkTextActionColor : public qkTextAction {
public:
    explicit qkTextActionColor(const qkCString& param);
    qkTextActionColor(uint8_t r, uint8_t g, uint8_t b, uint8_t opacity);
    void handle(engine::Sprite* sprite, int index) override;
    uint8_t red() const { return m_r; }
    uint8_t green() const { return m_g; }
    uint8_t blue() const { return m_b; }
    uint8_t opacity() const { return m_opacity; }

private:
    uint8_t m_r = 0, m_g = 0, m_b = 0, m_opacity = 255;
};

// "name[,fit]": the character shows the picture; with fit (the default, off
// only for a second part reading 0) it takes the picture's size. A picture
// that cannot be loaded leaves the glyph as it is.
class qkTextActionImage : public qkTextAction {
public:
    explicit qkTextActionImage(const qkCString& param);
    void handle(engine::Sprite* sprite, int index) override;
    const qkCString& getImageName() const { return m_name; }
    bool isFit() const { return m_fit; }

private:
    qkCString m_name;
    bool m_fit = true;
};

// The five built-in handlers ("wave", "typeWrite", "null", "rgba", "sprite").
class qkTextLabelWave : public qkTextLabelDelegate {
public:
    qkTextAction* create(const qkCString& param) override { return new qkTextActionWave(param); }
};
class qkTextLabelTypeWriter : public qkTextLabelDelegate {
public:
    qkTextAction* create(const qkCString& param) override { return new qkTextActionTypeWriter(param); }
};
class qkTextLabelNull : public qkTextLabelDelegate {
public:
    qkTextAction* create(const qkCString& param) override { return new qkTextActionNull(param); }
};
class qkTextLabelColor : public qkTextLabelDelegate {
public:
    qkTextAction* create(const qkCString& param) override { return new qkTextActionColor(param); }
};
class qkTextLabelImage : public qkTextLabelDelegate {
public:
    qkTextAction* create(const qkCString& param) override { return new qkTextActionImage(param); }
};

}  // namespace qk
