/*
 * Moves material rows between the server's answer, a cache document and the material library. An
 * update answer is first written to the cache, then loadMaterial reads the cache back, so both
 * paths fill the library through the same code. One field table describes a row for writing and
 * for reading.
 */
#include "net/data/MaterialData.h"

#include <json/json.h>

#include "net/data/CardMaterial.h"
#include "net/ReplyRead.h"
#include "net/data/TableCache.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {

using M = MaterialConfig;

// In the cache's write order.
constexpr RowField<MaterialConfig> kMaterialFields[] = {
    intField(66, "id", &M::id),
    textField(67, "material_pic", &M::material_pic),
    textField(68, "material_name", &M::material_name),
    textField(69, "des", &M::des),
    textField(70, "title", &M::title),
    intField(71, "type", &M::type),
    intField(72, "attr_type", &M::attr_type),
};
// Derived from the typed table, so the tags written and the tags read cannot drift apart. It has
// static lifetime because the layout below keeps a pointer into it.
constexpr auto kMaterialCacheFields = cacheFieldsOf(kMaterialFields);

}  // namespace

const TableLayout kMaterialTableLayout = {"materialInfo",
                                          "materialFile.data",
                                          CacheFolder::WritableOnly,
                                          "material_version",
                                          "material",
                                          63,
                                          64,
                                          65,
                                          kMaterialCacheFields.data(),
                                          kMaterialCacheFields.size(),
                                          false};

void MaterialData::setMaterialHead() { m_document.setHeader(kMaterialTableLayout.header); }

bool MaterialData::loadMaterial() {
    setMaterialHead();
    CardMaterial* library = GameSingleton::shareGameSingleton()->getCardMaterial();
    // Runs for each cached row. With no library the rows are dropped, yet the result is still that
    // of reading the cache.
    return readTableCache(m_document, kMaterialTableLayout, [library](const CacheRow& cached) {
        if (!library) return;
        MaterialConfig row;
        fillFromCache(row, kMaterialFields, cached);
        library->addMaterialTable(std::to_string(row.id).c_str(), &row);
    });
}

void NetUpdateMaterial::netReceiveHandle(Json::Value& message) {
    if (!m_data) return;
    // An empty list leaves the cache as it is; the load below then brings the earlier rows into
    // the library.
    if (replyListSize(message, kMaterialTableLayout.listKey) != 0)
        writeTableCache(m_data->getDocument(), kMaterialTableLayout, message);
    m_data->loadMaterial();
}

}  // namespace kelvo
