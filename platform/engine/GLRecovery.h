// Recovery after the GL context was lost (the app went to the background and
// came back with a new context).
#pragma once

#include <functional>

namespace engine {

// With the new context current: forgets the GL state cache, rebuilds the
// default programs, reloads every texture (files, data and text keep their
// parameters), rebuilds atlas buffers and render-texture framebuffers, then
// posts "event_come_to_foreground" through the notifier. Main thread only.
void reloadGLAfterContextLoss();

// How "event_come_to_foreground" is posted (the notification centre); none by default.
void setForegroundNotifier(std::function<void(const char* name)> notifier);

extern const char* const kEventComeToForeground;  // "event_come_to_foreground"

} // namespace engine
