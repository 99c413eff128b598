// The engine's log in a replay tool. Headless, the engine reports every
// picture it cannot load and every shader that needs a GL context: lines a
// replay expects, not failures. Without --verbose they are dropped and one
// line says why they are missing.
#pragma once

#include <cstdio>

#include "engine/base/Macros.h"

namespace tools {

// With verbose false the engine log (and qkLogger, which writes through it)
// goes nowhere from here on; the tool's own errors still reach standard
// error. Main thread, before the run.
inline void setHeadlessLog(const char* tool, bool verbose) {
    if (!verbose) engine::setLogHook([](const char*, const char*) {});
    std::fprintf(stderr, "%s: headless run: pictures and shaders are not loaded%s\n", tool,
                 verbose ? "" : " (--verbose shows the engine log)");
}

}  // namespace tools
