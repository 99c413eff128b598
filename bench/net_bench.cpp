// Throughput of the data-package codec with JSON and protobuf bodies, the cost
// of nested protobuf messages, the round-trip latency of one request through
// the scripted loopback server, and the game's request and reply shapes beside
// jsoncpp and zlib doing the same work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <jansson.h>
#include <json/reader.h>
#include <json/writer.h>
#include <zlib.h>

#include "../tests/qkCore/net/ScriptedServer.h"
#include "engine/base/Macros.h"
#include "net/qkPomelo.h"
#include "net/qkProtobuf.h"

using namespace nettest;
using qk::qkBytes;

namespace {

const char* kProtoHandshake = R"({"code":200,"sys":{"protos":{
  "client":{"bench.pb":{"list":{"option":"repeated","type":"int32","tag":1},
                        "name":{"option":"optional","type":"string","tag":2},"__tags":{"1":"list","2":"name"}}},
  "server":{"bench.pb":{"list":{"option":"repeated","type":"int32","tag":1},
                        "name":{"option":"optional","type":"string","tag":2},"__tags":{"1":"list","2":"name"}}}}}})";

// A body with `n` numbers and a name.
Json::Value body(int n) {
    Json::Value v(Json::objectValue);
    v["name"] = "bench";
    for (int i = 0; i < n; ++i) v["list"].append(i * 37 - 500);
    return v;
}

void shake(qk::qkPomeloProtocol& p) {
    std::string r = kProtoHandshake;
    p.handshakeReply(reinterpret_cast<const uint8_t*>(r.data()), r.size());
}

void BM_EncodeData(benchmark::State& state, const char* route) {
    qk::qkPomeloProtocol p;
    shake(p);
    Json::Value b = body(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        qk::qkBytes m = p.encodeMessage(12345, route, b);
        qk::qkBytes pkg = qk::encodePackage(qk::kPackageData, m.data(), m.size());
        bytes += pkg.size();
        benchmark::DoNotOptimize(pkg.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_DecodeData(benchmark::State& state, const char* route) {
    qk::qkPomeloProtocol p;
    shake(p);
    // What the server sends: a push with the compression byte and the body the
    // client would have encoded for the same route.
    qk::qkBytes encoded = p.encodeMessage(1, route, body(static_cast<int>(state.range(0))));
    size_t routeEnd = 1 + 1 + 1 + std::string(route).size();  // flag, id, length, route
    qk::qkBytes payload(encoded.begin() + static_cast<long>(routeEnd), encoded.end());
    qk::qkBytes msg = serverMessage(qk::kMessagePush, 0, route, payload);
    size_t bytes = 0;
    for (auto _ : state) {
        qk::qkPomeloMessage out;
        p.decodeMessage(msg.data(), msg.size(), nullptr, out);
        bytes += msg.size();
        benchmark::DoNotOptimize(out.body);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// A message nested `depth` levels deep through one self-referring type,
// encoded as a request body is: a counting pass, then the writing pass.
void BM_EncodeNestedProtobuf(benchmark::State& state) {
    json_t* protos = json_loads(R"({"message Node":{"v":{"option":"optional","type":"uInt32","tag":1},
        "child":{"option":"optional","type":"Node","tag":2},"__tags":{"1":"v","2":"child"}}})",
                                0, nullptr);
    const json_t* schema = json_object_get(protos, "message Node");
    json_t* msg = json_pack("{s:i}", "v", 1);
    for (int64_t i = 1; i < state.range(0); ++i) msg = json_pack("{s:i,s:o}", "v", 1, "child", msg);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        size_t size = 0;
        qk::pc_pb_encode(nullptr, 0, &size, protos, schema, msg);
        out.resize(size);
        qk::pc_pb_encode(out.data(), out.size(), &size, protos, schema, msg);
        benchmark::DoNotOptimize(out.data());
    }
    json_decref(msg);
    json_decref(protos);
}

void roundTrip(benchmark::State& state) {
    ScriptedServer server;
    qk::qkNetManager mgr;
    mgr.setWaitPeriod(10);
    RecordingDelegate d;
    mgr.addDelegate("bench.echo", &d);
    mgr.connect("127.0.0.1", server.port(), false);
    ServerConn c = server.accept();
    c.handshake();
    while (mgr.getState() != qk::kNetWorking) std::this_thread::yield();
    mgr.onLogined();
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        std::vector<uint8_t> b;
        while (!stop && c.readPackageOfType(qk::kPackageData, b, 200)) {
            ClientMessage m = parseClientMessage(b);
            c.send(responsePackage(m.id, R"({"ok":1})"));
        }
    });
    Json::Value req = parseJson(R"({"k":1})");
    for (auto _ : state) {
        size_t before = d.received.size();
        mgr.requestAsyn("bench.echo", req, 2);
        while (d.received.size() == before) mgr.dispatch();
    }
    stop = true;
    mgr.shutdown();
    echo.join();
}

void BM_RequestRoundTrip(benchmark::State& state) {
    engine::setLogHook([](const char*, const char*) {});  // keep the trace lines out
    roundTrip(state);
    engine::setLogHook(nullptr);
}

// ---- the game's message shapes, beside the libraries on the same work ----
//
// S is a request body, M and L replies with 9 and 87 heroes (118, 1,060 and
// 10,189 bytes of compact JSON). Routes go by dictionary code; the reply id
// is 300. Every codec row has a library row on the same bytes in the same run.

std::string heroText(int i) {
    char text[256];
    std::snprintf(
        text, sizeof text,
        "{\"id\":%d,\"tid\":%d,\"lv\":%d,\"exp\":%d,\"star\":%d,\"pos\":%d,\"lock\":%d,\"name\":\"hero_%04d\","
        "\"skills\":[%d,%d,%d]}",
        100001 + i, 2000 + (i * 37) % 500, 1 + (i * 7) % 80, (i * 7919) % 1000000, 1 + i % 6, i % 5 - 1, i % 2, i,
        1000 + i, 2000 + i, 3000 + i);
    return text;
}

std::string heroesText(int n) {
    std::string out = "{\"code\":0,\"heroes\":[";
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + heroText(i);
    return out + "]}";
}

const std::string& shapeText(int shape) {
    static const std::string s =
        R"({"heroId":100023,"materials":[100045,100046,100047,100048,100049],"useItem":1,"pos":-1,"token":"9f86d081884c7d65a9b2"})";
    static const std::string m = heroesText(9);
    static const std::string l = heroesText(87);
    return shape == 0 ? s : shape == 1 ? m : l;
}

const char* kShapeHandshake = R"({"code":200,"sys":{"dict":{"hero.json.upgrade":101,"hero.pb.upgrade":102,
  "hero.json.list":103,"hero.pb.list":104},"protos":{
  "client":{"hero.pb.upgrade":{
    "heroId":{"option":"required","type":"uInt32","tag":1},"materials":{"option":"repeated","type":"uInt32","tag":2},
    "useItem":{"option":"optional","type":"uInt32","tag":3},"pos":{"option":"optional","type":"int32","tag":4},
    "token":{"option":"optional","type":"string","tag":5},
    "__tags":{"1":"heroId","2":"materials","3":"useItem","4":"pos","5":"token"}}},
  "server":{"hero.pb.list":{
    "code":{"option":"required","type":"uInt32","tag":1},"heroes":{"option":"repeated","type":"Hero","tag":2},
    "__tags":{"1":"code","2":"heroes"},
    "__messages":{"Hero":{
      "id":{"option":"required","type":"uInt32","tag":1},"tid":{"option":"required","type":"uInt32","tag":2},
      "lv":{"option":"required","type":"uInt32","tag":3},"exp":{"option":"required","type":"uInt32","tag":4},
      "star":{"option":"required","type":"uInt32","tag":5},"pos":{"option":"required","type":"int32","tag":6},
      "lock":{"option":"optional","type":"uInt32","tag":7},"name":{"option":"optional","type":"string","tag":8},
      "skills":{"option":"repeated","type":"uInt32","tag":9},
      "__tags":{"1":"id","2":"tid","3":"lv","4":"exp","5":"star","6":"pos","7":"lock","8":"name","9":"skills"}}}}}}}})";

void shakeShapes(qk::qkPomeloProtocol& p) {
    std::string r = kShapeHandshake;
    if (!p.handshakeReply(reinterpret_cast<const uint8_t*>(r.data()), r.size())) std::abort();
}

qkBytes deflated(const std::string& text) {
    uLongf size = compressBound(text.size());
    qkBytes out(size);
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

// The body bytes a server sends for a reply shape: JSON text, or protobuf
// bytes under the server schema; then zlib when `compressed`.
qkBytes replyBody(const qk::qkPomeloProtocol& p, int shape, bool protobuf, bool compressed) {
    const std::string& text = shapeText(shape);
    qkBytes body(text.begin(), text.end());
    if (protobuf) {
        const json_t* schema = json_object_get(p.serverProtos(), "hero.pb.list");
        json_t* tree = json_loadb(text.data(), text.size(), 0, nullptr);
        size_t size = 0;
        qk::pc_pb_encode(nullptr, 0, &size, p.serverProtos(), schema, tree);
        body.resize(size);
        qk::pc_pb_encode(body.data(), body.size(), &size, p.serverProtos(), schema, tree);
        json_decref(tree);
    }
    if (compressed) body = deflated(std::string(body.begin(), body.end()));
    return body;
}

// A reply to request 300: flag, id 0xac 0x02, compression byte, body.
qkBytes replyMessage(const qkBytes& body, bool compressed) {
    qkBytes out = hex("04 ac 02");
    out.push_back(compressed ? 1 : 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Encode of the S request (id 300, route code), framed as a package.
void BM_ShapeEncodeRequest(benchmark::State& state, bool protobuf) {
    engine::setLogHook([](const char*, const char*) {});
    qk::qkPomeloProtocol p;
    shakeShapes(p);
    Json::Value body = parseJson(shapeText(0));
    const char* route = protobuf ? "hero.pb.upgrade" : "hero.json.upgrade";
    size_t bytes = 0;
    for (auto _ : state) {
        qkBytes m = p.encodeMessage(300, route, body);
        qkBytes pkg = qk::encodePackage(qk::kPackageData, m.data(), m.size());
        bytes += pkg.size();
        benchmark::DoNotOptimize(pkg.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["wire"] = static_cast<double>(bytes / std::max<size_t>(1, state.iterations()));
    engine::setLogHook(nullptr);
}

// Decode of an M (shape 1) or L (shape 2) reply, as the socket thread runs it.
void BM_ShapeDecodeReply(benchmark::State& state, bool protobuf, bool compressed) {
    qk::qkPomeloProtocol p;
    shakeShapes(p);
    int shape = static_cast<int>(state.range(0));
    qkBytes msg = replyMessage(replyBody(p, shape, protobuf, compressed), compressed);
    std::string route = protobuf ? "hero.pb.list" : "hero.json.list";
    auto pending = [&](uint32_t) { return route; };
    for (auto _ : state) {
        qk::qkPomeloMessage out;
        if (!p.decodeMessage(msg.data(), msg.size(), pending, out)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.body);
    }
    state.SetBytesProcessed(static_cast<int64_t>(msg.size() * state.iterations()));
    state.counters["wire"] = static_cast<double>(msg.size());
}

// The socket thread's whole work for a reply-sized push of a shape: decode and
// hand over to the main thread's queue (popped here as the dispatcher does).
class ShapeManager : public qk::qkNetManager {
public:
    ShapeManager() {
        std::string r = kShapeHandshake;
        // Only in state 4 is a handshake reply taken; without a socket the ack
        // write fails after the tables are filled, which is all that is needed.
        setState(qk::kNetHandshakeSent);
        pc__handshake_resp(reinterpret_cast<const uint8_t*>(r.data()), r.size());
        setState(qk::kNetClosed);
    }
    bool decode(const qkBytes& message) { return pc_msg_decode(message.data(), message.size()); }
    void drain() {
        while (qk::qkNetMessage* m = m_responseQueue.popFirstObject()) m->release();
    }
};

void BM_ShapeSocketThreadPush(benchmark::State& state, bool protobuf) {
    engine::setLogHook([](const char*, const char*) {});
    ShapeManager mgr;
    int shape = static_cast<int>(state.range(0));
    qkBytes body = replyBody(mgr.protocol(), shape, protobuf, false);
    qkBytes msg = hex(protobuf ? "07 00 68 00" : "07 00 67 00");  // push, route code 104 or 103, plain
    msg.insert(msg.end(), body.begin(), body.end());
    for (auto _ : state) {
        if (!mgr.decode(msg)) state.SkipWithError("decode failed");
        mgr.drain();
    }
    state.SetBytesProcessed(static_cast<int64_t>(msg.size() * state.iterations()));
    engine::setLogHook(nullptr);
}

// ---- the trees around the codec ----

// The jansson tree the protobuf decoder makes of a reply shape.
json_t* decodedJansson(const qk::qkPomeloProtocol& p, int shape) {
    qkBytes body = replyBody(p, shape, true, false);
    const json_t* schema = json_object_get(p.serverProtos(), "hero.pb.list");
    json_t* tree = json_object();
    if (!qk::pc_pb_decode(body.data(), body.size(), p.serverProtos(), schema, tree)) std::abort();
    return tree;
}

// The jsoncpp tree of a protobuf reply, from the decoder's jansson tree (made
// and let go each pass, as a tree copy below is).
void BM_ShapeJsonValueOf(benchmark::State& state) {
    qk::qkPomeloProtocol p;
    shakeShapes(p);
    json_t* tree = decodedJansson(p, static_cast<int>(state.range(0)));
    size_t heroes = 0;
    for (auto _ : state) {
        Json::Value v = qk::jsonValueOf(tree);
        heroes += v["heroes"].size();
        benchmark::DoNotOptimize(v);
    }
    json_decref(tree);
    if (heroes == 0) state.SkipWithError("no heroes converted");
}

// A manager whose queued replies can be counted before they are delivered.
class DeliveryManager : public qk::qkNetManager {
public:
    int queuedReplies() { return m_responseQueue.count(); }
};

class CountingDelegate : public qk::qkNetRequestDelegate {
public:
    void netReceiveHandle(Json::Value& m) override { heroes += m["heroes"].size(); }
    size_t heroes = 0;
};

// The main thread's share of a JSON reply shape pushed by a loopback server:
// the dispatch that delivers it to its delegate and lets the tree go. The
// socket thread's decode is outside the clock.
void BM_ShapeDeliverPush(benchmark::State& state) {
    engine::setLogHook([](const char*, const char*) {});
    ScriptedServer server;
    DeliveryManager mgr;
    mgr.setWaitPeriod(10);
    CountingDelegate d;
    mgr.addDelegate("hero.json.list", &d);
    mgr.connect("127.0.0.1", server.port(), false);
    ServerConn c = server.accept();
    if (!c.handshake(kShapeHandshake)) state.SkipWithError("no handshake");
    while (mgr.getState() != qk::kNetWorking && mgr.getState() != qk::kNetClosed) std::this_thread::yield();
    qkBytes push = pushPackage("hero.json.list", shapeText(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        state.PauseTiming();
        c.send(push);
        while (mgr.queuedReplies() == 0 && mgr.getState() == qk::kNetWorking) std::this_thread::yield();
        state.ResumeTiming();
        mgr.dispatch();
    }
    if (d.heroes == 0) state.SkipWithError("nothing delivered");
    mgr.shutdown();
    engine::setLogHook(nullptr);
}

// ---- library baselines on the same bytes ----

void BM_LibJsoncppParse(benchmark::State& state) {
    const std::string& text = shapeText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Json::Value v;
        Json::Reader reader;
        reader.parse(text.data(), text.data() + text.size(), v, true);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size() * state.iterations()));
}

// A copy of the tree of a shape, let go each pass.
void BM_LibJsoncppCopy(benchmark::State& state) {
    Json::Value v = parseJson(shapeText(static_cast<int>(state.range(0))));
    size_t heroes = 0;
    for (auto _ : state) {
        Json::Value copy(v);
        heroes += copy["heroes"].size();
        benchmark::DoNotOptimize(copy);
    }
    if (heroes == 0) state.SkipWithError("no heroes copied");
}

void BM_LibJsoncppCompactWrite(benchmark::State& state) {
    Json::Value v = parseJson(shapeText(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::string text = Json::FastWriter().write(v);
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_LibZlibInflate(benchmark::State& state) {
    const std::string& text = shapeText(static_cast<int>(state.range(0)));
    qkBytes packed = deflated(text);
    std::vector<uint8_t> out(text.size());
    for (auto _ : state) {
        z_stream zs{};
        inflateInit2(&zs, 15 + 32);
        zs.next_in = packed.data();
        zs.avail_in = static_cast<uInt>(packed.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        if (inflate(&zs, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
        inflateEnd(&zs);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(packed.size() * state.iterations()));
}

}  // namespace

BENCHMARK_CAPTURE(BM_EncodeData, json, "bench.json")->Arg(8)->Arg(256)->Arg(4096);
BENCHMARK_CAPTURE(BM_EncodeData, protobuf, "bench.pb")->Arg(8)->Arg(256)->Arg(4096);
BENCHMARK_CAPTURE(BM_DecodeData, json, "bench.json")->Arg(8)->Arg(256)->Arg(4096);
BENCHMARK_CAPTURE(BM_DecodeData, protobuf, "bench.pb")->Arg(8)->Arg(256)->Arg(4096);
BENCHMARK(BM_EncodeNestedProtobuf)->Arg(4)->Arg(12)->Arg(20);
BENCHMARK(BM_RequestRoundTrip)->UseRealTime();

// Shapes: 0 S, 1 M, 2 L.
BENCHMARK_CAPTURE(BM_ShapeEncodeRequest, S_json, false);
BENCHMARK_CAPTURE(BM_ShapeEncodeRequest, S_protobuf, true);
BENCHMARK(BM_LibJsoncppCompactWrite)->Arg(0);
BENCHMARK_CAPTURE(BM_ShapeDecodeReply, json, false, false)->Arg(1)->Arg(2);
BENCHMARK_CAPTURE(BM_ShapeDecodeReply, protobuf, true, false)->Arg(1)->Arg(2);
BENCHMARK_CAPTURE(BM_ShapeDecodeReply, json_zlib, false, true)->Arg(1)->Arg(2);
BENCHMARK(BM_LibJsoncppParse)->Arg(1)->Arg(2);
BENCHMARK(BM_LibZlibInflate)->Arg(1)->Arg(2);
BENCHMARK(BM_ShapeJsonValueOf)->Arg(1)->Arg(2);
BENCHMARK(BM_LibJsoncppCopy)->Arg(1)->Arg(2);
BENCHMARK(BM_ShapeDeliverPush)->Arg(1)->Arg(2);
BENCHMARK_CAPTURE(BM_ShapeSocketThreadPush, json, false)->Arg(1)->Arg(2);
BENCHMARK_CAPTURE(BM_ShapeSocketThreadPush, protobuf, true)->Arg(1)->Arg(2);
