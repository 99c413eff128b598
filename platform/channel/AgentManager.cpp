/*
 * Answers requests from one settings record, which the KitHost setters fill and the plug-in
 * objects read at the moment of the call. Calls that act on the kit add a line to the journal in
 * that same record, so a host can check what was asked and in which order. Listeners are held by
 * the plug-ins, which loadAllPlugins makes anew, so they must be set again after each load. Login
 * and pay results arrive before login or payForProduct returns.
 */
#include "channel/AgentManager.h"

#include <atomic>

namespace channelkit {

bool ProtocolIAP::_paying = false;

namespace {

std::atomic<JavaVM*> s_vm{nullptr};

// The defaults describe a kit where login and payment succeed with one payment plug-in; reset
// returns to them by assigning a fresh Answers, which empties the journal too.
struct Answers {
    int loginCode = kLoginSuccess;
    std::string loginMsg = "token";
    bool supportsExit = false;
    int paymentPlugins = 1;
    bool hasUser = true;
    int payCode = kPaySuccess;
    std::string payMsg = "ok";
    std::string channelId = "000000";
    std::string userId = "channel-user";
    std::vector<std::string> journal;
};

Answers& answers() {
    static Answers a;
    return a;
}

void note(const std::string& line) { answers().journal.push_back(line); }

}  // namespace

void KitJni::setJavaVM(JavaVM* vm) { s_vm = vm; }
JavaVM* KitJni::getJavaVM() { return s_vm; }

// The listener is borrowed and must outlive its use here; with null, login is noted but reports to
// nobody.
void UserObject::setActionListener(UserActionListener* listener) {
    m_listener = listener;
    note("setActionListener");
}

// The msg handed to the listener points into the stored answer, so a listener that keeps it must
// copy it.
void UserObject::login() {
    note("login");
    if (m_listener)
        m_listener->onActionResult(this, static_cast<UserActionResultCode>(answers().loginCode),
                                   answers().loginMsg.c_str());
}

std::string UserObject::getUserID() const { return answers().userId; }
std::string UserObject::getPluginId() const { return "user"; }

bool UserObject::isFunctionSupported(const std::string& name) const {
    return name == "exit" ? answers().supportsExit : name == "logout";
}

void UserObject::callFuncWithParam(const char* name) {
    // Null is tested first, since making a std::string from a null pointer is undefined. An
    // unsupported name leaves no journal line.
    if (!name || !isFunctionSupported(name)) return;
    note(std::string("callFuncWithParam ") + name);
}

void IAPObject::setResultListener(PayResultListener* listener) {
    m_listener = listener;
    note("setResultListener " + m_id);
}

void IAPObject::payForProduct(TProductInfo info) {
    std::string line = "payForProduct " + m_id + " ";
    // The map iterates in key order, so equal products give equal lines whatever order they were
    // filled in.
    for (const auto& [key, value] : info) line += key + "=" + value + ";";
    note(line);
    // Raised before the listener runs, so onPayResult sees it set and a change made there is not
    // overwritten on return.
    ProtocolIAP::_paying = true;
    if (m_listener)
        m_listener->onPayResult(static_cast<PayResultCode>(answers().payCode), answers().payMsg.c_str(), info);
}

void IAPObject::callFuncWithParam(const char* name) {
    note(std::string("iap callFuncWithParam ") + (name ? name : ""));
}

AgentManager* AgentManager::getInstance() {
    static AgentManager manager;
    return &manager;
}

void AgentManager::init(const std::string&, const std::string&, const std::string&,
                        const std::string& oauthLoginServer) {
    // The credentials are the kit's business; only the login address is noted.
    note("init " + oauthLoginServer);
}

void AgentManager::loadAllPlugins() {
    note("loadAllPlugins");
    // Loading again replaces the plug-ins rather than adding to them; plug-in pointers fetched
    // earlier are invalid from here on.
    unloadAllPlugins();
    if (answers().hasUser) m_user = new UserObject();
    for (int i = 0; i < answers().paymentPlugins; ++i) {
        std::string id = std::to_string(1000 + i);
        m_iap[id] = new IAPObject(id);
    }
}

// Writes no journal line, so the manager's destructor can run it at process end without touching
// answers(), which may already be gone. A second call finds nothing to delete.
void AgentManager::unloadAllPlugins() {
    delete m_user;
    m_user = nullptr;
    for (auto& [id, plugin] : m_iap) delete plugin;
    m_iap.clear();
}

UserObject* AgentManager::getUserPlugin() { return m_user; }
std::map<std::string, IAPObject*>* AgentManager::getIAPPlugin() { return &m_iap; }
std::string AgentManager::getChannelId() const { return answers().channelId; }

void KitHost::setLoginResult(int code, const char* msg) {
    answers().loginCode = code;
    answers().loginMsg = msg ? msg : "";
}
void KitHost::setSupportsExit(bool supported) { answers().supportsExit = supported; }
void KitHost::setPaymentPluginCount(int count) { answers().paymentPlugins = count < 0 ? 0 : count; }
void KitHost::setHasUserPlugin(bool present) { answers().hasUser = present; }
void KitHost::setPayResult(int code, const char* msg) {
    answers().payCode = code;
    answers().payMsg = msg ? msg : "";
}
void KitHost::setChannelId(const char* id) { answers().channelId = id ? id : ""; }
void KitHost::setUserId(const char* id) { answers().userId = id ? id : ""; }

bool KitHost::fireActionResult(int code, const char* msg) {
    UserObject* user = AgentManager::getInstance()->getUserPlugin();
    // Unlike login, this uses the given code and message, leaves the stored answers alone and
    // writes no journal line.
    if (!user || !user->m_listener) return false;
    user->m_listener->onActionResult(user, static_cast<UserActionResultCode>(code), msg ? msg : "");
    return true;
}

std::vector<std::string> KitHost::journal() { return answers().journal; }

void KitHost::reset() {
    AgentManager::getInstance()->unloadAllPlugins();
    answers() = Answers();
    ProtocolIAP::_paying = false;
}

}  // namespace channelkit
