/*
 * Logs text as an argument, never as the format, and builds nine per-user key names.
 */
#include "shell/GameLogger.h"

#include "engine/base/Macros.h"
#include "shell/KeyBox.h"

namespace kelvo {

void CGameLogger::log(const char* text) { engine::log("%s", text ? text : ""); }

void keyBox::fill(const std::string& user) {
    for (int n = 0; n < 9; ++n) *names[n] = user + kSuffixes[n];
}

}  // namespace kelvo
