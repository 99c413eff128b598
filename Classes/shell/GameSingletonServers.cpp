// The server list of the login screens, read from the ini file of the
// build (test servers, store review or the public list).
#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/qkAvlTree.h"
#include "engine/base/Macros.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "io/qkIniFile.h"
#include "shell/GameSingleton.h"
#include "shell/IpConfig.h"
#include "shell/platform/PlatBridge.h"

namespace kelvo {

namespace {

constexpr const char* kSection = "IpInfo";

// The section of the list's file; null when the file or the section is missing.
qk::qkIniField* serverSection() {
    // A list downloaded since the last look-up must be found.
    engine::FileUtils::shared().purgeCachedEntries();
    const char* file = "ini/Ip.ini";
    if (engine::UserDefault::shared().getBoolForKey("TestVersion", false)) file = "ini/IpTest.ini";
    if (PlatIsReviewVersion()) file = "ini/AppleReview.ini";
    qk::qkIniFile* ini = qk::qkIniFile::createWithFile(file);
    return ini->getField(kSection);
}

// "name:host:port" with a port in 1..65535; false for anything else.
bool splitEntry(const std::string& value, std::string* name, std::string* host, int* port) {
    const size_t first = value.find(':');
    const size_t second = first == std::string::npos ? first : value.find(':', first + 1);
    if (second == std::string::npos) return false;
    *name = value.substr(0, first);
    *host = value.substr(first + 1, second - first - 1);
    const char* digits = value.c_str() + second + 1;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(digits, &end, 10);
    if (end == digits || *end != '\0' || errno == ERANGE || number < 1 || number > 65535) return false;
    *port = static_cast<int>(number);
    return true;
}

}  // namespace

IpConfig* IpConfig::create() {
    IpConfig* entry = new IpConfig();
    entry->init();
    entry->autorelease();
    return entry;
}

qk::qkAVLTree* GameSingleton::getIpConfig() { return m_ipConfig; }

void GameSingleton::loadIpConfig() {
    m_ipConfig->clear();
    qk::qkIniField* section = serverSection();
    const std::string chosenKey = getServerKey();
    const IpConfig* gate = nullptr;
    if (section) {
        // Kept entries are numbered without gaps: the list's rows are 0 to n - 1.
        int position = 0;
        for (const auto& item : section->items().entries()) {
            std::string name, host;
            int port = 0;
            if (!splitEntry(item.second->getValue().c_str(), &name, &host, &port)) {
                engine::log("Server list: entry %s is not name:host:port, skipped", item.first.c_str());
                continue;
            }
            IpConfig* entry = IpConfig::create();
            entry->port = port;
            entry->key = item.first;
            entry->host = host;
            entry->name = name;
            m_ipConfig->addObject(std::to_string(position++), entry);
            // The first entry unless the chosen key names another.
            if (!gate || entry->key == chosenKey) gate = entry;
        }
    }
    if (gate)
        setGateServer(gate->host.c_str(), gate->port);
    else
        setGateServer("", 0);
}

std::string GameSingleton::getServerKey() {
    if (!m_chosenServerKey.empty()) return m_chosenServerKey;
    const std::string saved = engine::UserDefault::shared().getStringForKey("serverKey", "");
    if (!saved.empty()) return saved;
    const int first = m_ipConfig->getFirstProxyId();
    if (const auto* entry = static_cast<const IpConfig*>(m_ipConfig->getObjectByProxyId(first))) return entry->key;
    return std::string();
}

std::string GameSingleton::getServerName() {
    qk::qkIniField* section = serverSection();
    const std::string key = getServerKey();
    if (!section || key.empty()) return std::string();
    const char* value = section->getItem(key.c_str(), nullptr);
    if (!value) return std::string();
    const std::string text(value);
    return text.substr(0, text.find(':'));
}

}  // namespace kelvo
