// Resource descriptors of rewards and prices: a text "type:id:amount" (or
// "type:amount") read into a record.
#pragma once

namespace engine {
class Node;
}

namespace kelvo {

// Spelled as the rest of the game spells it.
struct RESOUCRE_INFO {
    int type = 0;
    int id = 0;
    int amount = 0;
    // By type, then id ascending; of equal type and id the larger amount first.
    bool operator<(const RESOUCRE_INFO& other) const;
};

// Three numbers separated by ":" are type, id and amount; two are type and
// amount (id 0); parts that are missing or no number read 0.
RESOUCRE_INFO GetResourceInfo(const char* text);
// The icon node of the resource text, laid out by the named section;
// autoreleased, null when it cannot be made. Its body comes with the shell's
// resource icons.
engine::Node* CreateResourceNode(const char* text, const char* layout);

}  // namespace kelvo
