// The material cache "materialFile.data" (writable folder only) and the
// update answer for "material_version".
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "io/qkDocument.h"
#include "net/qkNetManager.h"

namespace kelvo {

class MaterialData : public engine::Object {
public:
    void setMaterialHead();
    // Every cached row into the library's material table under "%d" of its id.
    bool loadMaterial();
    qk::qkDocument& getDocument() { return m_document; }

private:
    qk::qkDocument m_document;
    std::string m_fileName = "materialFile.data";
};

// Rewrites the material cache and loads it into the library at once.
class NetUpdateMaterial : public engine::Object, public qk::qkNetRequestDelegate {
public:
    explicit NetUpdateMaterial(MaterialData* data) : m_data(data) {}
    void netReceiveHandle(Json::Value& message) override;

private:
    MaterialData* m_data;
};

}  // namespace kelvo
