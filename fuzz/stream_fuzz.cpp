// The typed stream readers under any sequence of reads: the first byte picks
// the byte order, each following byte one read.
#include "FuzzSupport.h"
#include "io/qkStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    if (size < 2) return 0;
    const size_t ops = 1 + (data[0] >> 1) % 16;
    if (size <= ops) return 0;
    qk::qkInputStream in((data[0] & 1) != 0);
    if (!in.readFromBuffer(data + 1 + ops, static_cast<unsigned>(size - 1 - ops))) return 0;
    char scratch[64];
    for (size_t i = 0; i < ops; ++i) {
        switch (data[1 + i] % 11) {
        case 0: in.readByte(); break;
        case 1: in.readBoolean(); break;
        case 2: in.readShort(); break;
        case 3: in.readInt(); break;
        case 4: in.readFloat(); break;
        case 5: in.readDouble(); break;
        case 6: in.readLongLong(); break;
        case 7: in.readString(); break;
        case 8: in.readHeader(data[1 + i] >> 4); break;
        case 9: in.readBuffer(scratch, data[1 + i] >> 2); break;
        case 10: in.loadAndCheckData("DSE"); break;
        }
    }
    return 0;
}
