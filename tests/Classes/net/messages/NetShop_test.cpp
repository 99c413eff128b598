// Shop, lottery, VIP and receipt messages on a loopback link: bodies on the
// wire, and what each reply or push hands to the shop managers and
// analytics. A purchase counts only as the answer to a request we sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/net/NetJson.h"
#include "Classes/net/messages/FacadeLink.h"
#include "net/messages/NetFlushPromotions.h"
#include "net/messages/NetIpaAppStoreVerifyReceipt.h"
#include "net/messages/NetIpaGetVerify.h"
#include "net/messages/NetIpaGooglePayIABVerifyReceipt.h"
#include "net/messages/NetOnPromotions.h"
#include "net/messages/NetOnVip.h"
#include "net/messages/NetShopBuy.h"
#include "net/messages/NetShopBuyPromotions.h"
#include "net/messages/NetShopBuyVip.h"
#include "net/messages/NetShopDisplayData.h"
#include "net/messages/NetShopGetEvent.h"
#include "net/messages/NetShopGetPromotions.h"
#include "net/messages/NetShopLottery.h"
#include "shop/EMoneyShopMgr.h"
#include "shop/PaymentMgr.h"
#include "shop/VipMgr.h"
#include "support/TestSupport.h"

namespace {

using namespace facadetest;

// A reply as the handlers see it, with the request it answers.
Json::Value withRequest(const std::string& reply, const std::string& body) {
    Json::Value out = netjson::parse(reply);
    // The handlers see the sent body under this key, so a reply of {"success":1} to
    // {"id":5,"num":3} is expected as one object holding both.
    out["_request"] = netjson::parse(body);
    return out;
}

// The message class can't be deduced from arguments, so the caller names it, as in
// made<kelvo::NetShopBuy>().
template <class Message>
Held<Message> made() {
    return Held<Message>(new Message());
}

// Keeps one object of each message for the whole test, so the rows of a table share them, along
// with the link and the singleton's state. The tables pair a request with its reply, and the tests
// that need finer control over timing write the steps out themselves.
class ShopMessagesTest : public FacadeLinkTest {
protected:
    void SetUp() override {
        FacadeLinkTest::SetUp();
        buy = made<kelvo::NetShopBuy>();
        buyPromotion = made<kelvo::NetShopBuyPromotions>();
        getPromotions = made<kelvo::NetShopGetPromotions>();
        flush = made<kelvo::NetFlushPromotions>();
        display = made<kelvo::NetShopDisplayData>();
        event = made<kelvo::NetShopGetEvent>();
        lottery = made<kelvo::NetShopLottery>();
        vip = made<kelvo::NetShopBuyVip>();
        onPromotions = made<kelvo::NetOnPromotions>();
        onVip = made<kelvo::NetOnVip>();
        google = made<kelvo::NetIpaGooglePayIABVerifyReceipt>();
        appStore = made<kelvo::NetIpaAppStoreVerifyReceipt>();
        verify = made<kelvo::NetIpaGetVerify>();
        // made before the journal is read
        kelvo::CVipMgr::GetInstance();
        kelvo::PaymentMgr::GetInstance();
        // The link is opened last, once the message objects and managers exist.
        c = open();
    }
    // Sets the stub results and the singleton state that the handlers consult. Tests that split a
    // request from its reply call it again after resetEffects, so that the results are in place
    // when the reply is handled.
    void answers() override {
        stubs::setAnswer("CEMoneyShopMgr::GetGoodsInfo 5", static_cast<void*>(&gemGoods));
        // A stub answer is keyed by the call with its arguments. Goods 99 and promotion 40 are
        // given none, which is what makes them the unknown cases below. The pointers refer to
        // fixture members, so they stay valid for the whole test.
        stubs::setAnswer("CEMoneyShopMgr::GetGoodsInfo 6", static_cast<void*>(&coinGoods));
        stubs::setAnswer("CEMoneyShopMgr::GetGoodsInfo 8", static_cast<void*>(&soulGoods));
        // This key has no goods id, so the price is 90 whichever goods are asked. The analytics
        // line for three of goods 5 is therefore "buy 5 3 90.00": the price is reported as
        // returned, not multiplied by the count.
        stubs::setAnswer("EMONEYSHOP_GOODS::GetFinalPrice", 90LL);
        stubs::setAnswer("CEMoneyShopMgr::GetPromotionsGoodInfo 3", static_cast<void*>(&gemPromotion));
        stubs::setAnswer("CEMoneyShopMgr::GetPromotionsGoodInfo 4", static_cast<void*>(&coinPromotion));
        // The singleton's own rules: past pass 16 a pending guide 14 or 6 is due.
        game()->setCurPassId(20);
        std::string pending;
        // Puts the 1 in field number guideDue, counted from one: 14 gives thirteen "0:" followed
        // by "1". With 0 the loop does not run and no 1 is added, so no guide is pending.
        for (int n = 1; n < guideDue; ++n) pending += "0:";
        if (guideDue) pending += "1";
        game()->setGuideStep(pending.c_str());
    }
    // The first value matches the id in the stub key. The second tells the kinds apart: of the
    // values 2, 1 and 4 used here, only purchases with 2 are expected in analytics.
    kelvo::EMONEYSHOP_GOODS gemGoods{5, 2};
    kelvo::EMONEYSHOP_GOODS coinGoods{6, 1};
    kelvo::EMONEYSHOP_GOODS soulGoods{8, 4};
    // The first and last values differ on purpose: the shop manager is told 3, while analytics
    // gets 77 with the price 120.
    kelvo::PROMOTIONS_GOOD_INFO gemPromotion{3, 2, 120, 77};
    kelvo::PROMOTIONS_GOOD_INFO coinPromotion{4, 1, 500, 78};
    // Read by answers() each time it runs, so a test can change the pending guide between a
    // request and its reply.
    int guideDue = 0;
    Held<kelvo::NetShopBuy> buy;
    Held<kelvo::NetShopBuyPromotions> buyPromotion;
    Held<kelvo::NetShopGetPromotions> getPromotions;
    Held<kelvo::NetFlushPromotions> flush;
    Held<kelvo::NetShopDisplayData> display;
    Held<kelvo::NetShopGetEvent> event;
    Held<kelvo::NetShopLottery> lottery;
    Held<kelvo::NetShopBuyVip> vip;
    Held<kelvo::NetOnPromotions> onPromotions;
    Held<kelvo::NetOnVip> onVip;
    Held<kelvo::NetIpaGooglePayIABVerifyReceipt> google;
    Held<kelvo::NetIpaAppStoreVerifyReceipt> appStore;
    Held<kelvo::NetIpaGetVerify> verify;
    ServerConn c;
};

TEST_F(ShopMessagesTest, ShopRequestsAndReplies) {
    // The replies carry no goods id or count, so the values handed to the shop manager have to
    // come from the request. Any error text stops a purchase even beside "success":1, and a
    // success of 0 or a missing one does nothing, while 2 counts as success. Goods the shop does
    // not know still reach the manager and only lose their analytics line. The promotions query
    // differs: it ignores the error and passes on cost 0 and an empty list.
    const ExchangeCase cases[] = {
        {"gem goods of count 3 at the final price",
         [&] { buy->request(5, 3); },
         "gamelogic.shop.buy",
         R"({"id":5,"num":3})",
         R"({"success":1})",
         {"CEMoneyShopMgr::OnReceiveBuyGoodsSuccess 5, 3"},
         {"buy 5 3 90.00"},
         [&] { EXPECT_FALSE(game()->getBagIsMax()); }},
        {"coin goods go unreported",
         [&] { buy->request(6, 1); },
         "gamelogic.shop.buy",
         R"({"id":6,"num":1})",
         R"({"success":1,"is_max_hero":true})",
         {"CEMoneyShopMgr::OnReceiveBuyGoodsSuccess 6, 1"},
         {},
         [&] { EXPECT_TRUE(game()->getBagIsMax()); }},
        {"Lumo soul goods go unreported",
         [&] { buy->request(8, 2); },
         "gamelogic.shop.buy",
         R"({"id":8,"num":2})",
         R"({"success":2})",
         {"CEMoneyShopMgr::OnReceiveBuyGoodsSuccess 8, 2"}},
        {"unknown goods skip only analytics",
         [&] { buy->request(99, 1); },
         "gamelogic.shop.buy",
         R"({"id":99,"num":1})",
         R"({"success":1})",
         {"CEMoneyShopMgr::OnReceiveBuyGoodsSuccess 99, 1"}},
        {"refused purchase",
         [&] { buy->request(5, 1); },
         "gamelogic.shop.buy",
         R"({"id":5,"num":1})",
         R"({"error":"no gems","success":1})",
         {"Tip no gems"}},
        {"success 0", [&] { buy->request(5, 1); }, "gamelogic.shop.buy", R"({"id":5,"num":1})", R"({"success":0})", {}},
        {"success missing", [&] { buy->request(5, 1); }, "gamelogic.shop.buy", R"({"id":5,"num":1})", R"({})", {}},
        {"gem promotion reports its promotions id",
         [&] { buyPromotion->request(3); },
         "gamelogic.shop.buyPromotions",
         R"({"id":3})",
         R"({"success":1})",
         {"CEMoneyShopMgr::OnReceiveBuyPromotionsGoodsSuccess 3"},
         {"buy 77 1 120.00"}},
        {"coin promotion",
         [&] { buyPromotion->request(4); },
         "gamelogic.shop.buyPromotions",
         R"({"id":4})",
         R"({"success":1})",
         {"CEMoneyShopMgr::OnReceiveBuyPromotionsGoodsSuccess 4"}},
        {"unknown promotion",
         [&] { buyPromotion->request(40); },
         "gamelogic.shop.buyPromotions",
         R"({"id":40})",
         R"({"success":1})",
         {"CEMoneyShopMgr::OnReceiveBuyPromotionsGoodsSuccess 40"}},
        {"refused promotion",
         [&] { buyPromotion->request(3); },
         "gamelogic.shop.buyPromotions",
         R"({"id":3})",
         R"({"error":"gone"})",
         {"Tip gone"}},
        {"promotions and their refresh cost",
         [&] { getPromotions->request(); },
         "gamelogic.shop.getPromotions",
         "{}",
         R"({"cost":20,"promotions":[{"id":3}]})",
         {"CEMoneyShopMgr::setRefreshCost 20", "CEMoneyShopMgr::OnReceivePromotions [{\"id\":3}]"}},
        {"promotions ignore an error",
         [&] { getPromotions->request(); },
         "gamelogic.shop.getPromotions",
         "{}",
         R"({"error":"late"})",
         {"CEMoneyShopMgr::setRefreshCost 0", "CEMoneyShopMgr::OnReceivePromotions []"}},
        {"a new promotion list",
         [&] { flush->request(); },
         "gamelogic.shop.flushPromotions",
         "{}",
         R"({"promotions":[{"id":4}]})",
         {"CEMoneyShopMgr::OnReceivePromotions [{\"id\":4}]"}},
        {"display data go whole",
         [&] { display->request(); },
         "gamelogic.shop.getShopShow",
         "{}",
         R"({"show":[1]})",
         {"CEMoneyShopMgr::s2c_shopDisplayData {\"show\":[1]}"}},
        {"the shop event goes whole",
         [&] { event->request(); },
         "gamelogic.shop.getEvent",
         "{}",
         R"({"event":2})",
         {"CEMoneyShopMgr::OnReceiveEvent {\"event\":2}"}},
        {"VIP package",
         [&] { vip->request(2); },
         "gamelogic.shop.buyVip",
         R"({"type":2})",
         R"({"success":1,"vip":1})",
         {"CVipMgr::SetVipInfo 1"}},
        {"refused VIP package",
         [&] { vip->request(2); },
         "gamelogic.shop.buyVip",
         R"({"type":2})",
         R"({"error":"no","success":1,"vip":1})",
         {"Tip no"}},
        {"VIP success 0",
         [&] { vip->request(2); },
         "gamelogic.shop.buyVip",
         R"({"type":2})",
         R"({"success":0,"vip":1})",
         {}},
    };
    // The rows run in order on one link and share the singleton. The first expects the bag flag to
    // be clear and the second sets it, so moving rows around can change what a check sees.
    for (const ExchangeCase& k : cases) run(c, k);
}

TEST_F(ShopMessagesTest, LotteryRepliesReportGemDrawsAndTheGuide) {
    struct Case {
        const char* name;
        int guide, kind, currency, price;
        const char* body;
        const char* reply;
        std::vector<std::string> analytics;
    };
    // The reported id is 10000 plus the kind of draw, so kind 2 becomes 10002 and kind 5 becomes
    // 10005. The count is 1 even for ten draws, with the whole price of 270. Draws with currency 1
    // send no purchase line, and of the guides only 14 adds the lottery event.
    const Case cases[] = {
        {"ten gem draws",
         0,
         2,
         0,
         270,
         R"({"num":2,"type":0})",
         R"({"reward":["1|2"],"success":1})",
         {"buy 10002 1 270.00"}},
        {"all lucky grass for gems", 0, 5, 0, 90, R"({"num":5,"type":0})", R"({"success":1})", {"buy 10005 1 90.00"}},
        {"a ticket draw", 0, 1, 1, 0, R"({"num":1,"type":1})", R"({"success":1})", {}},
        {"while the lottery guide is due",
         14,
         1,
         0,
         30,
         R"({"num":1,"type":0})",
         R"({"success":1})",
         {"event guide_lottery null", "buy 10001 1 30.00"}},
        {"another guide", 6, 1, 1, 0, R"({"num":1,"type":1})", R"({"success":1})", {}},
    };
    for (const Case& k : cases) {
        // Has to be set before the exchange starts, because answers() turns it into the
        // singleton's guide steps.
        guideDue = k.guide;
        run(c, {k.name,
                [&] {
                    // The guide row still expects its event although the guide is cleared right
                    // after this call, so whether the guide was due must be settled when the
                    // request is made, not when the reply arrives.
                    lottery->request(k.kind, k.currency, k.price);
                    guideDue = 0;  // the guide moves on before the reply
                },
                "gamelogic.shop.lottery",
                k.body,
                k.reply,
                {"CLotteryMgr::OnGetReward " + stubs::jsonText(withRequest(k.reply, k.body))},
                k.analytics});
    }
    guideDue = 0;
    // Sends the same body as the ten gem draws, but the error beside "success":1 leaves only the
    // tip: the lottery manager is not called and nothing is reported.
    run(c, {"refused draw",
            [&] { lottery->request(2, 0, 270); },
            "gamelogic.shop.lottery",
            R"({"num":2,"type":0})",
            R"({"error":"no","success":1})",
            {"Tip no"}});
    run(c, {"draw success 0",
            [&] { lottery->request(2, 0, 270); },
            "gamelogic.shop.lottery",
            R"({"num":2,"type":0})",
            R"({"success":0})",
            {}});
}

TEST_F(ShopMessagesTest, TheBagIsMarkedFullBeforeTheShopHears) {
    // Starts false, so the test also fails if the shop manager is never told.
    bool fullWhenTold = false;
    answers();
    buy->request(6, 1);
    // The request is read back from the link for its message id, which the hand-written reply must
    // carry to count as its answer.
    std::vector<ClientMessage> sent = written(c, 1);
    ASSERT_EQ(1u, sent.size());
    resetEffects();
    answers();
    // The hook runs at the moment of the stubbed call, so it catches the flag as the shop manager
    // would see it. Checking after the reply would show only the final value and miss a wrong
    // order.
    stubs::setCallHook([&](const std::string& line) {
        if (line.rfind("CEMoneyShopMgr::OnReceiveBuyGoodsSuccess", 0) == 0) fullWhenTold = game()->getBagIsMax();
    });
    answer(c, sent[0].id, R"({"success":1,"is_max_hero":true})");
    EXPECT_TRUE(fullWhenTold);
}

// Both requests are sent before either is answered, and the two replies are identical. Only the
// message id can tell them apart, so goods remembered in a single shared field would be reported
// wrongly for one of them.
TEST_F(ShopMessagesTest, TwoPurchasesInFlightEachReportTheirOwnGoods) {
    answers();
    buy->request(5, 3);
    buy->request(6, 1);
    std::vector<ClientMessage> sent = written(c, 2);
    ASSERT_EQ(2u, sent.size());
    resetEffects();
    answers();
    // Analytics keeps its own journal, cleared here so that the comparison covers only what the
    // two replies cause.
    analytics::MobClickCpp::reset();
    answer(c, sent[0].id, R"({"success":1})");
    answer(c, sent[1].id, R"({"success":1})");
    EXPECT_EQ((std::vector<std::string>{"CEMoneyShopMgr::OnReceiveBuyGoodsSuccess 5, 3",
                                        "CEMoneyShopMgr::OnReceiveBuyGoodsSuccess 6, 1"}),
              effects());
    // One line for two purchases: goods 6 are coin goods, which go unreported.
    EXPECT_EQ(std::vector<std::string>{"buy 5 3 90.00"}, analytics::MobClickCpp::journal());
}

TEST_F(ShopMessagesTest, APushOnARequestRouteIsNoAnswer) {
    struct Case {
        const char* route;
        const char* body;
    };
    // Each body would count as a success, or as a receipt result, if it answered a request. Two
    // rows also carry a "_request" of their own, which must not make a push pass for an answer.
    const Case cases[] = {
        {"gamelogic.shop.buy", R"({"success":1})"},
        // "_request" is the client's own; one the server writes is dropped.
        {"gamelogic.shop.buy", R"({"success":1,"_request":{"id":5,"num":3}})"},
        {"gamelogic.shop.buyPromotions", R"({"success":1})"},
        {"gamelogic.shop.lottery", R"({"success":1})"},
        {"gamelogic.shop.buyVip", R"({"success":1,"vip":1})"},
        {"ipaServer.ipa.googlePayIAB", R"({"status":0})"},
        {"ipaServer.ipa.appStoreIAP", R"({"status":0,"_request":{"receipt":"r"}})"},
    };
    for (const Case& k : cases) expectNoAnswer(c, k.route, k.body);
}

TEST_F(ShopMessagesTest, PushesReachTheManagers) {
    struct Case {
        const char* name;
        const char* route;
        const char* body;
        std::string effect;
    };
    // The pushed promotion list is a bare array, unlike the replies to a request, which hold it
    // under "promotions".
    const Case cases[] = {
        {"promotion list", "onPromotions", R"([{"id":3},{"id":4}])",
         "CEMoneyShopMgr::OnReceivePromotions [{\"id\":3},{\"id\":4}]"},
        {"VIP end time", "onVip", R"({"vip":1700000000})", "CVipMgr::SetVipInfo 1700000000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        resetEffects();
        push(c, k.route, k.body, k.effect);
        // Comparing the whole list, and not just looking for the expected line, also catches a
        // second call or a stray tip.
        EXPECT_EQ(std::vector<std::string>{k.effect}, effects());
    }
}

TEST_F(ShopMessagesTest, HostileRepliesReadAsDefaults) {
    // A value of the wrong kind reads as 0 or an empty list, and the handler carries on. The
    // number 1e300 fits no integer and becomes 0 rather than the largest value. A success of "yes"
    // is no success, and a null error counts as no error, so the VIP row still reaches its
    // manager. Percent signs in an error are shown as they stand.
    const ExchangeCase cases[] = {
        {"promotions an object",
         [&] { getPromotions->request(); },
         "gamelogic.shop.getPromotions",
         "{}",
         R"({"cost":"x","promotions":{"id":3}})",
         {"CEMoneyShopMgr::setRefreshCost 0", "CEMoneyShopMgr::OnReceivePromotions []"}},
        {"promotions a string",
         [&] { flush->request(); },
         "gamelogic.shop.flushPromotions",
         "{}",
         R"({"promotions":"3"})",
         {"CEMoneyShopMgr::OnReceivePromotions []"}},
        {"a format in the error is a literal tip",
         [&] { buy->request(5, 1); },
         "gamelogic.shop.buy",
         R"({"id":5,"num":1})",
         R"({"error":"%n%s","success":1})",
         {"Tip %n%s"}},
        {"success of another kind",
         [&] { buy->request(5, 1); },
         "gamelogic.shop.buy",
         R"({"id":5,"num":1})",
         R"({"success":"yes"})",
         {}},
        {"nested nulls",
         [&] { vip->request(1); },
         "gamelogic.shop.buyVip",
         R"({"type":1})",
         R"({"success":1,"vip":null,"error":null})",
         {"CVipMgr::SetVipInfo 0"}},
        {"a huge VIP value",
         [&] { vip->request(1); },
         "gamelogic.shop.buyVip",
         R"({"type":1})",
         R"({"success":1,"vip":1e300})",
         {"CVipMgr::SetVipInfo 0"}},
        {"a verify id of another kind",
         [&] { verify->request(); },
         "ipaServer.ipa.getVerify",
         "{}",
         R"({"accid":[1]})",
         {"PaymentMgr::OnGetVerifyId 0"}},
    };
    for (const ExchangeCase& k : cases) run(c, k);
    resetEffects();
    // The reverse of the reply cases: a push must be the array itself, so a list wrapped in an
    // object reads as empty.
    push(c, "onPromotions", R"({"promotions":[1]})", "CEMoneyShopMgr::OnReceivePromotions []");
}

TEST_F(ShopMessagesTest, ReceiptsGoUnchangedAndEveryAnswerReachesThePaymentManager) {
    // The purchase info is a string that itself holds JSON, with its quotes escaped. It has to
    // arrive as that same string, since Google Play's signature covers the exact text and parsing
    // and rewriting it could break the match.
    const std::string googleBody = R"({"jsonPurchaseInfo":"{\"productId\":\"gems_60\"}","signature":"c2ln"})";
    const std::string appleBody = R"({"receipt":"cmVjZWlwdA==","ver_id":41})";
    // Status 0, status 2 and an error all reach the payment manager, with the sent receipt
    // attached so that it can tell which purchase the result belongs to. Unlike in the shop
    // messages, the error raises no tip.
    const ExchangeCase cases[] = {
        {"Google Play, final",
         [&] { google->request(netjson::parse(googleBody)); },
         "ipaServer.ipa.googlePayIAB",
         googleBody.c_str(),
         R"({"status":0})",
         {"PaymentMgr::OnGetVerifyResult " + stubs::jsonText(withRequest(R"({"status":0})", googleBody))}},
        {"Google Play, an error goes too",
         [&] { google->request(netjson::parse(googleBody)); },
         "ipaServer.ipa.googlePayIAB",
         googleBody.c_str(),
         R"({"error":"bad"})",
         {"PaymentMgr::OnGetVerifyResult " + stubs::jsonText(withRequest(R"({"error":"bad"})", googleBody))}},
        {"App Store",
         [&] { appStore->request(netjson::parse(appleBody)); },
         "ipaServer.ipa.appStoreIAP",
         appleBody.c_str(),
         R"({"status":2})",
         {"PaymentMgr::OnGetVerifyResult " + stubs::jsonText(withRequest(R"({"status":2})", appleBody))}},
        {"a fresh verify id",
         [&] { verify->request(); },
         "ipaServer.ipa.getVerify",
         "{}",
         R"({"accid":42})",
         {"PaymentMgr::OnGetVerifyId 42"}},
    };
    for (const ExchangeCase& k : cases) run(c, k);
}

TEST_F(ShopMessagesTest, TheReceiptTraceIsMasked) {
    testsupport::LogRecorder log;
    // Tracing is switched on only around the two requests and set back to 0, so that later traffic
    // is not traced.
    mgr->setTraceMask(0xff);
    google->request(netjson::parse(R"({"jsonPurchaseInfo":"PURCHASE-DATA","signature":"SIGNATURE-TEXT"})"));
    appStore->request(netjson::parse(R"({"receipt":"RECEIPT-TEXT","ver_id":41})"));
    mgr->setTraceMask(0);
    // Shows that a masked trace was written at all; without it the absence checks below would also
    // pass on an empty log.
    ASSERT_TRUE(log.contains("\"***\""));
    for (const char* secret : {"PURCHASE-DATA", "SIGNATURE-TEXT", "RECEIPT-TEXT"})
        EXPECT_FALSE(log.contains(secret)) << secret;
    // The verify id stays readable, so the masking covers the receipt fields and not the whole
    // body.
    EXPECT_TRUE(log.contains("41"));
}

}  // namespace
