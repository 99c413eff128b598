// The base of the plain records the game keeps as engine objects (table rows,
// cards, rooms), so that their copies can be the compiler's own.
#pragma once

#include "engine/base/Object.h"

namespace kelvo {

// Copying a record copies its fields: a record class declares no copy of its
// own. A copy is a new object (reference count 1, never autoreleased); an
// assignment leaves the target's reference count and id as they were.
class RecordObject : public engine::Object {
public:
    RecordObject() = default;
    RecordObject(const RecordObject&) : engine::Object() {}
    RecordObject& operator=(const RecordObject&) { return *this; }
};

}  // namespace kelvo
