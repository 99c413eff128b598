/*
 * Takes playtime values that the server pushes unasked and stores them in the game singleton, with
 * a careful conversion of the time to 64 bits.
 */
#include "net/messages/NetAntiAddiction.h"

#include <json/value.h>

#include <limits>

#include "net/ReplyRead.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kPushShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

uint64_t replyAsU64(const Json::Value& value) {
    if (value.isUInt64()) return value.asUInt64();
    if (value.isIntegral()) return 0;  // negative
    const double number = replyAsDouble(value);
    // 2^64 is exact as a double; the cast is defined only below it.
    constexpr double kLimit = 18446744073709551616.0;
    // Written as a negation so that NaN, which fails each comparison, also gives 0 and does not
    // reach the cast. Past both tests the cast drops the fraction: 2.9 gives 2 and 0.5 gives 0.
    if (!(number > 0)) return 0;
    if (number >= kLimit) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(number);
}

NetAntiAddiction::NetAntiAddiction() : NetFamily(kRoute, kPushShape) {}

void NetAntiAddiction::onSuccess(Json::Value& push) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    game->setAntiAddictionTime(replyAsU64(replyMember(push, "fcm_time")));
    game->setRewardRate(replyInt(push, "fcm_rate"));
}

}  // namespace kelvo
