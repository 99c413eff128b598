// "gamelogic.shop.lottery": one lottery draw. Kind and currency come back
// with the reply; the gem price and the guide flag are remembered.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

struct NetLotteryArgs {
    int gemPrice = 0;
    bool guide = false;  // sent while the lottery guide was due
};

class NetShopLottery : public NetFamily<NetLotteryArgs> {
public:
    static constexpr const char* kRoute = "gamelogic.shop.lottery";
    static constexpr int kLotteryGuide = 14;

    // Registers the route.
    NetShopLottery();
    // kind 1..5 (one, ten, a hundred draws, one or all lucky grass);
    // currency 0 gems, 1 the lottery's material; the gem price of a gem draw.
    void request(int kind, int currency, int gemPrice);
    // Answers to our own request only.
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
