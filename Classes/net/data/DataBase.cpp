/*
 * Loads and saves one JSON value under the document's name.
 */
#include "net/data/DataBase.h"

#include <json/json.h>

#include "engine/base/Macros.h"
#include "net/ReplyRead.h"
#include "shell/text/Utility.h"

namespace kelvo {

bool DataBase::load() {
    LoadJson(m_value, m_name.c_str());
    // After a failed read, true can mean that earlier data is still held.
    return !m_value.empty();
}

bool DataBase::save() {
    const bool saved = SaveJson(m_value, m_name.c_str());
    if (!saved) engine::log("document %s.data not written", m_name.c_str());
    return saved;
}

int DataBase::getVersion() {
    load();
    return replyInt(m_value, "version");
}

}  // namespace kelvo
