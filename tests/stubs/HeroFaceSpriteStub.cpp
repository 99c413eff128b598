/*
 * Journals each request for a hero face sprite with its arguments and returns the node a test set,
 * so no image is loaded.
 */
#include "shell/HeroFaceSprite.h"
#include "stubs/StubJournal.h"

namespace kelvo {

engine::Node* CreateHeroFaceSprite(const char* entry, const HeroDB* hero, int flag, bool shader) {
    stubs::record("CreateHeroFaceSprite", entry, hero, flag, shader);
    return static_cast<engine::Node*>(stubs::pointerAnswer("CreateHeroFaceSprite"));
}

}  // namespace kelvo
