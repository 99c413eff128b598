// Text as servers, files and the Java side hand it over: any bytes, read by
// the one UTF-8 decoder.
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/base/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    const std::string input = fuzzsupport::text(data, size);
    std::string shown;
    size_t steps = 0;
    bool allValid = true;
    for (std::string_view rest(input); !rest.empty(); ++steps) {
        const engine::Utf8Step step = engine::nextUtf8(rest);
        if (step.length < 1 || step.length > 4 || step.length > rest.size()) __builtin_trap();
        std::string encoded;
        if (step.valid) {
            // A good character is exactly its own encoding.
            if (!engine::appendUtf8(encoded, step.codePoint) || encoded != rest.substr(0, step.length))
                __builtin_trap();
        } else {
            if (step.codePoint != engine::kReplacementCharacter) __builtin_trap();
            allValid = false;
            engine::appendUtf8(encoded, step.codePoint);
        }
        shown += encoded;
        rest.remove_prefix(step.length);
    }
    if (engine::isUtf8(input) != allValid || engine::utf8Length(input) != steps) __builtin_trap();
    // What the replacement rule shows is itself good text, read back unchanged.
    if (!engine::isUtf8(shown) || (allValid && shown != input)) __builtin_trap();
    // A cut lands on a step boundary within its limit.
    const size_t limit = size ? data[0] % (size + 1) : 0;
    const size_t cut = engine::utf8FitBytes(input, limit);
    if (cut > limit ||
        engine::utf8PrefixBytes(input, engine::utf8Length(std::string_view(input).substr(0, cut))) != cut)
        __builtin_trap();
    return 0;
}
