#include "net/data/TableCache.h"

#include <json/json.h>

#include <cerrno>
#include <cstdlib>

#include "engine/base/Macros.h"
#include "io/qkDocument.h"
#include "net/ReplyRead.h"
#include "shell/text/Utility.h"

namespace kelvo {

int CacheRow::getInt(int tag) const { return m_row ? m_row->getInt(tag, 0, 0) : 0; }

std::string CacheRow::getText(int tag) const {
    const char* text = m_row ? m_row->getString(tag, 0, "") : "";
    return text ? text : "";
}

int cacheFieldInt(const Json::Value& element, const CacheField& field) { return replyInt(element, field.key); }

std::string cacheFieldText(const Json::Value& element, const CacheField& field) {
    std::string text = replyText(element, field.key);
    if (field.rule == FieldRule::LineBreaks) ReplaceStdString(text, "\\n", "\n");
    return text;
}

int cacheVersionNumber(const std::string& text) {
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > 2147483647L || value < -2147483647L - 1) return 0;
    return static_cast<int>(value);
}

bool writeTableCache(qk::qkDocument& document, const TableLayout& layout, const Json::Value& answer,
                     const std::function<void(const Json::Value&)>& onRow) {
    document.clear();
    document.setHeader(layout.header);
    qk::qkDocTrunk* top = document.getRoot()->addTrunk(layout.topTag);
    const Json::Value& list = replyMember(answer, layout.listKey);
    const int count = replyListSize(answer, layout.listKey);
    top->addInt(layout.countTag, count);
    for (int i = 0; i < count; ++i) {
        const Json::Value& element = list[static_cast<Json::ArrayIndex>(i)];
        if (layout.skipZeroId && replyInt(element, "id") == 0) continue;
        qk::qkDocTrunk* row = top->addTrunk(layout.rowTag);
        for (size_t f = 0; f < layout.fieldCount; ++f) {
            const CacheField& field = layout.fields[f];
            if (field.kind == FieldKind::Int)
                row->addInt(field.tag, cacheFieldInt(element, field));
            else
                row->addString(field.tag, cacheFieldText(element, field).c_str());
        }
        if (onRow) onRow(element);
    }
    document.setVersion(std::to_string(replyInt(answer, layout.versionKey)).c_str());
    const bool saved = document.saveFile(layout.fileName, false, false);
    if (!saved) engine::log("cache %s not written", layout.fileName);
    return saved;
}

bool readTableCache(qk::qkDocument& document, const TableLayout& layout,
                    const std::function<void(const CacheRow&)>& onRow) {
    document.setHeader(layout.header);
    const bool loaded = layout.folder == CacheFolder::SearchOrder ? document.loadFile(layout.fileName)
                                                                  : document.loadWritablePathFile(layout.fileName);
    if (!loaded) return false;
    const qk::qkDocTrunk* top = document.getRoot()->getTrunk(layout.topTag, 0);
    if (!top) return true;
    const int count = top->getInt(layout.countTag, 0, 0);
    for (int i = 0; i < count; ++i) {
        const qk::qkDocTrunk* row = top->getTrunk(layout.rowTag, i);
        if (!row) break;
        if (onRow) onRow(CacheRow(row));
    }
    return true;
}

}  // namespace kelvo
