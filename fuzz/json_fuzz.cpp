// JSON bodies of replies and pushes: the fast reader must give exactly the
// tree and the verdict of jsoncpp's own Reader (which throws past its depth
// limit: a refusal). Any difference stops the run.
#include <json/reader.h>
#include <json/writer.h>

#include "FuzzSupport.h"
#include "net/qkJsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    const char* begin = reinterpret_cast<const char*>(data);
    Json::Value ours;
    bool taken = qk::readJson(begin, begin + size, ours);
    Json::Value theirs;
    bool oracle = false;
    try {
        oracle = Json::Reader().parse(begin, begin + size, theirs, true);
    } catch (const std::exception&) {
        oracle = false;
    }
    if (taken != oracle) __builtin_trap();
    // Kinds and values, then the bytes of every text, the sign of zeros and comments.
    if (taken && (!(ours == theirs) || Json::StyledWriter().write(ours) != Json::StyledWriter().write(theirs)))
        __builtin_trap();
    return 0;
}
