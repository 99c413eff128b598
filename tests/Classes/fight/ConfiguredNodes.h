// The board's configured nodes through the real layout builder: a
// ui_element.ini that gives each name a one-digit picture section (a kind
// the builder registers under its name), and a count of the nodes built by a
// name since a mark (object ids are handed out in order and the builder's
// registry keeps every id).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "engine/base/Object.h"
#include "engine/services/FileUtils.h"
#include "fight/board/ZDNChess.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/UIMgr.h"
#include "support/TestSupport.h"

namespace fighttest {

// Every name the board builds by, for kinds 0 to 5.
inline std::vector<std::string> boardNodeNames() {
    std::vector<std::string> names = {"Fight_CrossDisapp",   "Fight_RowDisapp", "Fight_ColDisapp",
                                      "Fight_ChessNewChain", "Fight_ChessBomb", "Fight_ChessFreeze"};
    for (int kind = 0; kind < 6; ++kind) {
        names.push_back(kelvo::GetChessDisappKey(kind));
        names.push_back(std::string("Fight_ChessBonus_") + kelvo::GetChessColorName(kind));
        names.push_back(std::string("Fight_ChessShine_") + kelvo::GetChessColorName(kind));
    }
    for (int value = 0; value < 10; ++value) names.push_back("Fight_ChessActReward_" + std::to_string(value));
    return names;
}

class ConfiguredNodes {
public:
    explicit ConfiguredNodes(const std::vector<std::string>& names)
        : m_folders(std::make_unique<testsupport::ScopedFileFolders>()) {
        std::string text;
        for (const std::string& name : names) text += "[" + name + "]\nNodeType=14\nValue=1\n";
        shelltest::putFile(m_folders->resources(), kFile, text);
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload(kFile);
        mark();
    }
    ~ConfiguredNodes() {
        m_folders.reset();
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload(kFile);
    }
    ConfiguredNodes(const ConfiguredNodes&) = delete;
    ConfiguredNodes& operator=(const ConfiguredNodes&) = delete;

    void mark() { m_from = nextId(); }
    // Nodes built under name since the last mark.
    int built(const std::string& name) const {
        int n = 0;
        for (unsigned int id = m_from, end = nextId(); id < end; ++id) {
            const char* config = kelvo::UIMgr::GetInstance()->GetNodeConfig(id);
            n += config && name == config;
        }
        return n;
    }

private:
    static constexpr const char* kFile = "ini/ui_element.ini";
    static unsigned int nextId() {
        engine::Object* probe = new engine::Object();
        const unsigned int id = probe->id();
        probe->release();
        return id;
    }
    std::unique_ptr<testsupport::ScopedFileFolders> m_folders;
    unsigned int m_from = 0;
};

}  // namespace fighttest
