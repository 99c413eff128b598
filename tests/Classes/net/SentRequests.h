// The message journal: every request a step hands to the network manager,
// written into the stub journal as "send <route> <compact body>" (flags
// other than 2 after it, "flags 1"), so a test reads what was sent beside
// the tips and boxes, with or without a working link.
#pragma once

#include <string>

#include "Classes/net/NetJson.h"
#include "net/NetSendFlags.h"
#include "stubs/StubJournal.h"

namespace senttest {

constexpr const char* kSendPrefix = "send ";

class RecordSends {
public:
    RecordSends() {
        kelvo::setNetSendObserver([](const std::string& route, const Json::Value& body, int flags) {
            std::string line = kSendPrefix + route + " " + netjson::compact(body);
            if (flags != 2) line += " flags " + std::to_string(flags);
            stubs::recordLine(line);
        });
    }
    ~RecordSends() { kelvo::setNetSendObserver(nullptr); }
    RecordSends(const RecordSends&) = delete;
    RecordSends& operator=(const RecordSends&) = delete;
};

inline bool isSend(const std::string& line) { return line.rfind(kSendPrefix, 0) == 0; }

}  // namespace senttest
