/*
 * Gives the markup label its named text effects: addInDelegate ties each tag name to a delegate,
 * and the delegate makes the text action whose handle is then called with a glyph's sprite. The
 * actions either set colour, scale or size at once or start an engine action on the sprite. What a
 * handler needs later must be held by the action or the sprite, since the handlers keep nothing
 * per glyph.
 */
#include "shell/ui/FontStyle.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Array.h"
#include "engine/base/Create.h"
#include "engine/sprites/Sprite.h"
#include "shell/text/Utility.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

const engine::Color3B kTeamColor(132, 115, 81);
const engine::Color3B kGreen(0, 255, 0);

// Delegate must be default-constructible. The new handler is autoreleased before it is passed on,
// so this function keeps no reference of its own.
template <class Delegate>
void addOne(qk::qkTextLabel* label, const char* name) {
    auto* handler = new Delegate();
    handler->autorelease();
    label->addTextLabelDelegate(name, handler);
}

}  // namespace

FontStyle* FontStyle::create() {
    auto* style = new FontStyle();
    return engine::autoreleasedIf(style, style->init());
}

void FontStyle::addInDelegate(qk::qkTextLabel* label) {
    if (!label) return;
    addOne<FontPrintEffectDelegate>(label, "printEffect");
    addOne<FontScaleBigDelegate>(label, "scaleBig");
    addOne<FontTeamColorDelegate>(label, "teamC");
    addOne<FontColorGreenDelegate>(label, "green");
    addOne<newColorDelegate>(label, "newColor");
    addOne<upDateNumDelegate>(label, "updateNum");
    addOne<FontScaleSmallDelegate>(label, "small");
}

// Index 5 waits 5 x 0.15 = 0.75 s and index 10 waits 1 s. The floor of 0.1 keeps the order:
// without it index 11 would wait 11 x 0.09 = 0.99 s and appear before index 10.
float FontPrintEffect::waitOf(int index) {
    const double step = 0.2 - 0.01 * index;
    const double d = step > 0.1 ? step : 0.1;
    return static_cast<float>(index * d);
}

void FontPrintEffect::handle(engine::Sprite* sprite, int index) {
    if (!sprite) return;
    // Hidden right here as well as by the sequence, so the glyph cannot show before the sequence
    // takes its first step.
    sprite->setVisible(false);
    sprite->runAction(engine::Sequence::create(engine::Hide::create(), engine::DelayTime::create(waitOf(index)),
                                               engine::Show::create(), nullptr));
}

void FontScaleBig::handle(engine::Sprite* sprite, int) {
    if (sprite) sprite->runAction(engine::ScaleTo::create(0.5f, 1.5f));
}

void FontTeamColor::handle(engine::Sprite* sprite, int) {
    if (sprite) sprite->setColor(kTeamColor);
}

void FontColorGreen::handle(engine::Sprite* sprite, int) {
    if (sprite) sprite->setColor(kGreen);
}

void newColor::handle(engine::Sprite* sprite, int) {
    if (sprite) sprite->setColor(GetColor3B(m_param.toHex()));
}

void upDateNum::handle(engine::Sprite* sprite, int) {
    if (!sprite) return;
    sprite->setColor(kGreen);
    // The label places a glyph only after its handlers ran, so the shake is
    // made of relative moves: x - 2, x + 2 five times around the laid-out x.
    engine::Array* steps = engine::Array::create();
    // Only the first move is -2; each later round starts at x + 2 and needs -4 to reach x - 2. The
    // ten moves take 0.8 s, and then the colour changes.
    for (int i = 0; i < 5; ++i) {
        steps->addObject(engine::MoveBy::create(0.08f, engine::Point(i == 0 ? -2.0f : -4.0f, 0)));
        steps->addObject(engine::MoveBy::create(0.08f, engine::Point(4, 0)));
    }
    // The glyph owns the action, so the pointer lives as long as it runs.
    steps->addObject(engine::CallFunc::create([sprite] { sprite->setColor(kTeamColor); }));
    sprite->runAction(engine::Sequence::createWithArray(steps));
}

// A part left out keeps its default: "ff0000" alone sets the colour and leaves the height 0, which
// handle then applies.
FontScaleSmall::FontScaleSmall(const qk::qkCString& param) : qk::qkTextAction(param) {
    const std::vector<qk::qkCString> parts = param.split(",");
    if (!parts.empty()) m_color = GetColor3B(parts[0].toHex());
    if (parts.size() > 1) m_height = parts[1].toFloat();
}

void FontScaleSmall::handle(engine::Sprite* sprite, int) {
    if (!sprite) return;
    sprite->setScale(0.6f);
    sprite->setColor(m_color);
    sprite->setContentSize(engine::Size(sprite->getContentSize().width, m_height));
}

}  // namespace kelvo
