// Desktop stand-in for the channel kit the Android package carries: its agent
// (initialisation, plug-in loading, channel id), the user plug-in (login with
// an action listener, ids, named functions) and the payment plug-ins (pay
// with a result listener, the paying flag). There is no channel here: results
// are the ones the host set (KitHost) and reach the listeners at once, on the
// calling thread. Every call goes to one journal.
//
// Main thread only, except KitJni, which the load hook sets.
#pragma once

#include <jni.h>

#include <map>
#include <string>
#include <vector>

namespace channelkit {

using TProductInfo = std::map<std::string, std::string>;
using TAllProductsInfo = std::map<std::string, TProductInfo>;

// The kit's own record of the Java VM (it reaches its Java side itself).
class KitJni {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
};

enum UserActionResultCode {
    kInitSuccess = 0,
    kInitFail = 1,
    kLoginSuccess = 2,
    kLoginNetworkError = 3,
    kLoginNoNeed = 4,
    kLoginFail = 5,
    kLoginCancel = 6,
    kLogoutSuccess = 7,
    kExitPage = 12,
};

enum PayResultCode {
    kPaySuccess = 0,
    kPayFail = 1,
    kPayCancel = 2,
    kPayNetworkError = 3,
    kPayProductionInforIncomplete = 4,
    kPayNowPaying = 7,
};

class UserObject;

class UserActionListener {
public:
    virtual ~UserActionListener() = default;
    virtual void onActionResult(UserObject* plugin, UserActionResultCode code, const char* msg) = 0;
};

class PayResultListener {
public:
    virtual ~PayResultListener() = default;
    virtual void onPayResult(PayResultCode code, const char* msg, TProductInfo info) = 0;
    virtual void onRequestResult(int code, const char* msg, TAllProductsInfo info) {
        (void)code, (void)msg, (void)info;
    }
};

class UserObject {
public:
    void setActionListener(UserActionListener* listener);
    // Delivers the login result the host set (default: success, token "token").
    void login();
    std::string getUserID() const;
    std::string getPluginId() const;
    bool isFunctionSupported(const std::string& name) const;
    // Runs a supported function ("exit", "logout" ...); unsupported: nothing.
    void callFuncWithParam(const char* name);

private:
    friend class KitHost;
    UserActionListener* m_listener = nullptr;
};

class ProtocolIAP {
public:
    // True while a payment is under way.
    static bool _paying;
};

class IAPObject {
public:
    explicit IAPObject(std::string id) : m_id(std::move(id)) {}
    void setResultListener(PayResultListener* listener);
    // Delivers the pay result the host set (default: success).
    void payForProduct(TProductInfo info);
    std::string getPluginId() const { return m_id; }
    void callFuncWithParam(const char* name);

private:
    std::string m_id;
    PayResultListener* m_listener = nullptr;
};

class AgentManager {
public:
    static AgentManager* getInstance();
    void init(const std::string& appKey, const std::string& appSecret, const std::string& privateKey,
              const std::string& oauthLoginServer);
    void loadAllPlugins();
    void unloadAllPlugins();
    // Null before loadAllPlugins or when the host loads none.
    UserObject* getUserPlugin();
    // The payment plug-ins by id (empty before loading).
    std::map<std::string, IAPObject*>* getIAPPlugin();
    std::string getChannelId() const;

    AgentManager(const AgentManager&) = delete;
    AgentManager& operator=(const AgentManager&) = delete;

private:
    AgentManager() = default;
    // The plug-ins go with the manager at the end of the process.
    ~AgentManager() { unloadAllPlugins(); }
    UserObject* m_user = nullptr;
    std::map<std::string, IAPObject*> m_iap;
};

// The host side: what the kit will answer, and what it was asked.
class KitHost {
public:
    static void setLoginResult(int code, const char* msg);
    static void setSupportsExit(bool supported);
    // Payment plug-ins made by the next loadAllPlugins, ids "1000", "1001" ...
    static void setPaymentPluginCount(int count);
    static void setHasUserPlugin(bool present);
    static void setPayResult(int code, const char* msg);
    static void setChannelId(const char* id);
    static void setUserId(const char* id);
    // Fires an action result at the user plug-in's listener (for example the
    // kit's own init report); false without a listener.
    static bool fireActionResult(int code, const char* msg);
    // "init", "loadAllPlugins", "login", "payForProduct 1000 Product_Id=7;..."
    static std::vector<std::string> journal();
    // Unloads, forgets the answers and the journal (the VM record stays).
    static void reset();
};

}  // namespace channelkit
