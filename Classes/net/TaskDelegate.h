// The task screen's callback: the mission list or a mission changed.
#pragma once

namespace kelvo {

class loadTaskListDelegate {
public:
    virtual ~loadTaskListDelegate() = default;
    // Rebuilds the list from the task table.
    virtual void loadTaskList() = 0;
};

}  // namespace kelvo
