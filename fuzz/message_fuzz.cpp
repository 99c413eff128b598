// Incoming data messages: flag, id, route, compression byte, JSON or
// protobuf body.
#include "FuzzSupport.h"
#include "NetFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    const qk::qkPomeloProtocol& protocol = fuzzsupport::shakenProtocol();
    qk::qkPomeloMessage message;
    if (protocol.decodeMessage(data, size, fuzzsupport::pendingRoute, message))
        qk::maskSecrets(message.route, message.body);
    return 0;
}
