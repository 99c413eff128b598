// Small text helpers of the growth screens.
#pragma once

#include <string>

namespace kelvo {

// The text table's entry, "" when it has none. Never null.
const char* heroText(const char* key);
// The fixed layout filled in (texts of tables and servers only as
// arguments, never as the layout); cut at 511 bytes.
std::string heroFormat(const char* layout, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kelvo
