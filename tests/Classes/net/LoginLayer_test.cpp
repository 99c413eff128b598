// The account screens (30, 31, 32, 53) on the offscreen GL context: what
// each draws, the checks in front of each request, the requests read from
// the send seam, where the back paths lead, the server list button.
#include "net/LoginLayer.h"

#include <gtest/gtest.h>

#include "Classes/net/LoginScreensTestSupport.h"
#include "Classes/shell/LoginTestSupport.h"
#include "engine/base/Protocols.h"
#include "engine/input/EditBox.h"
#include "engine/services/UserDefault.h"
#include "text/qkTextLabel.h"

using loginscreens::Lines;

namespace {

// Colours of the plain pictures in pictures(), as red, green, blue, alpha; the probes find out by
// them which picture is on top.
constexpr uint32_t kStars = 0x000050FF;
constexpr uint32_t kPanel = 0x887766FF;
constexpr uint32_t kItem = 0x33AA99FF;
constexpr uint32_t kServerButton = 0xDD8822FF;

class AccountScreens : public loginscreens::LoginScreenTest {
protected:
    std::string layout() const override {
        std::string out =
            "[LoginLayer_RegisterBg]\nNodeType=1\nValue=pic/panel.png\nx=320\ny=500\nAnchorType=5\n"
            "[login_itembg5]\nNodeType=1\nValue=pic/item.png\nx=60\ny=300\nAnchorType=5\n"
            "[DropListBtn]\nNodeType=4\nValue=pic/server.png\nx=320\ny=800\nAnchorType=5\n"
            "[login_strServerName2]\nNodeType=2\nx=60\ny=20\n"
            "[register_strServerName2]\nNodeType=2\nx=60\ny=20\n"
            "[LoginIngameBtnPos]\nNodeType=4\nValue=pic/item.png\nx=320\ny=150\nAnchorType=5\n"
            "[Register_AgreementCheckBox]\nNodeType=4\nValue=pic/item.png\nx=100\ny=150\nAnchorType=5\n";
        // All the edit boxes share one place and size, which does no harm because the tests fill
        // them by setText and not by touch.
        for (const char* box : {"Register_EdtAccount", "Register_EdtPwd", "Register_EdtConfirm", "Register_EdtEmail",
                                "ResetPwd_Email", "ResetPwd_OldPwd", "ResetPwd_NewPwd", "ResetPwd_ConfirmPwd",
                                "ForgetPwd_EdtAccount", "ForgetPwd_EdtEmail"})
            out += std::string("[") + box + "]\nNodeType=7\nx=320\ny=400\nw=300\nh=40\n";
        return out;
    }
    std::string texts() const override {
        return "STR_TEST_SERVER=Test server\nSTR_EDIT_ACCOUNT=Account too short\n"
               "STR_PWD_IS_NOT_CORRECT=Bad password\nSTR_OLDPWD_CANT_BE_EMPTY=Old password\n"
               "STR_FORGET_PWD_MISS_INFO=Missing\nSTR_REGISTER_ERROR_NO_AGREE=Agree first\n";
    }
    std::vector<Picture> pictures() const override {
        return {page("starBg.png", 0, 0, 0x50),
                {"pic/panel.png", 0x88, 0x77, 0x66, 400, 500},
                {"pic/item.png", 0x33, 0xAA, 0x99, 80, 40},
                {"pic/server.png", 0xDD, 0x88, 0x22, 200, 60}};
    }
    // One server on a loopback port where nothing listens: the login
    // driver's gate, so that its requests go out.
    void serveList() {
        shelltest::putFile(m_folders.resources(), "ini/Ip.ini", "[IpInfo]\na1 = North:127.0.0.1:1\n");
        // The key is that of the entry written just above. Without this call no server is chosen,
        // and the screens show the test server's name.
        engine::UserDefault::shared().setStringForKey("serverKey", "a1");
    }
    // Effects of entering the scene are thrown away here, so the next reading holds only what the
    // test does. Returns null when the scene could not be entered.
    template <class Layer>
    Layer* openScreen(int type) {
        engine::Node* scene = enter(type);
        (void)effects();
        return scene ? find<Layer>(scene) : nullptr;
    }
    // What an edit box shows of its text.
    static std::string shown(engine::EditBox* box) {
        // A missing box, a missing implementation or a label of another kind all give the marker
        // text instead of a crash.
        auto* label =
            box && box->getImpl() ? dynamic_cast<engine::LabelProtocol*>(box->getImpl()->getLabel()) : nullptr;
        return label ? label->getString() : "<no label>";
    }
    // The effects without the line of where the game stands when nothing moved.
    Lines effectsAt(const std::string& stays) {
        Lines out = effects();
        // Only the exact line is dropped. If the game has moved, its new place stays in the list
        // and the comparison fails.
        if (!out.empty() && out.back() == stays) out.pop_back();
        return out;
    }
};

TEST_F(AccountScreens, TheLoginScreenDrawsItsPageAndNamesTheTestServerWithoutAChoice) {
    if (!m_context) return;
    auto* layer = openScreen<kelvo::LoginLayer>(31);
    ASSERT_NE(nullptr, layer);
    EXPECT_TRUE(gltest::near(kStars, probe(layer, 40, 900)));
    EXPECT_TRUE(gltest::near(kPanel, probe(layer, 500, 600)));
    // The item is placed within the panel: the panel is 400 x 500 around (320, 500), so its lower
    // left corner is (120, 250), and adding (60, 300) gives this point.
    EXPECT_TRUE(gltest::near(kItem, probe(layer, 180, 550))) << "on the panel";
    EXPECT_TRUE(gltest::near(kServerButton, probe(layer, 230, 820)));
    ASSERT_NE(nullptr, layer->GetServerLabel());
    EXPECT_STREQ("Test server", layer->GetServerLabel()->getString());
    layer->reLoadServerName("North");
    EXPECT_STREQ("North", layer->GetServerLabel()->getString());
}

TEST_F(AccountScreens, LoginSendsNoAccountOrPasswordAndBackLeadsToSceneThirtySeven) {
    if (!m_context) return;
    serveList();
    navtest::StandIns<37> select;
    auto* layer = openScreen<kelvo::LoginLayer>(31);
    ASSERT_NE(nullptr, layer);
    // A stored name is set up on purpose: the request that follows must still carry an empty
    // account.
    engine::UserDefault::shared().setStringForKey("userName", "stored");
    layer->clickToLogin(nullptr);
    EXPECT_EQ(Lines{logintest::sentGateQuery("", "")}, effectsAt("at 31, 0, 0 back 17"));
    // Once logged out, the same button starts the channel's login and sends no request.
    channeltest::logOut();
    // Cleared so that the line looked for below can only come from the second click.
    m_log.clear();
    layer->clickToLogin(nullptr);
    EXPECT_EQ(Lines{}, effectsAt("at 31, 0, 0 back 17"));
    EXPECT_TRUE(m_log.contains("PluginChannel login begin"));
    layer->keyBackClicked();
    EXPECT_EQ("at 37, 0, 0 back 31", navtest::where());
}

TEST_F(AccountScreens, RegistrationChecksItsFieldsBeforeTheRequest) {
    if (!m_context) return;
    serveList();
    auto* layer = openScreen<kelvo::RegisterUserLayer>(32);
    ASSERT_NE(nullptr, layer);
    ASSERT_NE(nullptr, layer->GetAccountBox());
    ASSERT_NE(nullptr, layer->GetMailBox());
    // The rows follow the order of the checks: length, then agreement, then allowed characters.
    // The first three end in a tip with no request, and only the last one sends.
    struct Row {
        const char* account;
        const char* password;
        bool agree;
        Lines effects;
    } rows[] = {
        {"abcde", "secret", true, {"Tip Account too short"}},
        {"abcdef", "secret", false, {"Tip Agree first"}},
        {"abcdef", "sec-ret", true, {"Tip Bad password"}},
        {"abcdef", "secret", true, {logintest::sentGateQuery("abcdef", "secret")}},
    };
    for (const Row& row : rows) {
        // The status is set to the opposite of what the row wants, because OnBtnCheck then flips
        // it. This way the button is tested along with the form.
        kelvo::GameSingleton::shareGameSingleton()->SetUserAgreementStatus(!row.agree);
        layer->OnBtnCheck(nullptr);
        layer->GetAccountBox()->setText(row.account);
        layer->GetPasswordBox()->setText(row.password);
        // The confirmation repeats the password, so no row can stop at the comparison of the two.
        layer->GetConfirmBox()->setText(row.password);
        layer->GetMailBox()->setText("a@b.c");
        layer->submitRegisterInfo(nullptr);
        EXPECT_EQ(row.effects, effectsAt("at 32, 0, 0 back 17")) << row.account << " " << row.password;
    }
    // The two password boxes hide what was typed.
    EXPECT_EQ("abcdef", shown(layer->GetAccountBox()));
    EXPECT_NE("secret", shown(layer->GetPasswordBox()));
    EXPECT_NE("secret", shown(layer->GetConfirmBox()));
    // Hidden does not mean blank: the box must still show something for what was typed.
    EXPECT_FALSE(shown(layer->GetPasswordBox()).empty());
}

TEST_F(AccountScreens, TheRegistrationServerButtonTwiceClosesTheListItOpened) {
    if (!m_context) return;
    auto* layer = openScreen<kelvo::RegisterUserLayer>(32);
    ASSERT_NE(nullptr, layer);
    EXPECT_STREQ("Test server", layer->GetServerLabel()->getString());
    layer->openDropList(nullptr);
    kelvo::dropList* list = layer->GetDropList();
    ASSERT_NE(nullptr, list);
    // Holds the list beyond the second click, after which the layer no longer has it but its state
    // is still read.
    list->retain();
    EXPECT_TRUE(list->isOpened());
    // The same call closes the list when one is open, and the layer then forgets it, so a later
    // click would start afresh.
    layer->openDropList(nullptr);
    EXPECT_FALSE(list->isOpened());
    EXPECT_EQ(nullptr, layer->GetDropList());
    list->release();
    // The agreement button of a build without an address opens nothing.
    m_log.clear();
    layer->OnBtnOpenAgreement(nullptr);
    EXPECT_TRUE(m_log.contains("RegisterUserLayer: no agreement address in this build, nothing opened"));
}

TEST_F(AccountScreens, PasswordChangeAndForgottenPassword) {
    if (!m_context) return;
    serveList();
    auto* reset = openScreen<kelvo::LoginResetPwdLayer>(30);
    ASSERT_NE(nullptr, reset);
    reset->clickToResetPwd(nullptr);
    // The empty new password and confirmation are equal, so the empty old password is the first
    // rule to fail.
    EXPECT_EQ(Lines{"Tip Old password"}, effectsAt("at 30, 0, 0 back 17")) << "all fields empty";
    reset->GetMailBox()->setText("ann");
    reset->GetOldBox()->setText("pw");
    reset->GetNewBox()->setText("pw2");
    reset->GetConfirmBox()->setText("pw2");
    reset->clickToResetPwd(nullptr);
    EXPECT_EQ("ann", shown(reset->GetMailBox()));
    // The search text is part of both the old and the new password, so one test serves all three
    // boxes.
    for (engine::EditBox* hidden : {reset->GetOldBox(), reset->GetNewBox(), reset->GetConfirmBox()})
        EXPECT_EQ(std::string::npos, shown(hidden).find("pw"));
    // The request expected here takes the mail box as its account and the old password as its
    // password; the new one is not part of it.
    EXPECT_EQ(Lines{logintest::sentGateQuery("ann", "pw")}, effectsAt("at 30, 0, 0 back 17"));
    reset->keyBackClicked();
    EXPECT_EQ("at 17, 0, 0 back -", navtest::where()) << "back one scene";

    navtest::StandIns<31> login;
    // The change of password above has already sent a request, so the connect status is put to 0
    // before the next screen tries its own.
    kelvo::GameSingleton::shareGameSingleton()->SetConnectStatus(0);
    auto* forget = openScreen<kelvo::forgetPwdLay>(53);
    ASSERT_NE(nullptr, forget);
    forget->GetAccountBox()->setText("ann");
    forget->sendEmailToServer(nullptr);
    // The account alone is not enough; with the mail box still empty, a tip appears and nothing is
    // sent.
    EXPECT_EQ(Lines{"Tip Missing"}, effectsAt("at 53, 0, 0 back 17"));
    forget->GetMailBox()->setText("ann@mail");
    forget->sendEmailToServer(nullptr);
    // This screen has no password box, so the request goes out with an empty one.
    EXPECT_EQ(Lines{logintest::sentGateQuery("ann", "")}, effectsAt("at 53, 0, 0 back 17"));
    forget->keyBackClicked();
    // Unlike the password change, which returns to the scene before it, this screen goes to the
    // login scene even though it was entered from 17.
    EXPECT_EQ("at 31, 0, 0 back 53", navtest::where());
}

}  // namespace
