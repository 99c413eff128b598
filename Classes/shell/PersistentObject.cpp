/*
 * Passes saving and loading to the JSON helpers under the object's own name, and restores a
 * library by handing its loaded snapshot to InitWithData.
 */
#include "shell/PersistentObject.h"

#include <json/json.h>

#include "shell/text/Utility.h"

PersistentObject::PersistentObject(const char* name) : m_name(name ? name : "") {}

bool PersistentObject::Save(const Json::Value& value) const { return SaveJson(value, m_name.c_str()); }

bool PersistentObject::Load(Json::Value& value) const { return LoadJson(value, m_name.c_str()); }

bool PersistentObject::InitWithSave() {
    Json::Value data;
    if (!Load(data)) return false;
    return InitWithData(data);
}
