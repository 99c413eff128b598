// The hero card backgrounds a package download may replace: the bytes become
// ini/cardbg.ini, then the pictures of each rank type are read as the card
// reads them and drawn as sprites.
#include <string>

#include "FuzzSupport.h"
#include "GLFuzzSupport.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "hero/UIHeroInfoLayer.h"
#include "stubs/StubJournal.h"

namespace {

// The rank types of the hero table, one below and one past.
constexpr int kFirstRank = -1;
constexpr int kLastRank = 7;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    if (!fuzzsupport::GLStage::forInput(kelvo::UIHeroInfoLayer::kCardBgFile, data, size, {"pic/a.png"}, 8, 8)) return 0;
    engine::FileUtils::shared().purgeCachedEntries();
    for (int rank = kFirstRank; rank <= kLastRank; ++rank) {
        const kelvo::UIHeroInfoLayer::CardPictures pictures = kelvo::UIHeroInfoLayer::CardPicturesOf(rank);
        for (const std::string* path : {&pictures.bg, &pictures.frame, &pictures.line})
            if (!path->empty()) (void)engine::Sprite::create(path->c_str());
    }
    engine::TextureCache::getInstance()->removeAllTextures();
    stubs::resetJournal();
    return 0;
}
