// The sign-in and customize-challenge documents and the qualifying season's
// reward table with its cache "PvpRewardFile.data".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "io/qkDocument.h"
#include "net/data/DataBase.h"
#include "shell/ResourceInfo.h"

namespace kelvo {

class PvpRankMgr;

class SignData : public DataBase {
public:
    SignData() : DataBase("sign.data") {}
    // Takes "sign_version" and "sign_reward" and saves; nothing without a
    // version.
    void s2c(const Json::Value& answer) override;
};

class CustomizeChallengeData : public DataBase {
public:
    CustomizeChallengeData() : DataBase("CustomizeChallenge.data") {}
    // Replaces the value; never saved.
    void s2c(const Json::Value& value) override;
};

class PvpRewardData : public engine::Object {
public:
    using Table = std::map<int, std::vector<RESOUCRE_INFO>>;

    // Loads the cache into the document (for its version) and leaves the
    // table and the held version empty.
    explicit PvpRewardData(PvpRankMgr* rankMgr = nullptr);

    // The answer's "race_version", "sorce" and "result"; then save.
    void s2c(const Json::Value& answer);
    // Highest score first; false, file untouched, when the table is empty.
    bool save();
    // The file's brackets in file order; false, nothing changed, when it
    // cannot be read. The held version is not taken from the file.
    bool load();
    const Table& getData() const { return m_table; }
    const std::string& getVersion() const { return m_document.getVersion(); }

private:
    PvpRankMgr* m_rankMgr;
    qk::qkDocument m_document;
    Table m_table;
    std::string m_version;
};

}  // namespace kelvo
