/*
 * Splits a text at its colons and lets the number of parts decide which field each one fills.
 */
#include "shell/ResourceInfo.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace kelvo {

namespace {

// Leading digits count, so "12x" gives 12; a number outside int gives 0, checked apart from ERANGE
// because long may be wider than int.
int partNumber(const std::string& part) {
    errno = 0;
    const long value = std::strtol(part.c_str(), nullptr, 10);
    if (errno == ERANGE || value > 2147483647L || value < -2147483647L - 1) return 0;
    return static_cast<int>(value);
}

}  // namespace

bool RESOUCRE_INFO::operator<(const RESOUCRE_INFO& other) const {
    if (type != other.type) return type < other.type;
    if (id != other.id) return id < other.id;
    return amount > other.amount;
}

RESOUCRE_INFO GetResourceInfo(const char* text) {
    std::vector<std::string> parts;
    std::string current;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == ':') {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(*p);
        }
    }
    // No colon follows the last part, so it is pushed here; this also guarantees parts[0] for null
    // text.
    parts.push_back(current);
    RESOUCRE_INFO info;
    // "1:500" is type 1, amount 500, while "4:12:3" is type 4, id 12, amount 3.
    if (parts.size() == 2) {
        info.type = partNumber(parts[0]);
        info.amount = partNumber(parts[1]);
    } else {
        info.type = partNumber(parts[0]);
        if (parts.size() > 1) info.id = partNumber(parts[1]);
        if (parts.size() > 2) info.amount = partNumber(parts[2]);
    }
    return info;
}

}  // namespace kelvo
