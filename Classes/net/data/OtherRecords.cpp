/*
 * Takes server answers into three kinds of record, two of them plain JSON values and the third a
 * reward table by score. For PvpRewardData, s2c parses the answer into the table and saves it,
 * while load rebuilds the table from the cache. Both also refill the score sections of the rank
 * manager, when there is one, so that these follow the table. getVersion reads the document, not
 * the held version, so it changes when the document is loaded or rebuilt.
 */
#include "net/data/OtherRecords.h"

#include <json/json.h>

#include "engine/base/Macros.h"
#include "net/ReplyRead.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

namespace {

constexpr const char* kRewardHeader = "PvpReward";
constexpr const char* kRewardFile = "PvpRewardFile.data";
// These numbers identify the values inside the cache file. Changing one makes load miss that value
// in files already written.
enum RewardTag {
    kTop = 77,
    kBracket = 78,
    kItem = 79,
    kCount = 80,
    kScore = 81,
    kItems = 82,
    kId = 83,
    kAmount = 84,
    kType = 85
};

// Empty pieces are dropped, so ";a;;b;" split at ';' gives just a and b.
std::vector<std::string> pieces(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (c == separator) {
            if (!current.empty()) out.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

}  // namespace

void SignData::s2c(const Json::Value& answer) {
    if (replyMember(answer, "sign_version").isNull()) return;
    m_value["version"] = replyMember(answer, "sign_version");
    m_value["reward"] = replyMember(answer, "sign_reward");
    save();
}

void CustomizeChallengeData::s2c(const Json::Value& value) { m_value = value; }

PvpRewardData::PvpRewardData(PvpRankMgr* rankMgr) : m_rankMgr(rankMgr), m_document(kRewardHeader) {
    m_document.loadWritablePathFile(kRewardFile);
}

void PvpRewardData::s2c(const Json::Value& answer) {
    // Table and score sections are cleared together because the loop below refills both.
    m_table.clear();
    if (m_rankMgr) m_rankMgr->clearScoreSection();
    m_version = std::to_string(replyInt(answer, "race_version"));
    const Json::Value& scores = replyMember(answer, "sorce");
    const Json::Value& results = replyMember(answer, "result");
    if (scores.isArray()) {
        for (const Json::Value& value : scores) {
            const int score = replyAsInt(value);
            if (m_rankMgr) m_rankMgr->push_back_ScoreSection(score);
            std::vector<RESOUCRE_INFO> items;
            // The rewards of a score sit in "result" under its decimal text: score 1500 reads
            // member "1500", and each piece between semicolons becomes one item.
            for (const std::string& piece : pieces(replyText(results, std::to_string(score).c_str()), ';'))
                items.push_back(GetResourceInfo(piece.c_str()));
            // emplace does not overwrite, so a repeated score keeps its first reward list.
            m_table.emplace(score, std::move(items));
        }
    }
    save();
}

bool PvpRewardData::save() {
    if (m_table.empty()) return false;
    // The document is rebuilt from empty; otherwise the new records would join those of an earlier
    // load or save.
    m_document.clear();
    m_document.setVersion(m_version.c_str());
    m_document.setHeader(kRewardHeader);
    qk::qkDocTrunk* top = m_document.getRoot()->addTrunk(kTop);
    top->addInt(kCount, static_cast<int>(m_table.size()));
    // The map sorts upwards, so walking it backwards writes 1000, 500, 100 for scores 100, 500 and
    // 1000. load passes the scores to the rank manager in that file order.
    for (auto bracket = m_table.rbegin(); bracket != m_table.rend(); ++bracket) {
        qk::qkDocTrunk* record = top->addTrunk(kBracket);
        record->addInt(kScore, bracket->first);
        record->addInt(kItems, static_cast<int>(bracket->second.size()));
        for (const RESOUCRE_INFO& item : bracket->second) {
            qk::qkDocTrunk* entry = record->addTrunk(kItem);
            entry->addInt(kId, item.id);
            entry->addInt(kAmount, item.amount);
            entry->addInt(kType, item.type);
        }
    }
    // A failed write is only logged. True therefore means the document was rebuilt, not that the
    // file is on disk.
    if (!m_document.saveFileInBackground(kRewardFile, false, false)) engine::log("cache %s not written", kRewardFile);
    return true;
}

bool PvpRewardData::load() {
    m_document.setHeader(kRewardHeader);
    // Read before anything is cleared, so a failure keeps the current table and score sections.
    if (!m_document.loadWritablePathFile(kRewardFile)) return false;
    m_table.clear();
    if (m_rankMgr) m_rankMgr->clearScoreSection();
    const qk::qkDocTrunk* top = m_document.getRoot()->getTrunk(kTop, 0);
    const int count = top ? top->getInt(kCount, 0, 0) : 0;
    for (int i = 0; i < count; ++i) {
        const qk::qkDocTrunk* record = top->getTrunk(kBracket, i);
        // The stored count is only an upper limit: with a count of 5 but three records present,
        // the loop ends after three. The items below are read the same way.
        if (!record) break;
        const int score = record->getInt(kScore, 0, 0);
        if (m_rankMgr) m_rankMgr->push_back_ScoreSection(score);
        std::vector<RESOUCRE_INFO> items;
        const int itemCount = record->getInt(kItems, 0, 0);
        for (int k = 0; k < itemCount; ++k) {
            const qk::qkDocTrunk* entry = record->getTrunk(kItem, k);
            if (!entry) break;
            RESOUCRE_INFO item;
            item.id = entry->getInt(kId, 0, 0);
            item.amount = entry->getInt(kAmount, 0, 0);
            item.type = entry->getInt(kType, 0, 0);
            items.push_back(item);
        }
        m_table.emplace(score, std::move(items));
    }
    return true;
}

}  // namespace kelvo
