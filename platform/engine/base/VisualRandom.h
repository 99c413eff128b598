// The generator of what is random only to the eye (particles, lightning,
// shattering): a minimal-standard sequence of its own. The fight seeds the
// process-wide lrand48 sequence and draws its board from it, so nothing
// shown on screen may take numbers from that one. Main thread only.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The shared generator (seeded 1 at start).
std::minstd_rand& visualRandom();
// 0 up to but never reaching 1, in steps of 2^-24.
float visualRandomUnit();
// Restarts the sequence (tests and replays); 0 counts as 1.
void seedVisualRandom(uint32_t seed);

}  // namespace engine
