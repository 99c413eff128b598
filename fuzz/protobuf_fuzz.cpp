// Protobuf bodies under a small fixed schema (a request shape, a hero list,
// a self-nesting tree); what decodes must encode again, and the direct tree
// conversions must give exactly what the text route gives.
#include <jansson.h>

#include <cstring>
#include <vector>

#include <json/value.h>
#include <json/writer.h>

#include "FuzzSupport.h"
#include "NetFuzzSupport.h"
#include "net/qkPomelo.h"
#include "net/qkProtobuf.h"

namespace {
json_t* protos() {
    static json_t* server = [] {
        const char* reply = fuzzsupport::handshakeReplyText();
        json_t* root = json_loads(reply, 0, nullptr);
        json_t* s = json_object_get(json_object_get(json_object_get(root, "sys"), "protos"), "server");
        if (!s) __builtin_trap();
        json_incref(s);
        json_decref(root);
        return s;
    }();
    return server;
}
// Both routes between the trees, each way, byte for byte.
void crossCheckRoutes(const json_t* decoded) {
    Json::Value viaText;
    if (!qk::jsonValueOfText(decoded, viaText)) return;
    const Json::Value direct = qk::jsonValueOf(decoded);
    if (!(direct == viaText) || Json::FastWriter().write(direct) != Json::FastWriter().write(viaText)) __builtin_trap();
    json_t* back = qk::janssonTreeOf(direct);
    json_t* backText = qk::janssonTreeOfText(direct);
    if ((back == nullptr) != (backText == nullptr) || (back && !json_equal(back, backText))) __builtin_trap();
    json_decref(back);
    json_decref(backText);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    if (size < 1) return 0;
    static const char* const kSchemas[] = {"gamelogic.main.upgrade", "gamelogic.main.heroes", "message tree"};
    const json_t* schema = json_object_get(protos(), kSchemas[data[0] % 3]);
    json_t* result = json_object();
    if (qk::pc_pb_decode(data + 1, size - 1, protos(), schema, result)) {
        crossCheckRoutes(result);
        size_t counted = 0;
        if (qk::pc_pb_encode(nullptr, 0, &counted, protos(), schema, result)) {
            std::vector<uint8_t> again(counted + 1);
            size_t written = 0;
            if (!qk::pc_pb_encode(again.data(), again.size(), &written, protos(), schema, result) || written != counted)
                __builtin_trap();
        }
    }
    json_decref(result);
    return 0;
}
