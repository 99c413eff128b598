// The playtime limits of minors, client side: the notice that leads to the
// identity screen, and the playtime display with the reward rate the server
// grants. No screen opens either; the values are the server's, kept by the
// game singleton.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo {

// The time played, from the server's count at login and the ticks since the
// player entered (milliseconds). A tick before the entry (the wall clock set
// back) counts as no time since the entry.
struct PlayedTime {
    unsigned hours;
    unsigned minutes;  // 0..59
};
PlayedTime PlayedTimeOf(uint64_t serverMillis, uint64_t nowTick, uint64_t entryTick);

// The markup colour of the played hours: green up to 2, yellow for 3 and 4,
// red from 5 on.
const char* AntiTimeColor(unsigned hours);

// The time text: the data text used as a format with the colour code, the
// hours and the minutes (checked: a text that does not fit comes back as it
// stands). The percent text: colour code and reward rate.
std::string AntiTimeText(const char* format, unsigned hours, unsigned minutes);
std::string AntiPercentText(unsigned hours, int rewardRate);

}  // namespace kelvo
