// "onFCMtip": push: the playtime limits of a minor.
#pragma once

#include <cstdint>

#include "net/NetFamily.h"

namespace kelvo {

// A server's count as an unsigned 64-bit integer: negative, fractional
// below 1 or not a number gives 0, beyond the range the largest value.
uint64_t replyAsU64(const Json::Value& value);

class NetAntiAddiction : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onFCMtip";

    // Registers the route.
    NetAntiAddiction();

protected:
    // "fcm_time" and "fcm_rate" (missing: 0) become the singleton's.
    void onSuccess(Json::Value& push) override;
};

}  // namespace kelvo
