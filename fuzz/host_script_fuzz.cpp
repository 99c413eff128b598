// The desktop host's script: the bytes are parsed as a whole script, and
// every command read back by name.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "HostScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<kelvohost::Command> commands;
    std::string error;
    const bool parsed = kelvohost::ParseScript(fuzzsupport::text(data, size), commands, error);
    // A refusal always says where and why.
    if (!parsed && error.empty()) __builtin_trap();
    for (const kelvohost::Command& command : commands) (void)kelvohost::OpName(command.op);
    return 0;
}
