// The friend picker that forwards a combat report. Only what its callers so
// far use is declared here.
#pragma once

namespace kelvo {

class ZDNForwardList {
public:
    // Forgets the friends the report in memory went to.
    static void clearOther();
};

}  // namespace kelvo
