// Throughput of the data-package codec with JSON and protobuf bodies, the cost
// of nested protobuf messages, and the round-trip latency of one request
// through the scripted loopback server.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include <jansson.h>

#include "../tests/qkCore/net/ScriptedServer.h"
#include "engine/base/Macros.h"
#include "net/qkPomelo.h"
#include "net/qkProtobuf.h"

using namespace nettest;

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

}  // namespace

BENCHMARK_CAPTURE(BM_EncodeData, json, "bench.json")->Arg(8)->Arg(256)->Arg(4096);
BENCHMARK_CAPTURE(BM_EncodeData, protobuf, "bench.pb")->Arg(8)->Arg(256)->Arg(4096);
BENCHMARK_CAPTURE(BM_DecodeData, json, "bench.json")->Arg(8)->Arg(256)->Arg(4096);
BENCHMARK_CAPTURE(BM_DecodeData, protobuf, "bench.pb")->Arg(8)->Arg(256)->Arg(4096);
BENCHMARK(BM_EncodeNestedProtobuf)->Arg(4)->Arg(12)->Arg(20);
BENCHMARK(BM_RequestRoundTrip)->UseRealTime();
