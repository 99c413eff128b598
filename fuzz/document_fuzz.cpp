// Record-tree documents as a downloaded or saved file holds them: header,
// flag byte, version, trunk records. The flat view reads every input as the
// document does (the same answer, version, completeness and records).
#include "FuzzSupport.h"
#include "engine/base/Array.h"
#include "io/qkDocView.h"
#include "io/qkDocument.h"
#include "io/qkStream.h"

namespace {

int countTree(const qk::qkDocTrunk* trunk) {
    int n = 0;
    for (int key : trunk->getKeys()) {
        const engine::Array* group = trunk->getArray(key);
        for (unsigned i = 0; group && i < group->count(); ++i) {
            const auto* child = static_cast<const qk::qkDocTrunk*>(group->objectAtIndex(i));
            n += 1 + (child->isTrunk() ? countTree(child) : 0);
        }
    }
    return n;
}

int countView(const qk::qkDocView& view, int trunk) {
    int n = 0;
    for (int c = view.firstChild(trunk); c >= 0; c = view.nextChild(trunk, c))
        n += 1 + (view.typeOf(c) == qk::qkTrunkType_Trunk ? countView(view, c) : 0);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    for (const char* header : {"DSE", "Fight"}) {
        for (bool bigEndian : {false, true}) {
            qk::qkInputStream* in = qk::qkInputStream::createWithBuffer(data, static_cast<unsigned>(size), bigEndian);
            if (!in) return 0;
            qk::qkDocument doc(header);
            const bool loaded = doc.loadStream(in);
            // What loads must write back.
            if (loaded) doc.getRoot()->write(qk::qkOutputStream::create(bigEndian));
            qk::qkDocView view;
            if (view.loadBytes(data, static_cast<unsigned>(size), header, bigEndian) != loaded) __builtin_trap();
            if (!loaded) continue;
            if (view.getVersion() != doc.getVersion() || view.wasComplete() != doc.wasComplete()) __builtin_trap();
            if (countView(view, view.root()) != countTree(doc.getRoot())) __builtin_trap();
        }
    }
    return 0;
}
