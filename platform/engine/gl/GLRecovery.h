// Recovery after the GL context was lost (the app went to the background and
// came back with a new context).
#pragma once

namespace engine {

// With the new context current: forgets the GL state cache, rebuilds the
// default programs and then every other live program from its sources,
// reloads every texture (files, data and text keep their parameters),
// rebuilds atlas buffers and render-texture framebuffers, then
// posts "event_come_to_foreground" on the notification centre so that nodes
// whose textures are rendered at run time rebuild them. Main thread only.
void reloadGLAfterContextLoss();

extern const char* const kEventComeToForeground;  // "event_come_to_foreground"

}  // namespace engine
