// The game's log path: the engine layer's log lines and GameSingleton::Log
// both end in the engine log, one line each.
#pragma once

#include "base/qkLogger.h"

namespace kelvo {

class CGameLogger : public qk::qkLogDelegate {
public:
    void log(const char* text) override;
};

}  // namespace kelvo
