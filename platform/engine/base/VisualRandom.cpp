#include "engine/base/VisualRandom.h"

namespace engine {

std::minstd_rand& visualRandom() {
    static std::minstd_rand generator(1);
    return generator;
}

float visualRandomUnit() {
    // 1 .. 2^31 - 2 down to 24 bits: exact in a float and below 1.
    const uint32_t draw = static_cast<uint32_t>(visualRandom()() - 1) >> 7;
    return static_cast<float>(draw) * 0x1p-24f;
}

void seedVisualRandom(uint32_t seed) { visualRandom().seed(seed == 0 ? 1u : seed); }

}  // namespace engine
