// Any hero card another screen hands over (a rival's or a boss line-up's
// hero, a report's, a reward's) as a modal pop-up: the hero card view's
// layout without its surface light. It pops in with the hero's voice and
// closes on a tap after the pop-in. Main thread only.
#pragma once

#include "hero/UIHeroInfoLayer.h"

namespace kelvo {

class TeamHeroInfoLayer : public UIHeroInfoLayer {
public:
    static constexpr float kPopInSeconds = 0.4f;  // 0.2 s up, 0.2 s elastic back

    // Null without a card or without a static row for its hero.
    static TeamHeroInfoLayer* create(const BagDB* card);
    void drawSurface() override {}

protected:
    bool loadCard() override;
    float elasticSeconds() const override { return 0.2f; }
    // Silent while the hero-info screen shows an advancement's new form.
    bool playsVoice() const override;
    // Closes through the dialog stack, once.
    void leave() override;

private:
    const BagDB* m_given = nullptr;  // only during the build
};

}  // namespace kelvo
