// The news ticker. Only what its callers so far use is declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class ScrollMessageMgr {
public:
    // Created on first use.
    static ScrollMessageMgr* GetInstance();
    // A pushed line of news.
    void s2c_msg(const Json::Value& body);
};

}  // namespace kelvo
