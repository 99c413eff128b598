// Handshake replies: the route dictionary, schemas and heartbeat a server
// sends; what is taken must then serve the encoders and the decoder.
#include <json/value.h>

#include "FuzzSupport.h"
#include "net/qkPomelo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    qk::qkPomeloProtocol protocol;
    if (!protocol.handshakeReply(data, size)) return 0;
    Json::Value body(Json::objectValue);
    body["heroId"] = 100023;
    body["token"] = "9f86d081884c7d65a9b2";
    for (const char* route : {"gamelogic.main.upgrade", "onMsg", "connector.main.accountCheck"}) {
        qk::qkBytes request = protocol.encodeMessage(7, route, body);
        (void)request;
        // A reply on the same route, with its body empty and as protobuf of nothing.
        const uint8_t reply[] = {0x04, 0x07, 0x00, '{', '}'};
        qk::qkPomeloMessage message;
        protocol.decodeMessage(
            reply, sizeof reply, [&](uint32_t) { return std::string(route); }, message);
    }
    protocol.clear();
    return 0;
}
