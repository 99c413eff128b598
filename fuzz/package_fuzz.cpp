// A received byte stream cut into packages as the link reads it: 4-byte head
// (type, 24-bit length), body; handshake bodies to the handshake reader, data
// bodies to the message decoder, each package framed again byte for byte.
#include <cstring>

#include "FuzzSupport.h"
#include "NetFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    const qk::qkPomeloProtocol& shaken = fuzzsupport::shakenProtocol();
    qk::qkPomeloProtocol fresh;
    size_t at = 0;
    while (size - at >= qk::kPackageHeadLength) {
        const uint8_t* head = data + at;
        const size_t length = qk::packageBodyLength(head);
        if (length > size - at - qk::kPackageHeadLength) break;  // the rest has not arrived
        const uint8_t* body = head + qk::kPackageHeadLength;
        qk::qkBytes again = qk::encodePackage(head[0], body, length);
        if (again.size() != qk::kPackageHeadLength + length || std::memcmp(again.data(), head, again.size()) != 0)
            __builtin_trap();
        qk::qkPomeloMessage message;
        switch (head[0]) {
        case qk::kPackageHandshake: fresh.handshakeReply(body, length); break;
        case qk::kPackageData: shaken.decodeMessage(body, length, fuzzsupport::pendingRoute, message); break;
        default: break;
        }
        at += qk::kPackageHeadLength + length;
    }
    return 0;
}
