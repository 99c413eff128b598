// Record-tree documents as a downloaded or saved file holds them: header,
// flag byte, version, trunk records.
#include "FuzzSupport.h"
#include "io/qkDocument.h"
#include "io/qkStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    for (const char* header : {"DSE", "Fight"}) {
        for (bool bigEndian : {false, true}) {
            qk::qkInputStream* in = qk::qkInputStream::createWithBuffer(data, static_cast<unsigned>(size), bigEndian);
            if (!in) return 0;
            qk::qkDocument doc(header);
            // What loads must write back.
            if (doc.loadStream(in)) doc.getRoot()->write(qk::qkOutputStream::create(bigEndian));
        }
    }
    return 0;
}
