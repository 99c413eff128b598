// The story played before a gate's fight: a modal layer that tells its
// delegate when the story has ended. Its body comes with the story screens.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class IStoryDelegate {
public:
    virtual ~IStoryDelegate() = default;
    virtual void OnStoryEnd() = 0;
};

class StoryLayer : public QMyLayer {
public:
    // A new autoreleased layer playing the named story; null when it cannot
    // be built.
    static StoryLayer* create(const char* name);
    void SetDelegate(IStoryDelegate* delegate) { m_delegate = delegate; }
    IStoryDelegate* GetDelegate() const { return m_delegate; }

private:
    IStoryDelegate* m_delegate = nullptr;  // not owned
};

}  // namespace kelvo
