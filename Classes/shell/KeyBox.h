// Per-account key names of the user defaults: the user name followed by a
// fixed suffix each.
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace kelvo {

class keyBox : public engine::Object {
public:
    // The nine names for the user, in this order.
    static constexpr const char* kSuffixes[9] = {"key1", "key2", "key3", "keyMaterialSort", "key4", "key5",
                                                 "key6", "key7", "key8"};

    // Each name becomes user + its suffix.
    void fill(const std::string& user);

    std::string key1;
    std::string key2;
    std::string key3;
    std::string keyMaterialSort;
    std::string key4;
    std::string key5;
    std::string key6;
    std::string key7;
    std::string key8;

    // The names in the order of kSuffixes.
    std::string* names[9] = {&key1, &key2, &key3, &keyMaterialSort, &key4, &key5, &key6, &key7, &key8};
};

}  // namespace kelvo
