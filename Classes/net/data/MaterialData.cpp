#include "net/data/MaterialData.h"

#include <json/json.h>

#include "net/data/CardMaterial.h"
#include "net/ReplyRead.h"
#include "net/data/TableCache.h"
#include "shell/GameSingleton.h"

namespace kelvo {

void MaterialData::setMaterialHead() { m_document.setHeader(kMaterialTableLayout.header); }

bool MaterialData::loadMaterial() {
    setMaterialHead();
    CardMaterial* library = GameSingleton::shareGameSingleton()->getCardMaterial();
    return readTableCache(m_document, kMaterialTableLayout, [library](const CacheRow& cached) {
        if (!library) return;
        MaterialConfig row;
        fillFromCache(row, kMaterialTableLayout, cached);
        library->addMaterialTable(std::to_string(row.id).c_str(), &row);
    });
}

void NetUpdateMaterial::netReceiveHandle(Json::Value& message) {
    if (!m_data) return;
    if (replyListSize(message, kMaterialTableLayout.listKey) != 0)
        writeTableCache(m_data->getDocument(), kMaterialTableLayout, message);
    m_data->loadMaterial();
}

}  // namespace kelvo
