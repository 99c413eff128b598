// The link's protocol after a fixed handshake: a route dictionary and a small
// protobuf schema for pushes and responses.
#pragma once

#include <cstring>
#include <string>

#include "net/qkPomelo.h"

namespace fuzzsupport {

// Routes: "gamelogic.main.upgrade" (code 1, protobuf, the request shape),
// "gamelogic.main.heroes" (code 2, protobuf, a hero list), "onMsg" (code 3, JSON).
inline const char* handshakeReplyText() {
    return R"({"code":200,"sys":{"heartbeat":3,"dict":{"gamelogic.main.upgrade":1,"gamelogic.main.heroes":2,"onMsg":3},
"protos":{"server":{
 "gamelogic.main.upgrade":{
  "heroId":{"option":"required","type":"uInt32","tag":1},
  "materials":{"option":"repeated","type":"uInt32","tag":2},
  "useItem":{"option":"optional","type":"uInt32","tag":3},
  "pos":{"option":"optional","type":"int32","tag":4},
  "token":{"option":"optional","type":"string","tag":5},
  "__tags":{"1":"heroId","2":"materials","3":"useItem","4":"pos","5":"token"}},
 "gamelogic.main.heroes":{
  "code":{"option":"required","type":"uInt32","tag":1},
  "heroes":{"option":"repeated","type":"Hero","tag":2},
  "__tags":{"1":"code","2":"heroes"},
  "__messages":{"Hero":{
   "id":{"option":"required","type":"uInt32","tag":1},
   "tid":{"option":"required","type":"uInt32","tag":2},
   "lv":{"option":"required","type":"uInt32","tag":3},
   "exp":{"option":"required","type":"uInt32","tag":4},
   "star":{"option":"required","type":"uInt32","tag":5},
   "pos":{"option":"required","type":"int32","tag":6},
   "lock":{"option":"optional","type":"uInt32","tag":7},
   "name":{"option":"optional","type":"string","tag":8},
   "skills":{"option":"repeated","type":"uInt32","tag":9},
   "__tags":{"1":"id","2":"tid","3":"lv","4":"exp","5":"star","6":"pos","7":"lock","8":"name","9":"skills"}}}},
 "message tree":{"child":{"option":"optional","type":"tree","tag":1},"__tags":{"1":"child"}}
}}}})";
}

// A protocol that has taken the handshake reply above (built once, read-only after).
inline const qk::qkPomeloProtocol& shakenProtocol() {
    static qk::qkPomeloProtocol* p = [] {
        auto* made = new qk::qkPomeloProtocol();
        const char* reply = handshakeReplyText();
        if (!made->handshakeReply(reinterpret_cast<const uint8_t*>(reply), std::strlen(reply))) __builtin_trap();
        return made;
    }();
    return *p;
}

// Routes of pending requests: ids 1 to 3 wait for the three routes.
inline std::string pendingRoute(uint32_t id) {
    switch (id) {
    case 1: return "gamelogic.main.upgrade";
    case 2: return "gamelogic.main.heroes";
    case 3: return "onMsg";
    default: return "";
    }
}

}  // namespace fuzzsupport
