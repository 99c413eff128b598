// Numbers of the world screens that come from outside (server scores, table
// costs, time windows) are worked in 64 bits and brought back to int here.
#pragma once

#include <algorithm>
#include <limits>

namespace kelvo {

// The value clamped to int's range.
inline int clampToInt(long long value) {
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace kelvo
