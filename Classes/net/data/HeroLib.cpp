/*
 * Fills the game's hero library from the server's answer or from the local cache. An answer with
 * rows rewrites the cache and adds each row to the library; one without rows makes loadHeroLib
 * read the cache instead. Both routes use the field list kHeroFields and end in AddHeroInfo, where
 * the first row stored for an id wins.
 */
#include "net/data/HeroLib.h"

#include <json/json.h>

#include "base/qkAvlTree.h"
#include "engine/base/Macros.h"
#include "net/ReplyRead.h"
#include "net/data/TableCache.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {

using H = HeroDB;

// In the cache's write order.
constexpr RowField<HeroDB> kHeroFields[] = {
    intField(23, "act", &H::act),
    intField(32, "active_skill_id", &H::active_skill_id),
    intField(24, "after_id", &H::after_id),
    intField(25, "debris_need", &H::debris_need),
    intField(31, "armor_formula_id", &H::armor_formula_id),
    textField(15, "cost_of_upgrade", &H::cost_of_upgrade),
    intField(29, "damage_formula_id", &H::damage_formula_id),
    intField(8, "element_type", &H::element_type),
    intField(30, "energy_recover_formula_id", &H::energy_recover_formula_id),
    intField(26, "exp_formula_id", &H::exp_formula_id),
    intField(27, "hp_formula_id", &H::hp_formula_id),
    intField(28, "hp_recovery_formula_id", &H::hp_recovery_formula_id),
    intField(7, "id", &H::id),
    intField(33, "leader_skill_id", &H::leader_skill_id),
    intField(19, "max_level", &H::max_level),
    intField(20, "hero_price", &H::hero_price),
    intField(22, "cost", &H::cost),
    intField(21, "hero_group", &H::hero_group),
    textField(10, "name", &H::name),
    textField(11, "pic_res", &H::pic_res),
    textField(12, "hero_phras", &H::hero_phras),
    textField(13, "hero_provenance", &H::hero_provenance),
    textField(14, "pic_hero", &H::pic_hero),
    intField(16, "rank", &H::rank),
    intField(17, "max_rank", &H::max_rank),
    intField(18, "rank_type", &H::rank_type),
    textField(9, "title", &H::title),
};
// Derived from the same list, so a field added there reaches both the JSON reading and the cache.
// The layout below keeps a pointer to this data, so it must live as long as the program.
constexpr auto kHeroCacheFields = cacheFieldsOf(kHeroFields);

}  // namespace

// The values are positional and must follow the order of TableLayout's members.
const TableLayout kHeroTableLayout = {"heroLibInfo",
                                      "heroLibFile.data",
                                      CacheFolder::SearchOrder,
                                      "hero_version",
                                      "hero",
                                      1,
                                      4,
                                      5,
                                      kHeroCacheFields.data(),
                                      kHeroCacheFields.size(),
                                      true};

HeroDB* HeroDB::create() {
    HeroDB* row = new HeroDB();
    row->init();
    row->autorelease();
    return row;
}

// Overwrites the defaults too: element_type starts at 3 but becomes 0 when the element lacks it.
void HeroDB::readJson(const Json::Value& element) { fillFromElement(*this, kHeroFields, element); }

HeroLib::HeroLib() : m_tree(new qk::qkAVLTree()) {}

HeroLib::~HeroLib() { m_tree->release(); }

bool HeroLib::AddHeroInfo(int heroId, HeroDB* row) {
    // The search comes first so that a second row with the same id is refused and the held one
    // stays.
    if (!row || m_tree->searchObject(static_cast<unsigned int>(heroId))) return false;
    return m_tree->addObject(static_cast<unsigned int>(heroId), row);
}

HeroDB* HeroLib::GetHeroInfo(int heroId) const {
    // The cast must match the one in AddHeroInfo: an id of -1 is stored and found as 4294967295.
    return static_cast<HeroDB*>(m_tree->searchObject(static_cast<unsigned int>(heroId)));
}

void HeroLibData::setHeroLibHead() { m_document.setHeader(kHeroTableLayout.header); }

bool HeroLibData::loadHeroLib() {
    setHeroLibHead();
    HeroLib* lib = GameSingleton::shareGameSingleton()->getHeroLib();
    return readTableCache(m_document, kHeroTableLayout, [lib](const CacheRow& cached) {
        // Without a library the cached rows are skipped, yet the result still tells whether the
        // cache was readable.
        if (!lib) return;
        HeroDB* row = HeroDB::create();
        fillFromCache(*row, kHeroFields, cached);
        // The row must be filled before this, because its id is the key. A refused row is left to
        // the autorelease pool.
        lib->AddHeroInfo(row->id, row);
    });
}

void NetGetHeroInfo::netReceiveHandle(Json::Value& message) {
    if (!m_data) return;
    // No rows in the answer means the cached table is used.
    if (replyListSize(message, kHeroTableLayout.listKey) == 0) {
        m_data->loadHeroLib();
        return;
    }
    HeroLib* lib = GameSingleton::shareGameSingleton()->getHeroLib();
    writeTableCache(m_data->getDocument(), kHeroTableLayout, message, [lib](const Json::Value& element) {
        HeroDB* row = HeroDB::create();
        row->readJson(element);
        // The library may be null here without stopping the cache write. A row whose id is already
        // held goes to the cache, while the library keeps its old row.
        if (lib) lib->AddHeroInfo(row->id, row);
        engine::log("go to %d", row->max_rank);
    });
}

}  // namespace kelvo
