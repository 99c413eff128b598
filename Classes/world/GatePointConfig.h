// A gate record of the scene data. Only the activity texts that decide
// whether a timed gate is open are declared here.
#pragma once

#include <string>

namespace kelvo {

struct GatePointConfig {
    std::string time;       // "start hour:end hour"
    std::string date;       // "y:m:d:h:min|y:m:d:h:min"
    std::string weekstart;  // seven "x:hour:minute" entries by weekday, from Sunday, joined by "|"
    std::string weekend;    // likewise
};

}  // namespace kelvo
