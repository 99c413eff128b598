// One entry of the server list: the shown name, the gate's host and port,
// and the entry's key in the ini section.
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace kelvo {

class IpConfig : public engine::Object {
public:
    // Autoreleased.
    static IpConfig* create();
    virtual bool init() { return true; }

    int port = 0;
    std::string key;
    std::string host;
    std::string name;
};

}  // namespace kelvo
