#include "net/AntiAddiction.h"

#include "shell/text/DataText.h"

namespace kelvo {

PlayedTime PlayedTimeOf(uint64_t serverMillis, uint64_t nowTick, uint64_t entryTick) {
    const uint64_t sinceEntry = nowTick > entryTick ? nowTick - entryTick : 0;
    const uint64_t seconds = (serverMillis + sinceEntry) / 1000;
    const uint64_t hours = seconds / 3600;
    PlayedTime played;
    played.hours = hours > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned>(hours);
    played.minutes = static_cast<unsigned>((seconds / 60) % 60);
    return played;
}

const char* AntiTimeColor(unsigned hours) {
    if (hours <= 2) return "newColor:00ff00";
    if (hours <= 4) return "newColor:ffee7e";
    return "newColor:ff0000";
}

std::string AntiTimeText(const char* format, unsigned hours, unsigned minutes) {
    return FormatDataText(format, AntiTimeColor(hours), hours, minutes);
}

std::string AntiPercentText(unsigned hours, int rewardRate) {
    // Our own constant; the percent sign is the full-width one.
    return FormatDataText("{%s}%d\xEF\xBC\x85{null}", AntiTimeColor(hours), rewardRate);
}

}  // namespace kelvo
