/*
 * Writes a server list into a cache document and reads such a cache back row by row, both guided
 * by a TableLayout that names the file, keys and tags. Writing builds a full document tree and
 * saves it; reading goes through a flat view and leaves just header and version in the document.
 * CacheRow gives the reader's callback access to one row's fields by tag.
 */
#include "net/data/TableCache.h"

#include <json/json.h>

#include <cerrno>
#include <cstdlib>

#include "engine/base/Macros.h"
#include "io/qkDocView.h"
#include "io/qkDocument.h"
#include "net/ReplyRead.h"
#include "shell/text/Utility.h"

namespace kelvo {

// Indexes the row's children in one pass so that field lookups need no search. -1 marks a tag that
// is absent, and the first child wins when a tag repeats. The view is borrowed and must outlive
// the row.
CacheRow::CacheRow(const qk::qkDocView* view, int row) : m_view(view), m_row(row) {
    m_first.fill(-1);
    if (!m_view) return;
    for (int child = m_view->firstChild(row); child >= 0; child = m_view->nextChild(row, child)) {
        const int key = m_view->keyOf(child);
        if (key >= 0 && key < kIndexedTags && m_first[static_cast<size_t>(key)] < 0)
            m_first[static_cast<size_t>(key)] = child;
    }
}

int CacheRow::find(int tag) const {
    if (!m_view) return -1;
    if (tag >= 0 && tag < kIndexedTags) return m_first[static_cast<size_t>(tag)];
    // Tags beyond the index are searched for in the view; index 0 asks for the first match, as the
    // table does.
    return m_view->childAt(m_row, tag, 0);
}

int CacheRow::getInt(int tag) const { return m_view ? m_view->intOf(find(tag), 0) : 0; }

std::string CacheRow::getText(int tag) const {
    return m_view ? std::string(m_view->stringOf(find(tag), "")) : std::string();
}

int cacheFieldInt(const Json::Value& element, const CacheField& field) { return replyInt(element, field.key); }

std::string cacheFieldText(const Json::Value& element, const CacheField& field) {
    std::string text = replyText(element, field.key);
    // The server's text spells a line break as a backslash followed by the letter n; those two
    // characters become one real newline.
    if (field.rule == FieldRule::LineBreaks) ReplaceStdString(text, "\\n", "\n");
    return text;
}

// Reads the version at the start of the text: "17" gives 17, while text without a leading number,
// or one outside 32 bits, gives 0.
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
    // This is the length of the server's list, including elements skipped below. With 3 elements
    // and one zero id the file says 3 but holds 2 rows, so readers must treat it as an upper
    // limit.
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
        // The callback gets the server's element, not the cached row, and skipped elements do not
        // reach it. It runs before the save, so rows are handed over even if saving fails.
        if (onRow) onRow(element);
    }
    document.setVersion(std::to_string(replyInt(answer, layout.versionKey)).c_str());
    const bool saved = document.saveFileInBackground(layout.fileName, false, false);
    if (!saved) engine::log("cache %s not written", layout.fileName);
    return saved;
}

// False means the file did not load, and the document then keeps its old content apart from the
// header. A loaded file without the top trunk counts as success with no rows.
bool readTableCache(qk::qkDocument& document, const TableLayout& layout,
                    const std::function<void(const CacheRow&)>& onRow) {
    document.setHeader(layout.header);
    // Thousands of rows read once: a flat view costs a fraction of a tree of
    // records to build and to drop.
    qk::qkDocView view;
    const bool loaded = layout.folder == CacheFolder::SearchOrder
                            ? view.loadFile(layout.fileName, layout.header)
                            : view.loadWritablePathFile(layout.fileName, layout.header);
    if (!loaded) return false;
    // The document takes over the version alone. The rows stay in the local view, which ends with
    // this call, so a callback must copy what it needs and not keep the CacheRow.
    document.clear();
    document.setVersion(view.getVersion().c_str());
    const int top = view.getTrunk(view.root(), layout.topTag, 0);
    if (top < 0) return true;
    const int count = view.getInt(top, layout.countTag, 0, 0);
    // The i-th row is the i-th child under the row tag, which must be a trunk.
    int handed = 0;
    for (int child = view.firstChild(top); child >= 0 && handed < count; child = view.nextChild(top, child)) {
        // Other children, such as the count, are stepped over without being counted. A row tag
        // that holds something other than a trunk ends the reading, and the rows already handed
        // over stand.
        if (view.keyOf(child) != layout.rowTag) continue;
        if (view.typeOf(child) != qk::qkTrunkType_Trunk) break;
        if (onRow) onRow(CacheRow(&view, child));
        ++handed;
    }
    return true;
}

}  // namespace kelvo
