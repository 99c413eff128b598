// The game's traces during a game bench: the fight traces still print to
// standard output and the engine log lines are still formatted, as in the
// game, so the figure keeps their cost; but both go nowhere, and a report
// (--benchmark_format=json on standard output) stays readable.
#pragma once

#include "../tools/QuietStdout.h"
#include "engine/base/Macros.h"

namespace benchsupport {

// For the scope of one bench function (the report is written after it).
class QuietTraces {
public:
    QuietTraces() {
        engine::setLogHook([](const char*, const char*) {});
    }
    ~QuietTraces() { engine::setLogHook(nullptr); }
    QuietTraces(const QuietTraces&) = delete;
    QuietTraces& operator=(const QuietTraces&) = delete;

private:
    tools::QuietStdout m_stdout;
};

}  // namespace benchsupport
