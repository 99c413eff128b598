/*
 * Gives the hero screens their texts, with an empty string in place of a missing one, and formats
 * printf-style layouts.
 */
#include "hero/HeroScreenText.h"

#include <cstdarg>
#include <cstdio>

#include "shell/text/StringMgr.h"

namespace kelvo {

const char* heroText(const char* key) {
    const char* found = CStringMgr::Instance()->GetStr(key);
    return found ? found : "";
}

std::string heroFormat(const char* layout, ...) {
    char out[512];
    va_list args;
    va_start(args, layout);
    // Output over 511 characters is cut, and an encoding error yields an empty string.
    const int written = std::vsnprintf(out, sizeof out, layout, args);
    va_end(args);
    return written < 0 ? std::string() : std::string(out);
}

}  // namespace kelvo
